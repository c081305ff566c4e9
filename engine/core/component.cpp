/*
 * Connects a component to its scene object and to the current world. Name, transform and activity
 * are read through the owner, while enable changes and routines are handed to the world. The owner
 * pointer starts null, so the accessors here also answer for a component that is not attached.
 */
#include "engine/core/component.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return sceneObject_ ? sceneObject_->transform() : nullptr; }

bool Component::isActiveAndEnabled() const {
  return alive() && enabled_ && sceneObject_ && sceneObject_->activeInHierarchy();
}

// Returns a reference, so the case without an owner needs a string that outlives the call.
const std::string& Component::name() const {
  static const std::string empty;
  return sceneObject_ ? sceneObject_->name() : empty;
}

void Component::setName(std::string name) {
  if (sceneObject_) sceneObject_->setName(std::move(name));
}

std::string Component::toString() const { return name() + " (" + typeName() + ")"; }

// The flag changes before the world is told, so code reached from there reads the new state.
// Setting the same value again notifies nobody.
void Component::setEnabledState(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (sceneObject_ && alive()) World::current().componentEnabledChanged(this);
}

void Component::destroyNow() { markDead(); }

RoutineHandle Component::StartRoutine(Routine routine, std::string name) {
  return World::current().startRoutine(this, std::move(routine), std::move(name));
}

void Component::StopRoutine(RoutineHandle handle) { World::current().stopRoutine(handle); }

void Component::StopRoutine(std::string_view name) { World::current().stopRoutines(this, name); }

void Component::StopAllRoutines() { World::current().stopAllRoutines(this); }

}  // namespace engine
