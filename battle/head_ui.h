#pragma once
// The head bar of a battle character: UHeadUI makes the bar from its template under the HUD
// container and keeps it over the character; UHeadUIEntry is the bar itself (health, mana).
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {
class Camera;
class Canvas;
class Image;
}  // namespace engine

class UHeadUIEntry : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> hp;
  engine::Ref<engine::Image> mp;

  void HpChange(float percent);
  void MpChange(float percent);
};

class UHeadUI : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> headUIPrefab;
  std::string uiRootName;  // '/'-separated path of the container under sceneRoot
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::Camera> sceneCamera;
  engine::Ref<engine::Camera> hudCamera;
  engine::Ref<engine::Canvas> sceneCanvas;
  engine::Ref<engine::SceneObject> sceneRoot;
  engine::Ref<engine::Transform> headParent;  // held for the scripts
  engine::Ref<engine::SceneObject> head;

  // Makes the bar (once a template and a container path are set) and returns it.
  engine::SceneObject* Init();
  void HpChange(float percent);
  void MpChange(float percent);
  void DestroyHeadUI();

  UHeadUIEntry* entry() const { return headUIEntry_.get(); }

 private:
  engine::Ref<UHeadUIEntry> headUIEntry_;
};
