#pragma once
// The portrait and video items: moments of the cutscene handed to the scripts through the battle
// root's script event. A portrait's start and end carry the instance id of the item's scene
// object, so the scripts can pair them.
#include <memory>
#include <string>
#include <vector>

#include "cutscene/runtime/timeline.h"
#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"

// The parts of a portrait as the editor laid them out; the scripts read the arrays.
class LiHuiNode : public engine::Behaviour {
 public:
  enum class TargetType : int32_t { Image = 0, Spine = 1, MaterialImage = 2, Replace = 3 };

  std::vector<TargetType> types;
  std::vector<engine::Ref<engine::SceneObject>> objs;
  std::vector<std::shared_ptr<engine::Texture>> imgs;
  std::vector<engine::Ref<engine::SceneObject>> spines;
  std::vector<std::string> propertys;
  std::vector<std::shared_ptr<engine::Texture>> textures;
  std::vector<std::string> animators;
};

class LiHuiEvent : public VOvuvevuz::VOvuvevuzGlobalAction {
 public:
  std::vector<std::string> imgPaths;
  std::vector<std::string> animationNames;
  std::vector<std::string> animationNames_pos;
  std::vector<std::string> tags;
  std::vector<std::string> Ress;
  std::vector<engine::Vector2> Anchor;
  std::vector<engine::Vector2> Pivot;
  engine::Color topColor = engine::Color(0, 0, 0, 1);
  engine::Color bottomColor = engine::Color(1, 0, 0, 1);

  void Trigger() override;
  void UpdateTime(float, float) override {}
  void End() override;
  void Stop() override;
  void SetTime(float time, float deltaTime) override;
  void ReverseTrigger() override {}
  void ReverseEnd() override {}
  void EditorPreUpdate() override {}

 private:
  void sendEnd();
};

class LiHui2Event : public VOvuvevuz::VOvuvevuzGlobalAction {
 public:
  engine::Ref<LiHuiNode> lihui;
  // The editor's preview copy of the portrait; nothing in the game creates one.
  engine::Ref<engine::SceneObject> instantiate;
  float updateTime = 0;

  void Trigger() override;
  void UpdateTime(float time, float deltaTime) override;
  void End() override;
  void Stop() override;
  // Outside the item the portrait is closed, so scrubbing out of it never leaves one on screen.
  void SetTime(float time, float deltaTime) override;
  void ReverseEnd() override;

 private:
  void sendEnd();
};

class PlayVideoEvent : public VOvuvevuz::VOvuvevuzGlobalEvent {
 public:
  void Trigger() override;
};
