#pragma once
// Pointer widgets: a button that shrinks while pressed, a button that reports its release and
// whether the pointer left it, a two-state toggle that swaps sprites or objects, invisible
// raycast targets (whole rect or polygon), a mask that is a hole for clicks, an image drawn only
// outside its mask, and a pass-through of clicks to what lies below.
#include <memory>
#include <vector>

#include "engine/math/vector.h"
#include "engine/physics/physics2d.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_mesh.h"

namespace orvel {

class ScaleButton : public engine::Button {
 public:
  bool is_scale = false;  // shrunk
  bool load_once = false;  // baseScale recorded
  bool is_down = false;
  float animation_time = 0.05f;
  engine::Vector3 baseScale;

  void OnPointerEnter(engine::PointerEventData& e) override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void update() override;
  void onDestroy() override;

 private:
  std::shared_ptr<engine::Tween> tween_;
  void scaleTo(const engine::Vector3& to);
};

class MaskButton : public engine::Button {
 public:
  bool is_exit = false;
  std::shared_ptr<engine::UIEvent<>> onPointerUp = std::make_shared<engine::UIEvent<>>();

  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerEnter(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;
};

class PopupWndButton : public engine::Toggle {
 public:
  std::shared_ptr<engine::Texture> off_image, on_image;
  engine::Ref<engine::SceneObject> off_obj, on_obj;
  bool use_game_obj = false;
  bool is_on = false;
  engine::Ref<engine::Image> img;
  bool isMissingObj = false;

  void awake() override;
  void start() override;

 private:
  void changed(bool on);
};

// A graphic that draws nothing but takes raycasts over its whole rect.
class JustRaycast : public engine::Graphic, public engine::IMeshSource {
 public:
  void PopulateMesh(engine::UIMesh& mesh) override { mesh.Clear(); }
};

// An invisible hit area shaped by the 2D polygon collider on the same object: a raycast hits
// only where the screen point, taken to the world by the event camera, lies inside it.
class UIPolygon : public engine::Image, public engine::ICanvasRaycastFilter, public engine::IMeshSource {
 public:
  // Found on the object the first time it is needed.
  engine::PolygonCollider2D* polygon();
  void PopulateMesh(engine::UIMesh& mesh) override { mesh.Clear(); }
  bool IsRaycastLocationValid(const engine::Vector2& screenPoint, engine::Component* eventCamera) override;

 private:
  engine::Ref<engine::PolygonCollider2D> _polygon;
};

// A mask whose rect is a hole for raycasts: while it is on, clicks inside it reach what lies below.
class Hole : public engine::Mask {
 public:
  bool IsRaycastLocationValid(const engine::Vector2& screenPoint, engine::Component* eventCamera) override;
};

// An image drawn only where the mask it sits in does not show.
class HoleImage : public engine::Image, public engine::IMaterialModifier {
 public:
  // The material it draws with: a stencil variant of its base material inside a mask.
  std::shared_ptr<engine::Material> GetModifiedMaterial(const std::shared_ptr<engine::Material>& baseMaterial) override;
  // The next GetModifiedMaterial makes its variant again (after the base material changed).
  void SetMaterialDirty() { depthDirty_ = true; }
  // Depth of the masks above, as of the last GetModifiedMaterial.
  int stencilDepth() const { return stencilDepth_; }
  bool maskable = true;

 private:
  std::shared_ptr<engine::Material> stencil_;
  std::shared_ptr<engine::Material> stencilBase_;
  int stencilDepth_ = 0;
  bool depthDirty_ = true;
};

// Hands a click on to the first object below the clicked one, as a submit.
class PassUIEvent : public engine::Behaviour, public engine::IPointerClickHandler {
 public:
  void OnPointerClick(engine::PointerEventData& e) override;
};

}  // namespace orvel
