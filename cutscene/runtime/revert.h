#pragma once
// Revert records: one member value of one object, put back by name through reflection when a
// cutscene stops.
#include <memory>
#include <string>
#include <vector>

#include "cutscene/runtime/timeline.h"
#include "engine/core/object.h"
#include "engine/meta/class.h"
#include "engine/meta/value.h"

namespace VOvuvevuz::Helpers {

class RevertInfo;

class IRevertable {
 public:
  virtual ~IRevertable() = default;
  virtual RevertMode EditorRevertMode() const = 0;
  virtual RevertMode RuntimeRevertMode() const = 0;
  virtual std::vector<RevertInfo> CacheState() = 0;
  virtual void setEditorRevertMode(RevertMode mode) = 0;
  virtual void setRuntimeRevertMode(RevertMode mode) = 0;
};

class RevertInfo {
 public:
  RevertInfo() = default;
  // The member of `instance` named `memberName`, found on the object's reflected class.
  RevertInfo(IRevertable* owner, engine::Object* instance, const std::string& memberName, engine::meta::Value value);
  // A static member of `type`.
  RevertInfo(IRevertable* owner, const engine::meta::Class* type, const std::string& memberName,
             engine::meta::Value value);

  void Revert() const;
  RevertMode EditorRevert() const;
  RevertMode RuntimeRevert() const;
  bool empty() const { return !Type; }

  const engine::meta::Class* Type = nullptr;
  engine::Ref<engine::Object> Instance;
  std::string MemberName;
  // The members of that name: a field or property first, then the method overloads.
  const engine::meta::Field* valueMember = nullptr;
  const std::vector<engine::meta::Method>* methods = nullptr;
  engine::meta::Value value;
  IRevertable* owner() const;

 private:
  engine::Ref<engine::Object> ownerObject_;
  IRevertable* ownerPlain_ = nullptr;  // an owner that is not an engine object
  void lookup();
};

}  // namespace VOvuvevuz::Helpers

namespace VOvuvevuz {

// In the running game a character group plays exactly like an actor group; the animator
// recording of the authoring tool is not built, so Bake does nothing.
class CharacterTrackGroup : public ActorTrackGroup, public IBakeable, public Helpers::IRevertable {
 public:
  RevertMode editorRevertMode = RevertMode::Revert;
  RevertMode runtimeRevertMode = RevertMode::Revert;
  bool hasBeenBaked = false;

  void Bake() override {}
  RevertMode EditorRevertMode() const override { return editorRevertMode; }
  RevertMode RuntimeRevertMode() const override { return runtimeRevertMode; }
  void setEditorRevertMode(RevertMode m) override { editorRevertMode = m; }
  void setRuntimeRevertMode(RevertMode m) override { runtimeRevertMode = m; }
  // The actor's local position, rotation and scale.
  std::vector<Helpers::RevertInfo> CacheState() override;
};

}  // namespace VOvuvevuz
