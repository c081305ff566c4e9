#include "ui/pointer_widgets.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace orvel {

using engine::PointerEventData;
using engine::Vector2;
using engine::Vector3;

// ---- ScaleButton ----

void ScaleButton::OnPointerEnter(PointerEventData& e) {
  Button::OnPointerEnter(e);
  if (!load_once) {
    load_once = true;
    baseScale = transform()->localScale();
  }
}

void ScaleButton::OnPointerDown(PointerEventData& e) {
  Button::OnPointerDown(e);
  is_down = true;
}

void ScaleButton::OnPointerUp(PointerEventData& e) {
  Button::OnPointerUp(e);
  is_down = false;
}

void ScaleButton::scaleTo(const Vector3& to) {
  if (tween_) tween_->Kill();
  engine::Ref<engine::Transform> t(transform());
  tween_ = engine::Tweens::To([t] { return t.get() ? t.get()->localScale() : Vector3::one(); },
                              [t](const Vector3& v) {
                                if (t.get()) t.get()->setLocalScale(v);
                              },
                              to, animation_time);
  tween_->SetTarget(transform());
}

void ScaleButton::update() {
  if (is_down && !is_scale) {
    if (IsInteractable()) scaleTo(baseScale - Vector3{0.05f, 0.05f, 0.05f});
    is_scale = true;
  } else if (!is_down && is_scale) {
    scaleTo(baseScale);
    is_scale = false;
  }
}

void ScaleButton::onDestroy() {
  if (tween_) tween_->Kill();
}

// ---- MaskButton ----

void MaskButton::OnPointerUp(PointerEventData& e) {
  Button::OnPointerUp(e);
  onPointerUp->Invoke();
}

void MaskButton::OnPointerEnter(PointerEventData& e) {
  Button::OnPointerEnter(e);
  is_exit = false;
}

void MaskButton::OnPointerExit(PointerEventData& e) {
  Button::OnPointerExit(e);
  is_exit = true;
}

// ---- PopupWndButton ----

void PopupWndButton::awake() {
  Toggle::awake();
  onValueChanged().AddListener([this](bool on) { changed(on); });
}

void PopupWndButton::start() {
  if (use_game_obj) {
    isMissingObj = !off_obj.get() || !on_obj.get();
  } else {
    engine::Image* image = sceneObject()->getComponent<engine::Image>();
    if (!image) image = sceneObject()->addComponent<engine::Image>();
    img = image;
    image->setSprite(off_image);
  }
}

void PopupWndButton::changed(bool on) {
  is_on = on;
  if (use_game_obj && off_obj.get() && on_obj.get()) {
    off_obj.get()->SetActive(!on);
    on_obj.get()->SetActive(on);
    return;
  }
  if (engine::Image* image = img.get()) {
    image->setSprite(on ? on_image : off_image);
    image->SetNativeSize();
  }
}

// ---- UIPolygon ----

engine::PolygonCollider2D* UIPolygon::polygon() {
  if (!_polygon.get()) _polygon = sceneObject()->getComponent<engine::PolygonCollider2D>();
  return _polygon.get();
}

bool UIPolygon::IsRaycastLocationValid(const Vector2& screenPoint, engine::Component* eventCamera) {
  engine::PolygonCollider2D* p = polygon();
  if (!p) return false;
  // The screen point at depth 0 through the event camera; screen-space UI is in pixels.
  Vector3 world{screenPoint.x, screenPoint.y, 0};
  if (auto* cam = dynamic_cast<engine::Camera*>(eventCamera)) world = cam->ScreenToWorldPoint(world);
  return p->OverlapPoint({world.x, world.y});
}

// ---- Hole ----

bool Hole::IsRaycastLocationValid(const Vector2& screenPoint, engine::Component* eventCamera) {
  if (!isActiveAndEnabled()) return true;
  return !engine::RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera);
}

// ---- HoleImage ----

std::shared_ptr<engine::Material> HoleImage::GetModifiedMaterial(const std::shared_ptr<engine::Material>& baseMaterial) {
  // The engine tells graphics nothing when parents or masks change, so the depth is taken at
  // each draw (a short walk up the tree); the variant is made again only when it changes.
  const int depth = maskable ? engine::Mask::StencilDepth(transform()) : 0;
  if (depth != stencilDepth_) depthDirty_ = true;
  stencilDepth_ = depth;
  engine::Mask* own = sceneObject()->getComponent<engine::Mask>();
  if (stencilDepth_ <= 0 || (own && own->MaskEnabled()) || !baseMaterial) {
    stencil_.reset();
    stencilBase_.reset();
    return baseMaterial;
  }
  if (stencil_ && !depthDirty_ && stencilBase_ == baseMaterial) return stencil_;
  depthDirty_ = false;
  const int bits = (1 << stencilDepth_) - 1;
  auto m = std::make_shared<engine::Material>(*baseMaterial);
  m->setName(baseMaterial->name() + " (HoleImage stencil)");
  // Stencil operation 0 = keep, comparison 6 = not equal, colour mask 15 = all channels.
  m->SetInt("_Stencil", bits);
  m->SetInt("_StencilComp", 6);
  m->SetInt("_StencilOp", 0);
  m->SetInt("_StencilReadMask", bits);
  m->SetInt("_StencilWriteMask", 0);
  m->SetInt("_ColorMask", 15);
  stencil_ = std::move(m);  // the previous variant is released
  stencilBase_ = baseMaterial;
  return stencil_;
}

// ---- PassUIEvent ----

void PassUIEvent::OnPointerClick(PointerEventData& e) {
  engine::EventSystem* es = engine::EventSystem::current();
  if (!es) return;
  std::vector<engine::RaycastResult> results;
  es->RaycastAll(e, results);
  engine::SceneObject* clicked = e.pointerCurrentRaycast.gameObject.get();
  for (const auto& r : results) {
    engine::SceneObject* go = r.gameObject.get();
    if (!go || go == clicked) continue;
    engine::ExecuteEvents::Execute<engine::ISubmitHandler>(go, e, &engine::ISubmitHandler::OnSubmit);
    return;
  }
}

}  // namespace orvel
