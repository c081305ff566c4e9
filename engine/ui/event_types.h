#pragma once
// The event system, pointer input, masks, selectables and the scroll view as scripts see them.
namespace engine {
namespace meta {
class Registry;
}
// engine.Input, engine.Touch, engine.TouchPhase, engine.EventSystem, engine.PointerEventData,
// engine.RaycastResult, engine.GraphicRaycaster, engine.Mask, engine.RectMask2D, engine.Selectable,
// engine.Button, engine.Toggle, engine.ToggleGroup, engine.ScrollRect, engine.RectTransformUtility
// and the UI events. Called by registerUiTypes.
void registerUiEventTypes(meta::Registry& registry);
}  // namespace engine
