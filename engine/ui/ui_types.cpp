// The UI module's classes as scripts and content files see them.
#include "engine/ui/ui_types.h"

#include <vector>

#include "engine/meta/builder.h"
#include "engine/render/render_types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_types.h"
#include "engine/ui/font.h"
#include "engine/ui/mask.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

using meta::arg;
using meta::ClassBuilder;

// Copies the four corners in array order, so the order given in the header (lower left, upper
// left, upper right, lower right) carries over to scripts.
std::vector<Vector3> corners(const std::array<Vector3, 4>& c) { return {c.begin(), c.end()}; }

// The two corner getters go through lambdas because their std::array result is turned into a
// vector first; the other members are registered directly. A member pointer carries no default
// arguments, so the true given for worldPositionStays repeats the default of keepWorldPose in the
// header, and the two must change together.
void registerRects(meta::Registry& r) {
  using RT = RectTransform;
  // rect gets only a getter, because it is computed from the layout values and has nothing of its
  // own to store.
  ClassBuilder<RT, Transform> b(r, "engine.RectTransform");
  // These numbers repeat the values of Axis and Edge in the header, where Top is 2 and Bottom is
  // 3. They are written by hand, so renumbering a C++ enum means editing this table too, or a
  // script asking for Top would reach another edge.
  b.enumeration<RT::Axis>("Axis", {{"Horizontal", 0}, {"Vertical", 1}})
      .enumeration<RT::Edge>("Edge", {{"Left", 0}, {"Right", 1}, {"Top", 2}, {"Bottom", 3}})
      // Instantiate copies members in this order: the layout first, the offsets (derived
      // from it) after.
      .property("anchorMin", &RT::anchorMin, &RT::setAnchorMin)
      .property("anchorMax", &RT::anchorMax, &RT::setAnchorMax)
      .property("pivot", &RT::pivot, &RT::setPivot)
      .property("sizeDelta", &RT::sizeDelta, &RT::setSizeDelta)
      .property("anchoredPosition", &RT::anchoredPosition, &RT::setAnchoredPosition)
      .property("offsetMin", &RT::offsetMin, &RT::setOffsetMin)
      .property("offsetMax", &RT::offsetMax, &RT::setOffsetMax)
      .property("rect", &RT::rect)
      .method("GetWorldCorners", [](const RT& t) { return corners(t.GetWorldCorners()); })
      .method("GetLocalCorners", [](const RT& t) { return corners(t.GetLocalCorners()); })
      .method("SetSizeWithCurrentAnchors", &RT::SetSizeWithCurrentAnchors, {arg("axis"), arg("size")})
      .method("SetInsetAndSizeFromParentEdge", &RT::SetInsetAndSizeFromParentEdge,
              {arg("edge"), arg("inset"), arg("size")})
      .method("SetParent", &RT::SetParent, {arg("parent"), arg("worldPositionStays", true)})
      .component();
}

