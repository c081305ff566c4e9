#pragma once
// A battle character: a skeleton drawn off stage into the render atlas and a textured plane
// ("Planebody") that a state-machine animator moves. The controller steps both by hand with the
// same time, plays named actions on both, reports completions and the animator clips' events,
// and answers the action table's questions about clip lengths and attack timing.
//
// The action table is JSON: {"data": [{"condition": "attack@1", "clipName": "attack"}, ...]};
// a condition is an animator trigger, a clip name one of the animator controller's clips.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/iclear.h"
#include "engine/anim/animator.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "render/camera_merge_render.h"

// The text of a content file (.txt, .bytes), such as an action table.
class TextAsset : public engine::Object {
 public:
  TextAsset() : Object("New Text Asset") {}
  explicit TextAsset(std::string text) : Object("New Text Asset"), text_(std::move(text)) {}
  const std::string& text() const { return text_; }
  void setText(std::string t) { text_ = std::move(t); }

 private:
  std::string text_;
};

class AnimationControll;

// The render atlas as the controller sees it: the atlas service registers itself here.
class CharacterAtlas {
 public:
  struct Render {
    std::shared_ptr<engine::Texture> rt;  // none until rendered
    float offsetX = 0;
    float offsetY = 0;
    float tilingX = 1;
    float tilingY = 1;
  };
  virtual ~CharacterAtlas() = default;
  // Parks the character's skeleton under the atlas camera; returns its entry (-1: none).
  virtual int Add(AnimationControll* controller, float size, bool high, float pivotX, float pivotY,
                  float offsetX) = 0;
  virtual void Remove(int id) = 0;
  // The character's cell, rendered first when needed; false for an unknown entry.
  virtual bool GetRender(int id, Render& out) = 0;
  virtual engine::Camera* camera() = 0;

  // The atlas in use: the render atlas service (CameraMergeRender) unless another was set.
  static CharacterAtlas* current();
  // Null goes back to the render atlas service. An atlas set here must outlive its characters.
  static void setCurrent(CharacterAtlas* atlas);
};

class AnimationControll : public engine::Behaviour, public IClear, public orvel::MergeRenderClient {
 public:
  using Callback = std::function<void(int, std::string)>;

  struct AnimationData {
    std::string _animaName;
    bool _repeat = false;
    Callback _callBack;
    int _animationCount = 0;
    Callback _onStart;
  };
  struct DamageAnimationInfo {
    std::string _name;
    float _length = 0;
  };
  struct ActionData {
    std::string condition;
    std::string clipName;
  };
  struct ActionInfo {
    std::vector<ActionData> data;
  };
  struct ActionClip {
    std::string clipName;
    float length = 0;
  };
  struct AttackActionData {
    int nAttackPoints = 0;
    float fFirstAttackTime = 100;
    float fLastAttackTime = 0;
  };

  // ---- configuration ----
  engine::Ref<engine::SceneObject> SpineObj;
  engine::Ref<engine::SkeletonAnimation> spine;
  float size = 8;
  float pivotX = 0.5f;
  float pivotY = 0;
  float offsetX = 0;
  bool high = false;
  float offsetFloor = 0;
  float offsetFloorEx = 0;
  bool isUseConstFloor = true;
  std::vector<std::string> otherPartPath;
  std::shared_ptr<TextAsset> actionInfo;
  std::vector<std::shared_ptr<engine::AnimationClip>> damagedAnima;
  std::vector<std::string> damagedAnima_;
  std::function<void(std::string)> animationCallBack;

  // ---- state the scripts may read ----
  bool initFinish = false;
  std::shared_ptr<engine::Material> cMaterial;
  engine::Ref<engine::Transform> planeBodyBone;
  std::vector<std::shared_ptr<engine::Material>> allMaterials;
  std::shared_ptr<engine::AnimationClip> currAnimation;
  std::string currTriggerName;
  std::deque<AnimationData> animationCache;
  bool needFroze = false;
  float time = 0;
  float updateTime = 0;
  float leftTime = 0;
  Callback callBack;
  int curAnimationCount = 0;
  std::string callBackName;
  std::map<std::string, std::function<void(std::string)>> eventList;
  std::vector<DamageAnimationInfo> damagedInfo;
  std::string damageUsedTriggerName = "damaged@1";
  std::map<std::string, ActionClip> actionsTime;
  std::map<int, AttackActionData> attackData;
  float blinkTime = 0;
  float resumeTime = 0;
  int renderId = -1;
  std::vector<std::string> registerFinishAct;

  bool Pause() const { return pause_; }
  void setPause(bool p) { pause_ = p; }
  float Speed() const { return speed_; }
  void setSpeed(float s) { speed_ = s; }
  engine::Animator* Animator();

  void awake() override;
  void start() override;
  void update() override;

  void InitData();
  void Init(std::map<std::string, std::function<void(std::string)>> dFunc);
  void SetAnimation(const std::string& animaName, bool repeat, Callback callBack, int animationCount,
                    Callback onStart);
  void SetAnimationImm(const std::string& animaName, bool repeat, Callback callBack);
  void AnimationUpdate(float deltaTime, bool speed);
  void UpdateAnim(float t, bool speed);
  void Update_Spine() override;
  void SetSpeed(float speed) { speed_ = speed; }
  void FrozeAnima(bool b) { needFroze = b; }
  void SetOffsetFloor();

  std::shared_ptr<engine::AnimationClip> GetCurrAnima() const { return currAnimation; }
  std::string GetCurrentName() const { return currAnimation ? currAnimation->name() : std::string(); }
  const std::string& GetCurrentTriggerName() const { return currTriggerName; }
  bool IsIdle() const { return currTriggerName == "idle@1"; }
  static std::string GetIdleName() { return "idle@1"; }
  bool IsDead() const { return currTriggerName == "dead@1"; }
  static std::string GetDeadName() { return "dead@1"; }
  float GetClipDuration(const std::string& triggerName) const;
  bool GetState(const std::string& name) const { return actionsTime.count(name) > 0; }
  const std::vector<std::shared_ptr<engine::Material>>& GetAllMaterails() const { return allMaterials; }
  float GetBlinkTime() const { return blinkTime; }
  float GetResumeTime() const { return resumeTime; }

  int GetAllAttackPoints(int nAttackIndex) const;
  float GetFirstAttackShakeTime(int nAttackIndex) const;
  float GetLastAttackShakeTime(int nAttackIndex) const;

  std::string GetDamageTriggerName(int index) const;
  void SetDamageUsedTriggerName(const std::string& usedTriggerName) { damageUsedTriggerName = usedTriggerName; }
  float GetDamageLength(int used) const;
  float GetDamagedActionLength();

  void SetColor(const engine::Color& color, float speed);
  void SetAddColor(const engine::Color& color);
  engine::Vector3 GetSpineAttack(const std::string& boneName);
  void RegisterFinishAct(std::vector<std::string> registerAct) { registerFinishAct = std::move(registerAct); }

  void clear();
  void OnClear(engine::SceneObject* obj) override;

  // The animator clips' events, sent to this object by name.
  void AnimationEvent(const std::string& eventName, const std::string& argument);

  void onDestroy() override;

 private:
  void DoAnimation(const AnimationData& entry);
  void ChangeAnim();
  void readActionTable();
  void noteCurrentClip();

  engine::Ref<engine::Animator> animator_;
  bool pause_ = false;
  float speed_ = 1;
};
