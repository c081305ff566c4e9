#pragma once
// The UI module as scripts and content files see it.
namespace engine {

namespace meta {
class Registry;
}

// engine.RectTransform, engine.Canvas, engine.CanvasGroup, engine.Graphic, engine.Image,
// engine.RawImage, engine.Text and their enums. Registers the render module's types first when
// they are not yet (graphics use materials, textures and engine.Rect). Safe to call more than once.
void registerUiTypes(meta::Registry& registry);

}  // namespace engine
