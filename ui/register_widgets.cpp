#include "ui/register_widgets.h"

#include "engine/meta/builder.h"
#include "engine/physics/physics2d.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"
#include "ui/pointer_listeners.h"
#include "ui/pointer_widgets.h"
#include "ui/scroll_views.h"
#include "ui/shape_widgets.h"
#include "ui/text_widgets.h"

namespace orvel {

using engine::meta::arg;
using engine::meta::ClassBuilder;

namespace {

void registerPointer(engine::meta::Registry& r) {
  using L = ClickLongPressListener;
  ClassBuilder<L, engine::Behaviour> b(r, "ClickLongPressListener");
  b.enumeration<L::Gesture>("Gesture", {{"None", 0}, {"LeftUp", 1}, {"RightUp", 2}, {"LeftDown", 3}, {"RightDown", 4}})
      .field("onClick", &L::onClick)
      .field("onLongpress", &L::onLongpress)
      .field("onUp", &L::onUp)
      .field("onDown", &L::onDown)
      .field("onPressDrag", &L::onPressDrag)
      .field("onBeginDrag", &L::onBeginDrag)
      .field("onDrag", &L::onDrag)
      .field("onEndDrag", &L::onEndDrag)
      .field("onLongPressClick", &L::onLongPressClick)
      .field("onBeginGesture", &L::onBeginGesture)
      .field("onGesture", &L::onGesture)
      .field("onGuideFinish", &L::onGuideFinish)
      .field("onGuideTrigger", &L::onGuideTrigger)
      .field("threshold", &L::threshold)
      .field("pressTime", &L::pressTime)
      .field("isBtn", &L::isBtn)
      .field("targetCamera", &L::targetCamera)
      .staticField("clicked", &L::clicked)
      .staticField("multiTouch", &L::multiTouch)
      .property("interactable", &L::interactable, &L::setInteractable)
      .method("SetPressTime", &L::SetPressTime, {arg("t")})
      .staticMethod("CanClick", &L::CanClick)
      .staticMethod("BlockClick", &L::BlockClick)
      .staticMethod("ClickUpdate", &L::ClickUpdate)
      .method("clear", &L::clear)
      .method("OnClear", &L::OnClear, {arg("obj")})
      .component();

  using C = ClickAndLongClickEvent;
  ClassBuilder<C, engine::Button>(r, "ClickAndLongClickEvent")
      .field("onLongClick", &C::onLongClick)
      .field("longPressGameObject", &C::longPressGameObject)
      .field("longPressFillImage", &C::longPressFillImage)
      .field("LONG_CLICK_TIME", &C::LONG_CLICK_TIME)
      .staticProperty("CLICK_TIME", [] { return C::CLICK_TIME; })
      .staticProperty("DRAGGING_DISTANCE", [] { return C::DRAGGING_DISTANCE; })
      .method("ChangeLONGCLICKTIME", &C::ChangeLONGCLICKTIME, {arg("value")})
      .component();
  ClassBuilder<ClickListener, engine::Behaviour>(r, "ClickListener")
      .field("onClickEvent", &ClickListener::onClickEvent)
      .component();
  ClassBuilder<PointerDownUpEvent, engine::Behaviour>(r, "PointerDownUpEvent")
      .field("onPointerDown", &PointerDownUpEvent::onPointerDown)
      .field("onPointerUp", &PointerDownUpEvent::onPointerUp)
      .field("onPointerClick", &PointerDownUpEvent::onPointerClick)
      .component();
  ClassBuilder<DragListener, engine::Behaviour>(r, "DragListener")
      .field("onBeginDragEvent", &DragListener::onBeginDragEvent)
      .field("onDragEvent", &DragListener::onDragEvent)
      .field("onEndDragEvent", &DragListener::onEndDragEvent)
      .component();

  using E = EventTriggerListener;
  ClassBuilder<E, engine::EventTrigger>(r, "EventTriggerListener")
      .field("onClick", &E::onClick)
      .field("onCancel", &E::onCancel)
      .field("onSingleClick", &E::onSingleClick)
      .field("onDown", &E::onDown)
      .field("onEnter", &E::onEnter)
      .field("onBeginDrag", &E::onBeginDrag)
      .field("onDrag", &E::onDrag)
      .field("onEndDrag", &E::onEndDrag)
      .field("onDrop", &E::onDrop)
      .field("onExit", &E::onExit)
      .field("onUp", &E::onUp)
      .field("onSelect", &E::onSelect)
      .field("onUpdateSelect", &E::onUpdateSelect)
      .staticField("SingleClickTime", &E::SingleClickTime)
      .staticField("SingleClickDelta", &E::SingleClickDelta)
      .staticField("PointerDownTime", &E::PointerDownTime)
      .staticField("PointerDownPos", &E::PointerDownPos)
      .staticMethod("Get", &E::Get, {arg("go")})
      .staticMethod("ExecuteClick", &E::ExecuteClick, {arg("go")})
      .method("clear", &E::clear)
      .component();

  ClassBuilder<ScaleButton, engine::Button>(r, "ScaleButton")
      .field("is_scale", &ScaleButton::is_scale)
      .field("load_once", &ScaleButton::load_once)
      .field("is_down", &ScaleButton::is_down)
      .field("animation_time", &ScaleButton::animation_time)
      .field("baseScale", &ScaleButton::baseScale)
      .component();
  ClassBuilder<MaskButton, engine::Button>(r, "MaskButton")
      .field("is_exit", &MaskButton::is_exit)
      .field("onPointerUp", &MaskButton::onPointerUp)
      .component();
  ClassBuilder<PopupWndButton, engine::Toggle>(r, "PopupWndButton")
      .field("off_image", &PopupWndButton::off_image)
      .field("on_image", &PopupWndButton::on_image)
      .field("off_obj", &PopupWndButton::off_obj)
      .field("on_obj", &PopupWndButton::on_obj)
      .field("use_game_obj", &PopupWndButton::use_game_obj)
      .field("is_on", &PopupWndButton::is_on)
      .field("img", &PopupWndButton::img)
      .field("isMissingObj", &PopupWndButton::isMissingObj)
      .component();
  ClassBuilder<JustRaycast, engine::Graphic>(r, "JustRaycast").component();
  ClassBuilder<UIPolygon, engine::Image>(r, "UIPolygon").property("polygon", &UIPolygon::polygon).component();
  ClassBuilder<Hole, engine::Mask>(r, "Hole").component();
  ClassBuilder<HoleImage, engine::Image>(r, "HoleImage").field("maskable", &HoleImage::maskable).component();
  ClassBuilder<PassUIEvent, engine::Behaviour>(r, "PassUIEvent").component();
}

void registerScroll(engine::meta::Registry& r) {
  using P = LatticeScrollRect;
  ClassBuilder<P, engine::ScrollRect>(r, "LatticeScrollRect")
      .field("m_NextLatticeDelta", &P::m_NextLatticeDelta)
      .field("m_NextPageBtn", &P::m_NextPageBtn)
      .field("m_LastPageBtn", &P::m_LastPageBtn)
      .field("m_ItemList", &P::m_ItemList)
      .field("m_ItemWidth", &P::m_ItemWidth)
      .field("m_DragEnd", &P::m_DragEnd)
      .field("m_Draging", &P::m_Draging)
      .field("m_TargetX", &P::m_TargetX)
      .field("onDrag", &P::onDrag)
      .field("onNext", &P::onNext)
      .field("onLast", &P::onLast)
      .field("m_ShowItemIndex", &P::m_ShowItemIndex)
      .field("m_MaxMapCount", &P::m_MaxMapCount)
      .property("onShowNextItem", [](const P& p) { return p.m_ShowNextItem; })
      .property("onShowLastItem", [](const P& p) { return p.m_ShowLastItem; })
      .property("onSuccessShowNextItem", [](const P& p) { return p.m_SuccessShowNextItem; })
      .property("onSuccessShowLastItem", [](const P& p) { return p.m_SuccessShowLastItem; })
      .method("InitItemList", &P::InitItemList)
      .method("InitItemWidth", &P::InitItemWidth, {arg("itemGo")})
      .method("SetTargetItemIndex", &P::SetTargetItemIndex, {arg("index")})
      .method("SetTargetItemIndexWithCallback", &P::SetTargetItemIndexWithCallback, {arg("index")})
      .method("SetContentWidthWithMapCount", &P::SetContentWidthWithMapCount, {arg("mapCount")})
      .component();

  using C = CurveScrollRect;
  ClassBuilder<C, engine::ScrollRect>(r, "CurveScrollRect")
      .field("m_ScaleCurveRate", &C::m_ScaleCurveRate)
      .field("m_DeltaXCurveRate", &C::m_DeltaXCurveRate)
      .field("m_ListDeltaX", &C::m_ListDeltaX)
      .field("m_SelectedText", &C::m_SelectedText)
      .field("m_SelectedIcon", &C::m_SelectedIcon)
      .field("m_ItemList", &C::m_ItemList)
      .field("m_ItemTextList", &C::m_ItemTextList)
      .field("m_ItemHeight", &C::m_ItemHeight)
      .field("m_ScrollRectHeight", &C::m_ScrollRectHeight)
      .field("m_ContentPosY", &C::m_ContentPosY)
      .field("m_selectingItemIndex", &C::m_selectingItemIndex)
      .field("m_Draging", &C::m_Draging)
      .field("m_ItemClicked", &C::m_ItemClicked)
      .field("m_TargetY", &C::m_TargetY)
      .field("m_InertiaStopY", &C::m_InertiaStopY)
      .property("onItemSelect", [](const C& c) { return c.m_ItemSelect; })
      .method("Init", &C::Init, {arg("initDeltaY"), arg("num")})
      .method("InitItemList", &C::InitItemList, {arg("num")})
      .method("JumpToItem", &C::JumpToItem, {arg("validItemIndex")})
      .component();

  engine::meta::enumeration<ScrollDirection>(r, "ScrollDirection", {{"Horizontal", 0}, {"Vertical", 1}});
  ClassBuilder<ItemBase, engine::Behaviour>(r, "ItemBase").field("index", &ItemBase::index).component();
  using V = EndlessScrollView;
  ClassBuilder<V, engine::Behaviour>(r, "EndlessScrollView")
      .field("Direction", &V::Direction)
      .field("CellSize", &V::CellSize)
      .field("SpacingSize", &V::SpacingSize)
      .field("ContentOffset", &V::ContentOffset)
      .field("view", &V::view)
      .field("itemPrefab", &V::itemPrefab)
      .field("ColumnCount", &V::ColumnCount)
      .field("RowCount", &V::RowCount)
      .field("maxCount", &V::maxCount)
      .field("contentRectTransform", &V::contentRectTransform)
      .field("scrollRectSize", &V::scrollRectSize)
      .field("maskRect", &V::maskRect)
      .field("items", &V::items)
      .field("data", &V::data)
      .field("isInit", &V::isInit)
      .method("Init", &V::Init)
      .method("UpdateCellPosition", &V::UpdateCellPosition, {arg("go"), arg("index")})
      .method("SetContentSize", &V::SetContentSize, {arg("count")})
      .method("CheckSetMaskRect", &V::CheckSetMaskRect)
      .component();
}

void registerShapes(engine::meta::Registry& r) {
  ClassBuilder<RadarChartHandler, engine::Behaviour>(r, "RadarChartHandler")
      .method("SetParent", &RadarChartHandler::SetParent, {arg("parent")})
      .method("ChangeSprite", &RadarChartHandler::ChangeSprite, {arg("sprite")})
      .method("ChangeColor", &RadarChartHandler::ChangeColor, {arg("color")})
      .method("SetPos", &RadarChartHandler::SetPos, {arg("pos")})
      .method("SetSize", &RadarChartHandler::SetSize, {arg("size")})
      .method("SetScale", &RadarChartHandler::SetScale, {arg("scale")})
      .component();
  ClassBuilder<RadarChart, engine::Image>(r, "RadarChart")
      .field("_pointCount", &RadarChart::_pointCount)
      .field("_points", &RadarChart::_points)
      .field("_pointSize", &RadarChart::_pointSize)
      .field("_pointSprite", &RadarChart::_pointSprite)
      .field("_pointColor", &RadarChart::_pointColor)
      .field("_handlerRadio", &RadarChart::_handlerRadio)
      .field("_handlers", &RadarChart::_handlers)
      .method("SetRadarData", &RadarChart::SetRadarData,
              {arg("p1"), arg("p2"), arg("p3"), arg("p4"), arg("p5"), arg("p6")})
      .method("InitPoint", &RadarChart::InitPoint)
      .method("InitHandlers", &RadarChart::InitHandlers)
      .component();
  ClassBuilder<Line2DPoint>(r, "Line2DPoint")
      .constructor<>()
      .field("pos", &Line2DPoint::pos)
      .field("width", &Line2DPoint::width)
      .field("color", &Line2DPoint::color)
      .field("dir", &Line2DPoint::dir)
      .field("tangent", &Line2DPoint::tangent);
  using L = Line2DRenderer;
  ClassBuilder<L, engine::Behaviour>(r, "Line2DRenderer")
      .field("useWorldSpace", &L::useWorldSpace)
      .field("useStraightTangent", &L::useStraightTangent)
      .field("isStatic", &L::isStatic)
      .field("updateVerts", &L::updateVerts)
      .field("updateUvs", &L::updateUvs)
      .field("updateColors", &L::updateColors)
      .field("offsetU", &L::offsetU)
      .field("offsetV", &L::offsetV)
      .field("tilingU", &L::tilingU)
      .field("tilingV", &L::tilingV)
      .field("showHandles", &L::showHandles)
      .field("points", &L::points)
      .field("colorTint", &L::colorTint)
      .field("widthMultiplier", &L::widthMultiplier)
      .field("meshRenderer", &L::meshRenderer)
      .field("BeginU", &L::BeginU)
      .field("EndU", &L::EndU)
      .field("BeginIndex", &L::BeginIndex)
      .field("EndIndex", &L::EndIndex)
      .field("StartRotateIndex", &L::StartRotateIndex)
      .field("TotalAngle", &L::TotalAngle)
      .method("Init", &L::Init)
      .method("Apply", &L::Apply)
      .component();
  using B = BezierCurve;
  ClassBuilder<B, engine::Behaviour>(r, "BezierCurve")
      .field("uiCamera", &B::uiCamera)
      .field("arrow", &B::arrow)
      .field("shadow", &B::shadow)
      .field("material", &B::material)
      .field("material2", &B::material2)
      .field("curvePeakWeight", &B::curvePeakWeight)
      .field("curvePeakHeight", &B::curvePeakHeight)
      .field("curveStartX", &B::curveStartX)
      .field("curvePeakXOffset", &B::curvePeakXOffset)
      .field("beforeMousePos", &B::beforeMousePos)
      .field("startPos", &B::startPos)
      .field("peakPos", &B::peakPos)
      .field("Segments", &B::Segments)
      .field("Depth", &B::Depth)
      .field("startWidth", &B::startWidth)
      .field("endWidth", &B::endWidth)
      .field("BodyLineRenderer", &B::BodyLineRenderer)
      .field("shadowLineRenderer", &B::shadowLineRenderer)
      .field("verts", &B::verts)
      .method("Show", &B::Show, {arg("mPos"), arg("startPosition")})
      .method("Free", &B::Free)
      .method("GetWorldPositionOnPlane", &B::GetWorldPositionOnPlane, {arg("screenPosition"), arg("z")})
      .component();
}

void registerText(engine::meta::Registry& r) {
  ClassBuilder<RichText, engine::Text>(r, "RichText").component();
  ClassBuilder<TextScroller, engine::Behaviour>(r, "TextScroller")
      .field("deltaLength", &TextScroller::deltaLength)
      .field("scrollSpeed", &TextScroller::scrollSpeed)
      .field("text1", &TextScroller::text1)
      .field("text2", &TextScroller::text2)
      .field("needScroll", &TextScroller::needScroll)
      .field("textLength", &TextScroller::textLength)
      .method("SetText", &TextScroller::SetText, {arg("text")})
      .method("SetTextLine", &TextScroller::SetTextLine, {arg("text")})
      .component();
  ClassBuilder<TextHorizonScroller, TextScroller>(r, "TextHorizonScroller")
      .field("isRich", &TextHorizonScroller::isRich)
      .method("SetText", &TextHorizonScroller::SetText, {arg("text")})
      .component();
  ClassBuilder<TextLength, engine::Behaviour>(r, "TextLength")
      .method("CalculateLengthOfText", &TextLength::CalculateLengthOfText)
      .method("CalculateTextEndX", &TextLength::CalculateTextEndX)
      .component();
  ClassBuilder<BeyondBoxEllipsis, engine::Behaviour>(r, "BeyondBoxEllipsis")
      .method("SetTextWithEllipsis", &BeyondBoxEllipsis::SetTextWithEllipsis, {arg("value")})
      .component();
  ClassBuilder<FontJump, engine::Behaviour>(r, "FontJump")
      .field("text", &FontJump::text)
      .field("type", &FontJump::type)
      .method("Anim", &FontJump::Anim, {arg("num")})
      .method("IncreaseAnim", &FontJump::IncreaseAnim, {arg("currValue"), arg("targetValue")})
      .component();
  using F = FontResMgr;
  // The rich-text label's overloads come first: a plain label does not match them.
  ClassBuilder<F>(r, "FontResMgr")
      .staticMethod("GetWidth", static_cast<float (*)(RichText*, const std::string&)>(&F::GetWidth),
                    {arg("text"), arg("str")})
      .staticMethod("GetWidth", static_cast<float (*)(engine::Text*, const std::string&)>(&F::GetWidth),
                    {arg("text"), arg("str")})
      .staticMethod("GetHeight", static_cast<float (*)(RichText*, const std::string&, float)>(&F::GetHeight),
                    {arg("text"), arg("str"), arg("maxWidth")})
      .staticMethod("GetHeight", static_cast<float (*)(engine::Text*, const std::string&, float)>(&F::GetHeight),
                    {arg("text"), arg("str"), arg("maxWidth")})
      .staticMethod("GetSubStringIndex", &F::GetSubStringIndex, {arg("text"), arg("str"), arg("maxWidth")})
      .staticMethod("GetSubString", &F::GetSubString, {arg("text"), arg("str"), arg("maxWidth")});
  ClassBuilder<TextSpacing, engine::Behaviour>(r, "TextSpacing")
      .field("_textSpacing", &TextSpacing::_textSpacing)
      .component();
  ClassBuilder<NonBreakingSpaceTextComponent, engine::Behaviour>(r, "NonBreakingSpaceTextComponent")
      .field("mytext", &NonBreakingSpaceTextComponent::mytext)
      .staticField("no_breaking_space", &NonBreakingSpaceTextComponent::no_breaking_space)
      .method("SetMyText", &NonBreakingSpaceTextComponent::SetMyText)
      .component();
  ClassBuilder<SpanHelp, engine::Behaviour>(r, "SpanHelp")
      .field("span", &SpanHelp::span)
      .field("color", &SpanHelp::color)
      .component();
}

}  // namespace

void registerWidgetTypes(engine::meta::Registry& r) {
  if (r.find("ClickLongPressListener")) return;
  engine::registerUiTypes(r);
  registerPointer(r);
  registerScroll(r);
  registerShapes(r);
  registerText(r);
}

}  // namespace orvel
