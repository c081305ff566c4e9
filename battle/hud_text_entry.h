#pragma once
// UHudTextEntryCurves: one floating damage or healing number (or icon) of the battle HUD. A fill
// call lays it out and stamps its start; from then on it rises, fades and scales along its curves
// in real time (a paused game still finishes its numbers), and ends by handing itself back to
// the scripts' pool, or by being destroyed or hidden. A critical hit plays the curves per label,
// each one fixed step after the previous, as a wave.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {
class Camera;
class CanvasGroup;
class Font;
class Image;
class RectTransform;
class Texture;
}  // namespace engine

class UHudTextEntryCurves : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> imageTop;
  engine::Ref<engine::Image> imageFront;
  engine::Ref<engine::CanvasGroup> LayoutRoot;
  engine::Ref<engine::Transform> obj;
  engine::Ref<engine::RectTransform> textParent;
  std::string HudTextPath;
  engine::AnimationCurve offsetCurveX{{engine::Keyframe(0, 0), engine::Keyframe(1, 0)}};
  engine::AnimationCurve offsetCurveY{{engine::Keyframe(0, 0), engine::Keyframe(1, 50)}};
  engine::AnimationCurve alphaCurve{{engine::Keyframe(0, 1), engine::Keyframe(1, 1)}};
  engine::AnimationCurve scaleCurve{{engine::Keyframe(0, 1), engine::Keyframe(1, 1)}};
  std::vector<engine::AnimationCurve> curvesCrite;  // x, y, alpha, scale of a critical hit
  std::function<void()> onDelete;
  engine::Ref<engine::Camera> hudCamera;
  float starttime = 0;
  float speed = 0;
  float scaleRatio = 0;
  float xRatio = 0;
  float yRatio = 0;
  float alphaRatio = 0;
  bool canDestroy = false;
  bool isEntryDelete = true;
  engine::Vector2 hudNodeDeltaX{0, 0};
  engine::Vector2 hudNodeDeltaY{0, 50};
  engine::Vector2 hudImageDeltaY{0, 100};
  float timeScale = 2;
  float scaleCounter = 0;
  float clearScaleDeltaTime = 5;
  float TextHeight = 0;
  float imageYOffset = 0;
  float imageHeight = 0;
  float imageWidth = 0;

  void SetType(int32_t value);
  // One label per character of txt, instantiated from the label template obj.
  void SetCustomText(const std::string& txt, std::shared_ptr<engine::Font> font, float size, int32_t numIndex,
                     float basePosX, float basePosY, std::shared_ptr<engine::Texture> sprite,
                     std::shared_ptr<engine::Texture> spriteFront, engine::SceneObject* obj);
  // The rich-text label obj as one string.
  void SetCustomStrText(const std::string& str, const engine::Color& color, float size, float basePosX,
                        float basePosY, int32_t numIndex, engine::SceneObject* obj);
  void SetCustomImage(std::shared_ptr<engine::Texture> sprite, float size, float basePosX, float basePosY,
                      int32_t numIndex);
  void setObjActive(bool active);
  void setObjSiblingIndex(int32_t index);
  // Last key time of curve 0..3 of the normal set; 0 outside that or before the first activation.
  float GetEndTime(int32_t curveIndex) const;
  void SetCurveKayframe(int32_t curveIndex, float time, float value);

  void awake() override;
  void update() override;

  int32_t type() const { return type_; }
  float totalEnd() const { return totalEnd_; }
  size_t labelCount() const { return damageList_.size(); }
  engine::RectTransform* label(size_t i) const { return damageList_[i].get(); }
  const engine::Vector2& labelBasePosition(size_t i) const { return defPosList_[i]; }

 private:
  engine::AnimationCurve& active(int index);
  void endEntry();
  void placeIcon();
  void keepOnScreen();
  void record(engine::RectTransform* rect);
  void dropLabels();

  std::vector<engine::AnimationCurve> curves_;  // the normal set, taken at first activation
  int32_t type_ = 0;
  float curTime_ = 0;
  float lastTime_ = 0;
  float totalEnd_ = 0;
  float time_ = 0;
  float basePosY_ = 0;
  engine::Vector2 mRightScreenBorder_;
  engine::Vector2 mLeftScreenBorder_;
  float mTextWidthHalf_ = 0;
  float mSpriteYOffset_ = 0;
  std::vector<engine::Ref<engine::RectTransform>> damageList_;
  std::vector<engine::Vector2> defPosList_;
  std::vector<engine::Vector3> defScaleList_;
  std::vector<engine::Ref<engine::SceneObject>> madeLabels_;  // labels instantiated for the number
};
