/*
 * Records one member value and later writes it back by name through reflection. The constructor
 * stores the owner and looks up the member once; Revert then uses the setter or one-argument
 * method found there. CacheState builds these records for a character group's actor.
 */
#include "cutscene/runtime/revert.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/meta/convert.h"

namespace VOvuvevuz::Helpers {

using engine::meta::Registry;

namespace {
// An engine object is held through a Ref so that its destruction can be noticed. Any other owner
// is kept as a raw pointer and has to outlive the record.
void bindOwner(IRevertable* owner, engine::Ref<engine::Object>& object, IRevertable*& plain) {
  if (auto* o = dynamic_cast<engine::Object*>(owner)) {
    object = o;
  } else {
    plain = owner;
  }
}
}  // namespace

// A null instance leaves Type null, which makes the record empty and Revert a no-op.
RevertInfo::RevertInfo(IRevertable* owner, engine::Object* instance, const std::string& memberName,
                       engine::meta::Value v)
    : Type(instance ? Registry::get().classOf(*instance) : nullptr), Instance(instance), MemberName(memberName),
      value(std::move(v)) {
  bindOwner(owner, ownerObject_, ownerPlain_);
  lookup();
}

RevertInfo::RevertInfo(IRevertable* owner, const engine::meta::Class* type, const std::string& memberName,
                       engine::meta::Value v)
    : Type(type), MemberName(memberName), value(std::move(v)) {
  bindOwner(owner, ownerObject_, ownerPlain_);
  lookup();
}

void RevertInfo::lookup() {
  if (!Type) return;
  valueMember = Type->findValueMember(MemberName);
  // Methods are searched only when no field or property has the name, so at most one of the two
  // pointers is set.
  if (!valueMember) methods = Type->findMethods(MemberName);
}

IRevertable* RevertInfo::owner() const {
  if (ownerPlain_) return ownerPlain_;
  return dynamic_cast<IRevertable*>(ownerObject_.get());
}

RevertMode RevertInfo::EditorRevert() const {
  IRevertable* o = owner();
  return o ? o->EditorRevertMode() : RevertMode::Revert;
}

RevertMode RevertInfo::RuntimeRevert() const {
  IRevertable* o = owner();
  return o ? o->RuntimeRevertMode() : RevertMode::Revert;
}

void RevertInfo::Revert() const {
  if (!Type) return;
  engine::Object* instance = Instance.get();
  // An instance member whose object is gone is skipped, like one recorded without an instance.
  if (valueMember) {
    if (!valueMember->set) return;
    void* self = nullptr;
    if (!valueMember->isStatic) {
      if (!instance) return;
      // The member may be declared by a base class, so the object pointer is converted to the
      // member's owner before use.
      self = Type->selfFor(instance, valueMember->owner);
      if (!self) return;
    }
    std::string error;
    if (!valueMember->set(self, value, &error)) engine::Log::error("revert of " + MemberName + " failed: " + error);
    return;
  }
  if (!methods || methods->empty()) return;
  // The first overload taking one argument is used, judged by count and not by type, and the loop
  // ends after that call even if it fails.
  for (const engine::meta::Method& m : *methods) {
    if (m.inCount() != 1) continue;
    void* self = nullptr;
    if (!m.isStatic) {
      if (!instance) return;
      self = Type->selfFor(instance, m.owner);
      if (!self) return;
    }
    std::vector<engine::meta::Value> args{value};
    engine::meta::Value result;
    std::string error;
    if (!m.invoke(self, args, result, &error)) engine::Log::error("revert of " + MemberName + " failed: " + error);
    return;
  }
}

}  // namespace VOvuvevuz::Helpers

namespace VOvuvevuz {

std::vector<Helpers::RevertInfo> CharacterTrackGroup::CacheState() {
  using engine::meta::Convert;
  engine::Transform* t = actor.get();
  if (!t) return {};
  return {Helpers::RevertInfo(this, t, "localPosition", Convert<engine::Vector3>::to(t->localPosition())),
          Helpers::RevertInfo(this, t, "localRotation", Convert<engine::Quaternion>::to(t->localRotation())),
          Helpers::RevertInfo(this, t, "localScale", Convert<engine::Vector3>::to(t->localScale()))};
}

}  // namespace VOvuvevuz