// Registers the render mode enum ahead of Canvas, whose renderMode property has that type, and
// then CanvasGroup.
void registerCanvas(meta::Registry& r) {
  meta::enumeration<RenderMode>(r, "engine.RenderMode",
                                {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});
  // isRootCanvas and rootCanvas have no setter, so scripts can read them but not assign them.
  // ForceUpdateCanvases is registered as static and belongs to the class, not to one canvas.
  ClassBuilder<Canvas, Behaviour>(r, "engine.Canvas")
      .property("renderMode", &Canvas::renderMode, &Canvas::setRenderMode)
      .property("scaleFactor", &Canvas::scaleFactor, &Canvas::setScaleFactor)
      .property("sortingOrder", &Canvas::sortingOrder, &Canvas::setSortingOrder)
      .property("overrideSorting", &Canvas::overrideSorting, &Canvas::setOverrideSorting)
      .property("planeDistance", &Canvas::planeDistance, &Canvas::setPlaneDistance)
      .property("worldCamera", &Canvas::worldCamera, &Canvas::setWorldCamera)
      .property("isRootCanvas", &Canvas::isRootCanvas)
      .property("rootCanvas", &Canvas::rootCanvas)
      .staticMethod("ForceUpdateCanvases", &Canvas::ForceUpdateCanvases)
      .component();

  ClassBuilder<CanvasGroup, Behaviour>(r, "engine.CanvasGroup")
      .property("alpha", &CanvasGroup::alpha, &CanvasGroup::setAlpha)
      .property("interactable", &CanvasGroup::interactable, &CanvasGroup::setInteractable)
      .property("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::setBlocksRaycasts)
      .property("ignoreParentGroups", &CanvasGroup::ignoreParentGroups, &CanvasGroup::setIgnoreParentGroups)
      .component();
}

void registerGraphics(meta::Registry& r) {
  ClassBuilder<Graphic, Behaviour>(r, "engine.Graphic")
      .property("color", &Graphic::color, &Graphic::setColor)
      .property("material", &Graphic::material, &Graphic::setMaterial)
      .property("defaultMaterial", &Graphic::defaultMaterial)
      .property("mainTexture", &Graphic::mainTexture)
      .property("raycastTarget", &Graphic::raycastTarget, &Graphic::setRaycastTarget)
      .property("canvas", &Graphic::canvas)
      .property("rectTransform", &Graphic::rectTransform)
      .method("SetNativeSize", &Graphic::SetNativeSize);

  meta::enumeration<ImageType>(r, "engine.ImageType", {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
  meta::enumeration<FillMethod>(
      r, "engine.FillMethod",
      {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
  ClassBuilder<Image, Graphic>(r, "engine.Image")
      .property("sprite", &Image::sprite, &Image::setSprite)
      .property("type", &Image::type, &Image::setType)
      .property("fillMethod", &Image::fillMethod, &Image::setFillMethod)
      .property("fillAmount", &Image::fillAmount, &Image::setFillAmount)
      .property("fillOrigin", &Image::fillOrigin, &Image::setFillOrigin)
      .property("fillClockwise", &Image::fillClockwise, &Image::setFillClockwise)
      .property("fillCenter", &Image::fillCenter, &Image::setFillCenter)
      .property("preserveAspect", &Image::preserveAspect, &Image::setPreserveAspect)
      .component();

  ClassBuilder<RawImage, Graphic>(r, "engine.RawImage")
      .property("texture", &RawImage::texture, &RawImage::setTexture)
      .property("uvRect", &RawImage::uvRect, &RawImage::setUvRect)
      .component();

  meta::enumeration<FontStyle>(r, "engine.FontStyle", {{"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3}});
  meta::enumeration<TextAnchor>(r, "engine.TextAnchor",
                                {{"UpperLeft", 0},
                                 {"UpperCenter", 1},
                                 {"UpperRight", 2},
                                 {"MiddleLeft", 3},
                                 {"MiddleCenter", 4},
                                 {"MiddleRight", 5},
                                 {"LowerLeft", 6},
                                 {"LowerCenter", 7},
                                 {"LowerRight", 8}});
  meta::enumeration<HorizontalWrapMode>(r, "engine.HorizontalWrapMode", {{"Wrap", 0}, {"Overflow", 1}});
  meta::enumeration<VerticalWrapMode>(r, "engine.VerticalWrapMode", {{"Truncate", 0}, {"Overflow", 1}});
  ClassBuilder<Font, Object>(r, "engine.Font")
      .staticMethod("Load", [](const std::string& name) { return Font::Load(name); }, {arg("name")})
      .method("TextWidth", [](Font& f, const std::string& text, int size) { return f.textWidth(text, size); },
              {arg("text"), arg("size")})
      .method("Advance",
              [](Font& f, const std::string& ch, int size) {
                std::u32string cps = decodeUtf8(ch);
                return cps.empty() ? 0.0f : f.advance(cps[0], size);
              },
              {arg("character"), arg("size")})
      .method("LineHeight", &Font::lineHeight, {arg("size")});
  ClassBuilder<Text, Graphic>(r, "engine.Text")
      .property("font", &Text::font, &Text::setFont)
      .property("text", &Text::text, &Text::setText)
      .property("fontSize", &Text::fontSize, &Text::setFontSize)
      .property("fontStyle", &Text::fontStyle, &Text::setFontStyle)
      .property("alignment", &Text::alignment, &Text::setAlignment)
      .property("lineSpacing", &Text::lineSpacing, &Text::setLineSpacing)
      .property("supportRichText", &Text::supportRichText, &Text::setSupportRichText)
      .property("horizontalOverflow", &Text::horizontalOverflow, &Text::setHorizontalOverflow)
      .property("verticalOverflow", &Text::verticalOverflow, &Text::setVerticalOverflow)
      .property("resizeTextForBestFit", &Text::resizeTextForBestFit, &Text::setResizeTextForBestFit)
      .property("resizeTextMinSize", &Text::resizeTextMinSize, &Text::setResizeTextMinSize)
      .property("resizeTextMaxSize", &Text::resizeTextMaxSize, &Text::setResizeTextMaxSize)
      .component();
}

}  // namespace

void registerUiTypes(meta::Registry& r) {
  if (r.find("engine.RectTransform")) return;
  registerRenderTypes(r);
  registerRects(r);
  registerCanvas(r);
  registerGraphics(r);
  registerUiEventTypes(r);
}

}  // namespace engine
