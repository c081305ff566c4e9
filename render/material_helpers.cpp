#include "render/material_helpers.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/meta/class.h"

namespace orvel {

// ---- MaterialHelp ----

engine::Color* MaterialHelp::colorSlot(int i) {
  engine::Color* slots[] = {&color1, &color2, &color3, &color4, &color5, &color6, &color7, &color8, &color9};
  return i >= 0 && i < 9 ? slots[i] : nullptr;
}

float* MaterialHelp::floatSlot(int i) {
  float* slots[] = {&float1, &float2, &float3, &float4, &float5, &float6, &float7, &float8, &float9};
  return i >= 0 && i < 9 ? slots[i] : nullptr;
}

engine::Vector4* MaterialHelp::vectorSlot(int i) {
  engine::Vector4* slots[] = {&Vector41, &Vector42, &Vector43, &Vector44, &Vector45,
                              &Vector46, &Vector47, &Vector48, &Vector49};
  return i >= 0 && i < 9 ? slots[i] : nullptr;
}

engine::Color MaterialHelp::GetColor(int i) const {
  auto* s = const_cast<MaterialHelp*>(this)->colorSlot(i);
  return s ? *s : engine::Color::white();
}
void MaterialHelp::SetColor(int i, const engine::Color& v) {
  if (auto* s = colorSlot(i)) *s = v;
}
float MaterialHelp::GetFloat(int i) const {
  auto* s = const_cast<MaterialHelp*>(this)->floatSlot(i);
  return s ? *s : 0.0f;
}
void MaterialHelp::SetFloat(int i, float v) {
  if (auto* s = floatSlot(i)) *s = v;
}
engine::Vector4 MaterialHelp::GetVector4(int i) const {
  auto* s = const_cast<MaterialHelp*>(this)->vectorSlot(i);
  return s ? *s : engine::Vector4();
}
void MaterialHelp::SetVector4(int i, const engine::Vector4& v) {
  if (auto* s = vectorSlot(i)) *s = v;
}

void MaterialHelp::update() {
  if (!image) image = sceneObject()->getComponent<engine::Image>();
  if (!shader && image) {
    if (auto m = image->material()) shader = m->shader();
  }
  if (!shader || types.empty() || !image) return;
  auto material = image->material();
  if (!material) return;
  int colorK = 0, vectorK = 0, floatK = 0;
  const size_t n = std::min(propertyNames.size(), types.size());
  for (size_t i = 0; i < n; ++i) {
    const std::string& name = propertyNames[i];
    if (!material->HasProperty(name)) continue;
    switch (types[i]) {
      case 0: {
        if (auto* c = colorSlot(colorK)) {
          if (material->GetColor(name) != *c) material->SetColor(name, *c);
        }
        ++colorK;
        break;
      }
      case 1:
      case 4: {
        if (auto* v = vectorSlot(vectorK)) {
          if (types[i] == 1) {
            if (material->GetVector(name) != *v) material->SetVector(name, *v);
          } else {
            engine::Vector2 scale = material->GetTextureScale(name), offset = material->GetTextureOffset(name);
            if (engine::Vector4(scale.x, scale.y, offset.x, offset.y) != *v) {
              material->SetTextureScale(name, {v->x, v->y});
              material->SetTextureOffset(name, {v->z, v->w});
            }
          }
        }
        ++vectorK;
        break;
      }
      case 2:
      case 3: {
        if (auto* f = floatSlot(floatK)) {
          if (material->GetFloat(name) != *f) material->SetFloat(name, *f);
        }
        ++floatK;
        break;
      }
      default: break;
    }
  }
}

// ---- MaterialColor ----

void MaterialColor::refresh() {
  auto* renderer = sceneObject()->getComponent<engine::Renderer>();
  if (!renderer) return;
  auto m = renderer->material();
  if (!m) return;
  auto it = shaderColorName.find(m->shader()->name());
  if (it == shaderColorName.end()) it = shaderColorName.find("Other");
  if (it == shaderColorName.end()) return;
  if (m->HasProperty(it->second)) {
    material = m;
    property_ = it->second;
    color = m->GetColor(property_);
    inited = true;
  }
}

engine::Color MaterialColor::Color() {
  refresh();
  return color;
}

void MaterialColor::setColor(const engine::Color& value) {
  refresh();
  color = value;
  if (material && !property_.empty()) material->SetColor(property_, value);
}

// ---- MapMatChange ----

void MapMatChange::awake() {
  if (!Map_world) return;
  for (auto* r : Map_world->getComponentsInChildren<engine::Renderer>(true)) {
    for (auto& m : r->materials()) {
      if (m) mats.push_back(m);
    }
  }
}

void MapMatChange::Init() {
  isInit = true;
  curves.clear();
  if (mapClickRoot) {
    if (const auto* cls = engine::meta::Registry::get().find("CurvePosUpdate")) {
      for (auto* c : mapClickRoot->getComponentsInChildren(
               [cls](const engine::Component& c) { return cls->isInstance(c); }, true)) {
        curves.emplace_back(c);
      }
    }
  }
  mapWorldChange = Map_world ? Map_world->getComponentInChildren<MapWorldChange>(true) : nullptr;
}

void MapMatChange::ChangeMats(float v) {
  vectorValue.y = v;
  vector3.y = v;
  for (auto& m : mats) {
    if (m && m->alive()) m->SetVector("_QOffset", vectorValue);
  }
  if (!isInit) return;
  // The click targets bend with the map: their curve offset follows the materials.
  for (auto& c : curves) {
    if (!c) continue;
    const auto& registry = engine::meta::Registry::get();
    const engine::meta::Class* cls = registry.classOf(*c);
    const engine::meta::Field* f = cls ? cls->findValueMember("QOffset") : nullptr;
    if (!f || !f->set) continue;
    std::string error;
    if (!f->set(cls->selfFor(c.get(), f->owner), engine::meta::Value(vector3), &error)) {
      engine::Log::warning("MapMatChange: " + error);
    }
  }
}

void MapMatChange::SetSun(bool active) {
  if (Sun) Sun->SetActive(active);
}

void MapMatChange::SetSunEffect(bool v) {
  if (Sun) Sun->SetActive(v);
}

void MapMatChange::SetNowTime(int id, float time) {
  if (mapWorldChange) mapWorldChange->SetNowTime(id, time);
}

void MapMatChange::ChangeMapWorldValue(int i, float speed) {
  if (mapWorldChange) mapWorldChange->ChangeMapWorldValue(i, speed);
}

// ---- MapWorldChange ----

void MapWorldChange::awake() {
  if (!mapMatChange) mapMatChange = sceneObject()->getComponentInParent<MapMatChange>(true);
}

void MapWorldChange::AddMapWorldValue(std::shared_ptr<engine::Texture> sky, std::shared_ptr<engine::Texture> earth,
                                      std::shared_ptr<engine::AnimationCurve> curve, float speed) {
  if (!curve || !sky || !earth) return;
  auto d = std::make_shared<MapWorldData>();
  d->skyTexture = std::move(sky);
  d->earthTexture = std::move(earth);
  d->curve = std::move(curve);
  d->speed = speed;
  curves_Speed.push_back(std::move(d));
}

void MapWorldChange::applySegment() {
  const int count = static_cast<int>(curves_Speed.size());
  if (count == 0 || index < 0 || index >= count) return;
  const MapWorldData& now = *curves_Speed[static_cast<size_t>(index)];
  const MapWorldData& next = *curves_Speed[static_cast<size_t>((index + 1) % count)];
  if (skyBoxRender) {
    if (auto m = skyBoxRender->material()) {
      m->SetTexture("_MainTex", now.skyTexture);
      m->SetTexture("_NextTex", next.skyTexture);
      m->SetFloat("_lerpFactor", 0);
    }
  }
  if (effect) {
    effect->lutTexture = now.earthTexture;
    effect->lutTextureNext = next.earthTexture;
    effect->lerpFactor = 0;
  }
  if (mapMatChange) mapMatChange->SetSun(!now.isNight);
}

void MapWorldChange::setBlend(float b) {
  if (skyBoxRender) {
    if (auto m = skyBoxRender->material()) m->SetFloat("_lerpFactor", b);
  }
  if (effect) effect->lerpFactor = b;
}

void MapWorldChange::update() {
  const int count = static_cast<int>(curves_Speed.size());
  if (count == 0) return;
  if (remainTime <= 0) {
    index = (index + 1) % count;
    if (index < 0) index += count;
    CurSpeed = remainTime = curves_Speed[static_cast<size_t>(index)]->speed;
    applySegment();
  }
  if (index < 0 || index >= count) return;
  // A segment of no length is complete at once.
  float progress = CurSpeed > 0 ? (CurSpeed - remainTime) / CurSpeed : 1.0f;
  const auto& curve = curves_Speed[static_cast<size_t>(index)]->curve;
  setBlend(curve ? curve->Evaluate(progress) : progress);
  remainTime -= engine::Time::deltaTime();
}

void MapWorldChange::SetNowTime(int id, float time) {
  if (id < 0 || id >= static_cast<int>(curves_Speed.size())) {
    engine::Log::warning("MapWorldChange.SetNowTime: no segment " + std::to_string(id));
    return;
  }
  remainTime = time;
  index = id;
  CurSpeed = curves_Speed[static_cast<size_t>(id)]->speed;
  applySegment();
}

void MapWorldChange::ChangeMapWorldValue(int i, float s) {
  if (i >= 0 && i < static_cast<int>(curves_Speed.size())) curves_Speed[static_cast<size_t>(i)]->speed = s;
}

// ---- SkinSwitchControl ----

void SkinSwitchControl::findSkeleton() {
  skeleton_ = nullptr;
  skeletonOwner_ = nullptr;
  for (const auto& c : sceneObject()->components()) {
    if (auto* s = dynamic_cast<SkinnedSkeleton*>(c.get())) {
      skeleton_ = s;
      skeletonOwner_ = c.get();
      return;
    }
  }
}

void SkinSwitchControl::awake() { findSkeleton(); }

std::string SkinSwitchControl::ChangeSkin(const std::string& skinName) {
  if (!skeletonOwner_ || !skeleton_) return {};
  if (!skeleton_->hasSkin(skinName)) return {};
  skeleton_->setSkin(skinName);
  return skinName;
}

void SkinSwitchControl::ChangePart(const std::string& slotName, const std::string& slotPart) {
  if (!skeletonOwner_ || !skeleton_) return;
  if (!skeleton_->hasSkin(kBaseSkin)) return;
  skeleton_->setSkin(kBaseSkin);
  if (skeleton_->hasAttachment(kBaseSkin, slotName, slotPart)) skeleton_->setAttachment(slotName, slotPart);
}

}  // namespace orvel
