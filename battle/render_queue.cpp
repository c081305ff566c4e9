#include "battle/render_queue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

float EffectRenderQueue::Rate(float maxZ_, float minZ_, float z) {
  if (maxZ_ == minZ_) return 0.0f;
  return (maxZ_ - z) / (maxZ_ - minZ_);
}

namespace {
// Levels from script-given ends can be anything: saturate rather than overflow.
int saturate(double v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}
}  // namespace

int EffectRenderQueue::Level(int o, int t, float rate) {
  if (rate != rate) rate = 0;  // NaN: at the start
  const double from = o, span = static_cast<double>(t) - o;
  if (rate >= 0) return saturate(std::trunc(from + span * std::min(rate, 1.0f)));
  // Mirrored about the start level; for the depth levels that is minLevel.
  return saturate(2.0 * from - std::trunc(from + span * std::min(-rate, 1.0f)));
}

int EffectRenderQueue::Add(long long a, long long b, long long c) {
  return saturate(static_cast<double>(a) + static_cast<double>(b) + static_cast<double>(c));
}

int EffectRenderQueue::GetPosLv(float z) { return Level(minLevel, maxLevel, Rate(maxZ, minZ, z)); }

void EffectRenderQueue::SetLevel(int i) {
  curLevel = i;
  needUpdate = false;
}

void EffectRenderQueue::SetAddLevel(int i, int originLevel_, int finalLevel_, float originZ_, float finalZ_,
                                    bool oIsLast, bool fIsLast) {
  addLevel = i;
  needUpdate = true;
  if (!oIsLast) originLevel = Add(originLevel_, -static_cast<long long>(GetPosLv(originZ_)));
  if (!fIsLast) finalLevel = Add(finalLevel_, -static_cast<long long>(GetPosLv(finalZ_)));
  originZ = originZ_;
  finalZ = finalZ_;
}

int EffectRenderQueue::SetExtraLevel(int i) {
  extraLevel = i;
  return i;
}

void EffectRenderQueue::StartSkill() {
  curLevel = 3000;
  needUpdate = false;
}

void EffectRenderQueue::StopSkill() { needUpdate = true; }

void EffectRenderQueue::setDead(bool dead) {
  if (dead) {
    curLevel = 2999;
    needUpdate = false;
  } else {
    needUpdate = true;
  }
}

void EffectRenderQueue::ReSet() {
  needUpdate = true;
  extraLevel = 0;
}

void EffectRenderQueue::SetEquipmentLevel(const std::vector<std::string>& data) {
  if (data.empty()) return;
  equipmentLevel = {};
  for (const std::string& entry : data) {
    const size_t bar = entry.find('|');
    if (bar == std::string::npos) continue;
    const std::string path = entry.substr(0, bar);
    const std::string number = entry.substr(bar + 1);
    int n = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
    // Not a whole integer: nothing to store.
    if (ec != std::errc() || end != number.data() + number.size() || n == 0) continue;
    const size_t slash = path.rfind('/');
    equipmentLevel[slash == std::string::npos ? path : path.substr(slash + 1)] = n;
  }
}

void EffectRenderQueue::SetEffectRenderQueue(int playerLevel) {
  isEffect = true;
  if (playerLevel == currPlayerLevel || !sceneObject()) return;
  for (engine::Renderer* r : sceneObject()->getComponentsInChildren<engine::Renderer>(true)) {
    for (const auto& m : r->materials()) {
      if (!m) continue;
      int authored = defaultEffectRQ;
      if (!effectRQSetted) {
        authored = m->renderQueue();
        effectMatOriginRQDict[m->instanceId()] = authored;
      } else if (auto it = effectMatOriginRQDict.find(m->instanceId()); it != effectMatOriginRQDict.end()) {
        authored = it->second;
      }
      int queue = Add(playerLevel, authored, -3000 + 1);
      if (queue == playerLevel) queue = Add(queue, -1);
      m->setRenderQueue(queue);
    }
  }
  effectRQSetted = true;
  currPlayerLevel = playerLevel;
}

void EffectRenderQueue::LateUpdate() {
  if (needUpdate && transform()) {
    const float z = transform()->position().z;
    curLevel = Add(GetPosLv(z), addLevel);
    offsetLevel = Level(originLevel, finalLevel, Rate(originZ, finalZ, z));
    curLevel = Add(curLevel, offsetLevel);
  }
  const int level = Add(curLevel, extraLevel);
  if (level != preLevel || dirty) {
    Set(level);
    preLevel = level;
  }
  dirty = false;
  updated = needUpdate;
}

void EffectRenderQueue::Set(int level) { doSetRenderQueue(transform(), level); }

void EffectRenderQueue::doSetRenderQueue(engine::Transform* root, int level) {
  if (isEffect || !root || !root->sceneObject()) return;
  const bool modeChanged = updated != needUpdate;
  for (engine::Renderer* r : root->sceneObject()->getComponentsInChildren<engine::Renderer>(true)) {
    int offset = 0;
    if (needUpdate && !equipmentLevel.empty()) {
      if (auto it = equipmentLevel.find(r->sceneObject()->name()); it != equipmentLevel.end()) offset = it->second;
    }
    for (const auto& m : r->instancedMaterials()) {
      if (!m) continue;
      m->setRenderQueue(Add(level, offset));
      if (modeChanged && m->HasProperty("_Zwrite")) m->SetFloat("_Zwrite", needUpdate ? 0.0f : 1.0f);
    }
  }
}

void CharacterRenderQueue::AddRender(engine::Transform* ts) {
  if (ts) renderTs.emplace_back(ts);
}

void CharacterRenderQueue::Set(int level) {
  for (const auto& t : renderTs) {
    if (t) doSetRenderQueue(t.get(), level);
  }
}
