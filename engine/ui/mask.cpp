#include "engine/ui/mask.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
RectTransform* rectOf(const Component& c) {
  SceneObject* o = c.sceneObject();
  if (!o || !o->alive()) return nullptr;
  if (auto* rt = dynamic_cast<RectTransform*>(o->transform())) return rt;
  return o->addComponent<RectTransform>();
}
}  // namespace

RectTransform* Mask::rectTransform() const { return rectOf(*this); }

Graphic* Mask::graphic() const {
  SceneObject* o = sceneObject();
  return o && o->alive() ? o->getComponent<Graphic>() : nullptr;
}

bool Mask::MaskEnabled() const {
  if (!isActiveAndEnabled()) return false;
  Graphic* g = graphic();
  return g && g->isActiveAndEnabled();
}

void Mask::awake() { rectTransform(); }

bool Mask::IsRaycastLocationValid(const Vector2& screenPoint, Component* eventCamera) {
  if (!isActiveAndEnabled()) return true;
  return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera);
}

int Mask::StencilDepth(const Transform* t, const Transform* stopAfter) {
  int depth = 0;
  for (; t; t = t->parent()) {
    // One stencil bit per object, however many masks it carries.
    for (const auto& c : t->sceneObject()->components()) {
      auto* m = dynamic_cast<const Mask*>(c.get());
      if (m && m->MaskEnabled()) {
        ++depth;
        break;
      }
    }
    if (t == stopAfter) break;
    if (!stopAfter) {
      const auto* canvas = t->sceneObject()->getComponent<Canvas>();
      if (canvas && canvas->isRootCanvas()) break;
    }
  }
  return depth;
}

RectTransform* RectMask2D::rectTransform() const { return rectOf(*this); }
void RectMask2D::awake() { rectTransform(); }

bool RectMask2D::IsRaycastLocationValid(const Vector2& screenPoint, Component* eventCamera) {
  if (!isActiveAndEnabled()) return true;
  return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera);
}

}  // namespace engine
