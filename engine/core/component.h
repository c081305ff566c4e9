#pragma once
// Components live on scene objects and receive the lifecycle events of the frame loop.
#include <memory>
#include <type_traits>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class SceneObject;
class Transform;
class World;

// Which per-frame events a component class handles; computed from its overrides.
enum FrameEvent : uint8_t {
  kEventUpdate = 1,
  kEventLateUpdate = 2,
  kEventFixedUpdate = 4,
};

class Component : public Object {
 public:
  Component();
  ~Component() override;

  SceneObject* sceneObject() const { return sceneObject_; }
  Transform* transform() const;

  // Behaviours can be switched off; other components are always enabled.
  bool enabled() const { return enabled_; }
  // Enabled, on an object active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  int executionOrder() const { return executionOrder_; }
  uint64_t creationSequence() const { return sequence_; }
  uint8_t frameEvents() const { return events_; }

  std::string toString() const override;
  const std::string& name() const override;
  void setName(std::string name) override;

  // Frame routines run on this component: they stop when it is destroyed or its object is
  // deactivated. The routine runs up to its first wait before StartRoutine returns.
  RoutineHandle StartRoutine(Routine routine, std::string name = {});
  void StopRoutine(RoutineHandle handle);
  void StopRoutine(std::string_view name);  // every routine started under that name
  void StopAllRoutines();

  // Runs as soon as the component is on its object, before awake: a component that needs a
  // companion on its object (a UI rect) adds it here, before a content file makes the children.
  virtual void onAdded() {}
  // Lifecycle, called only by the world (public so that event overrides can be detected).
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void fixedUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onApplicationPause(bool paused) {}
  virtual void onApplicationFocus(bool focused) {}
  virtual void onApplicationQuit() {}

 protected:
  void setEnabledState(bool enabled);
  void destroyNow() override;

 private:
  friend class SceneObject;
  friend class World;
  template <class T>
  friend std::unique_ptr<T> makeComponent();

  SceneObject* sceneObject_ = nullptr;
  uint64_t sequence_ = 0;
  int executionOrder_ = 0;
  uint8_t events_ = 0;
  uint8_t listed_ = 0;    // lists that hold an entry for this component (in items or pending)
  int32_t slot_[3] = {-1, -1, -1};  // index in each list's items, -1 while pending
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable delivered and not yet matched by onDisable
  bool startQueued_ = false;
  bool runnable_ = false;  // started and active and enabled: receives frame events
};

class Behaviour : public Component {
 public:
  void setEnabled(bool enabled) { setEnabledState(enabled); }
};

namespace detail {
template <class T>
constexpr uint8_t frameEventsOf() {
  uint8_t mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) mask |= kEventUpdate;
  if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) mask |= kEventLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) mask |= kEventFixedUpdate;
  return mask;
}

template <class T>
concept HasExecutionOrder = requires { { T::kExecutionOrder } -> std::convertible_to<int>; };

template <class T>
constexpr int executionOrderOf() {
  if constexpr (HasExecutionOrder<T>) {
    return T::kExecutionOrder;
  } else {
    return 0;
  }
}
}  // namespace detail

// Creates a component of type T with its class traits (frame events, execution order) filled in.
// A class sets `static constexpr int kExecutionOrder` to run before (lower) or after others.
template <class T>
std::unique_ptr<T> makeComponent() {
  static_assert(std::is_base_of_v<Component, T>);
  auto component = std::make_unique<T>();
  component->events_ = detail::frameEventsOf<T>();
  component->executionOrder_ = detail::executionOrderOf<T>();
  return component;
}

}  // namespace engine
