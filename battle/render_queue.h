#pragma once
// Render-queue ordering of the battle stage's flat, transparent characters and effects: what
// draws on top is decided by material render queues computed from depth (nearer the camera,
// larger queue) and role (a character acting a skill, a dead one, an effect tied to its
// character).
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class EffectRenderQueue : public engine::Behaviour {
 public:
  static constexpr int minLevel = 3200;
  static constexpr int maxLevel = 3800;
  static constexpr float minZ = -22;
  static constexpr float maxZ = -14;

  int curLevel = 0;
  bool needUpdate = true;  // position-driven mode
  bool updated = true;     // needUpdate at the previous pass
  int offsetLevel = 0;
  int addLevel = 0;
  int extraLevel = 0;
  std::map<std::string, int> equipmentLevel;
  float originZ = 0;
  float finalZ = 0;
  int originLevel = 0;
  int finalLevel = 0;
  int preLevel = -1;
  bool dirty = false;
  bool isEffect = false;
  int currPlayerLevel = -1;
  int defaultEffectRQ = 3000;
  bool effectRQSetted = false;
  // Authored queue of each effect material, by material instance id.
  std::map<int, int> effectMatOriginRQDict;

  // (maxZ − z) / (maxZ − minZ), 0 when the two ends meet.
  static float Rate(float maxZ, float minZ, float z);
  // From o (rate 0) to t (rate 1), held at t beyond; negative rates mirror below o.
  static int Level(int o, int t, float rate);
  static int GetPosLv(float z);
  // Sum of levels, held inside the int range (script-given levels can be anything).
  static int Add(long long a, long long b = 0, long long c = 0);

  void SetLevel(int i);
  void SetAddLevel(int i, int originLevel, int finalLevel, float originZ, float finalZ, bool oIsLast, bool fIsLast);
  int GetAddLevel() const { return Add(offsetLevel, addLevel); }
  int GetLevel() const { return Add(curLevel, extraLevel); }
  int SetExtraLevel(int i);
  void StartSkill();
  void StopSkill();
  void setDead(bool dead);
  void ReSet();
  void Dirty() { dirty = true; }
  void SetEquipmentLevel(const std::vector<std::string>& data);
  void SetEffectRenderQueue(int playerLevel);

  // The ordering pass; runs after every per-frame update so that it sees the frame's positions.
  void LateUpdate();
  void lateUpdate() override { LateUpdate(); }

 protected:
  virtual void Set(int level);
  void doSetRenderQueue(engine::Transform* root, int level);
};

class CharacterRenderQueue : public EffectRenderQueue {
 public:
  std::vector<engine::Ref<engine::Transform>> renderTs;

  void AddRender(engine::Transform* ts);
  void ClearRender() { renderTs.clear(); }

 protected:
  void Set(int level) override;
};
