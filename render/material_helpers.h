#pragma once
// Small components that push values into materials and skeletons: MaterialHelp (numbered fields
// to a UI image's material), MaterialColor (the colour property a shader uses), the world map's
// curvature and day/night cycle (MapMatChange, MapWorldChange) and skin switching
// (SkinSwitchControl; slot textures in change_spine_slot.h).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "render/post_process.h"

namespace engine {
class Skeleton;
}

namespace orvel {

class MaterialHelp : public engine::Behaviour {
 public:
  std::vector<std::string> propertyNames;
  // Parallel to propertyNames: 0 colour, 1 vector, 2 float, 3 range, 4 texture scale and offset.
  std::vector<int> types;
  engine::Ref<engine::Image> image;
  ShaderPtr shader;
  int MaxProperty = 9;
  int MaxControlType = 5;
  float float1 = 0, float2 = 0, float3 = 0, float4 = 0, float5 = 0, float6 = 0, float7 = 0, float8 = 0, float9 = 0;
  engine::Color color1 = engine::Color::white(), color2 = engine::Color::white(), color3 = engine::Color::white(),
                color4 = engine::Color::white(), color5 = engine::Color::white(), color6 = engine::Color::white(),
                color7 = engine::Color::white(), color8 = engine::Color::white(), color9 = engine::Color::white();
  engine::Vector4 Vector41, Vector42, Vector43, Vector44, Vector45, Vector46, Vector47, Vector48, Vector49;

  // Index 0..8; outside it reads white / 0 / zero and writes nothing.
  engine::Color GetColor(int index) const;
  void SetColor(int index, const engine::Color& value);
  float GetFloat(int index) const;
  void SetFloat(int index, float value);
  engine::Vector4 GetVector4(int index) const;
  void SetVector4(int index, const engine::Vector4& value);

  void update() override;

 private:
  engine::Color* colorSlot(int index);
  float* floatSlot(int index);
  engine::Vector4* vectorSlot(int index);
};

class MaterialColor : public engine::Behaviour {
 public:
  std::map<std::string, std::string> shaderColorName{{"Particles/Alpha Blended", "_TintColor"}, {"Other", "_Color"}};
  bool inited = false;
  MaterialPtr material;
  engine::Color color = engine::Color::white();

  engine::Color Color();
  void setColor(const engine::Color& value);

 private:
  void refresh();
  std::string property_;
};

class MapWorldChange;

class MapMatChange : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> mapClickRoot;
  engine::Ref<engine::SceneObject> Map_world;
  engine::Ref<engine::SceneObject> Sun;
  engine::Vector4 vectorValue;
  engine::Vector3 vector3;
  // The click targets' curve followers ("CurvePosUpdate" components).
  std::vector<engine::Ref<engine::Component>> curves;
  std::vector<MaterialPtr> mats;
  float value = -20;
  bool isInit = false;
  engine::Ref<MapWorldChange> mapWorldChange;

  void awake() override;
  void Init();
  void ChangeMats(float v);
  void SetSun(bool active);
  void SetSunEffect(bool value);
  void SetNowTime(int id, float time);
  void ChangeMapWorldValue(int index, float speed);
};

class MapWorldChange : public engine::Behaviour {
 public:
  struct MapWorldData {
    std::shared_ptr<engine::Texture> skyTexture;
    std::shared_ptr<engine::Texture> earthTexture;
    std::shared_ptr<engine::AnimationCurve> curve;
    float speed = 0;
    bool isNight = false;
  };

  engine::Ref<engine::MeshRenderer> skyBoxRender;
  engine::Ref<LutImageEffect> effect;
  float CurSpeed = 10;
  std::vector<std::shared_ptr<MapWorldData>> curves_Speed;
  float remainTime = 0;
  int index = 0;
  engine::Ref<MapMatChange> mapMatChange;

  void awake() override;
  void update() override;
  void CleanCurves() { curves_Speed.clear(); }
  void AddMapWorldValue(std::shared_ptr<engine::Texture> skyTexture, std::shared_ptr<engine::Texture> earthTexture,
                        std::shared_ptr<engine::AnimationCurve> curve, float speed);
  void SetNowTime(int id, float time);
  void ChangeMapWorldValue(int i, float s);

 private:
  void applySegment();
  void setBlend(float b);
};

// What skin switching needs of a skeleton; the skeletal runtime's skeletons provide it.
class SkinnedSkeleton {
 public:
  virtual ~SkinnedSkeleton() = default;
  virtual bool hasSkin(const std::string& skin) const = 0;
  virtual void setSkin(const std::string& skin) = 0;
  // The named attachment of `slot` in `skin`; false when the skin has none.
  virtual bool hasAttachment(const std::string& skin, const std::string& slot, const std::string& name) const = 0;
  virtual void setAttachment(const std::string& slot, const std::string& name) = 0;
  // The posed skeleton, for changes to its slots (null when there is none).
  virtual engine::Skeleton* poseSkeleton() const { return nullptr; }
  // A UI skeletal graphic builds its skeleton from its settings: a skin given to it becomes the
  // skin it starts with. A skeletal component changes skin at once.
  virtual bool isGraphic() const { return false; }
  virtual void setInitialSkinName(const std::string& skin) {}
};

class SkinSwitchControl : public engine::Behaviour {
 public:
  static constexpr const char* kBaseSkin = "default";

  void awake() override;
  // The skin's name when found and made current, else empty (none).
  std::string ChangeSkin(const std::string& skinName);
  void ChangePart(const std::string& slotName, const std::string& slotPart);

  SkinnedSkeleton* skeleton() const { return skeleton_; }
  // Finds the skeleton on its object again (after one was added).
  void findSkeleton();

 private:
  SkinnedSkeleton* skeleton_ = nullptr;
  engine::Ref<engine::Component> skeletonOwner_;
};

}  // namespace orvel
