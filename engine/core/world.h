#pragma once
// The world: the scene tree, the frame loop, the clocks, frame routines and destruction.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/function_ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

// The scene that survives scene loads.
constexpr int kDontDestroyScene = -1;

struct Clock {
  float deltaTime = 0;            // game time of this frame (fixed step inside fixed updates)
  float unscaledDeltaTime = 0;
  float time = 0;                 // game time since start
  float unscaledTime = 0;
  double realtimeSinceStartup = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float fixedTime = 0;
  float maximumDeltaTime = 1.0f / 3.0f;  // one frame never runs more game time than this
  int captureFramerate = 0;       // > 0: every frame lasts exactly 1 / captureFramerate
  int frameCount = 0;
  bool inFixedStep = false;
};

// Hooks that engine modules (physics, tweens, rendering) add to the frame.
enum class FramePhase { FixedStep, Tweens, Render, Audio };

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that scene objects are created in; one exists at a time.
  static World& current();
  static World* currentOrNull();

  // One frame: fixed steps, starts, updates, routines, tweens, after-frame updates,
  // rendering, end-of-frame routines, deferred destruction.
  void step(float dt);
  int frameCount() const { return clock_.frameCount; }
  // True while a frame runs (for input edges: a press between frames belongs to the next one).
  bool inFrame() const { return inFrame_ > 0; }
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }

  int addPhaseHook(FramePhase phase, std::function<void()> hook);
  void removePhaseHook(int id);

  // Scene objects.
  SceneObject* createObject(std::string name, Transform* parent = nullptr);
  const std::vector<SceneObject*>& roots() const { return roots_; }
  int activeScene() const { return activeScene_; }
  // Moves the object's root to the scene that survives loads.
  void DontDestroyOnLoad(Object* object);
  // Destroys (immediately) every root not kept alive and starts a new active scene.
  void unloadScene();
  // Unloads, then runs `populate` to build the new scene's objects.
  void loadScene(const std::function<void()>& populate);

  // Lookups over active objects in tree order (roots in order, depth first).
  SceneObject* find(std::string_view nameOrPath) const;
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  Component* findObjectOfType(const SceneObject::ComponentTest& test, bool includeInactive = false) const;
  std::vector<Component*> findObjectsOfType(const SceneObject::ComponentTest& test,
                                            bool includeInactive = false) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    return static_cast<T*>(findObjectOfType([](const Component& c) { return dynamic_cast<const T*>(&c); },
                                            includeInactive));
  }
  // Visits every object, depth first in tree order; return false from `visit` to stop. The
  // visitor is called, never copied: a per-frame walk costs no allocation.
  void forEachObject(FunctionRef<bool(SceneObject&)> visit) const;

  // Destruction.
  void destroy(Object* object, float delay);
  void destroyImmediate(Object* object);
  // Frees what immediate destruction detached; runs at the end of each frame.
  void collectDestroyed();

  // Application events, delivered to every component.
  void sendApplicationPause(bool paused);
  void sendApplicationFocus(bool focused);
  void sendApplicationQuit();

  // Routines.
  RoutineHandle startRoutine(Component* owner, Routine routine, std::string name);
  void stopRoutine(RoutineHandle handle);
  void stopRoutines(const Component* owner, std::string_view name);
  void stopAllRoutines(const Component* owner);
  bool routineRunning(RoutineHandle handle) const;
  size_t routineCount() const;

  // Internal: lifecycle plumbing used by scene objects and components.
  void attachComponent(SceneObject* object, Component* component);
  void componentEnabledChanged(Component* component);
  void objectActivated(SceneObject* object);
  void objectDeactivated(SceneObject* object);
  void rootAdded(SceneObject* object);
  void rootRemoved(SceneObject* object);
  void setRootIndex(SceneObject* object, int index);

 private:
  struct ListEntry;
  struct RoutineEntry;
  struct DelayedDestroy {
    Ref<Object> object;
    float at;
  };
  struct Hook {
    int id;
    FramePhase phase;
    std::function<void()> fn;
    bool removed;
  };
  // Components that receive one frame event. `items` holds only runnable components
  // (a slot is nulled when one stops), so the pass touches nothing but the list and the call.
  struct EventList {
    int index;                        // into Component::slot_
    uint8_t bit;
    std::vector<Component*> items;    // sorted by execution order, then creation; null = gone
    std::vector<Component*> pending;  // became runnable since the last pass
    bool dirty = false;               // null slots to compact
  };

  void runFrame(float dt);
  void runStarts();
  template <void (Component::*Event)()>
  void runList(EventList& list);
  void mergePending(EventList& list);
  void compact(EventList& list);
  void reindex(EventList& list);
  void makeRunnable(Component* c);
  void makeNotRunnable(Component* c);
  void enableComponent(Component* c);
  void disableComponent(Component* c);
  void awakeComponent(Component* c);
  void runRoutines(bool endOfFrame);
  void resumeRoutine(size_t index);
  void compactRoutines();
  void finishRoutine(RoutineEntry& entry);
  void runHooks(FramePhase phase);
  void destroyObjectTree(SceneObject* object);
  static void collectTree(SceneObject* o, std::vector<SceneObject*>& tree);
  void destroyComponent(Component* component);
  void processDeferred();
  friend class BusyScope;

  Clock clock_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;
  int activeScene_ = 0;
  uint64_t nextSequence_ = 1;

  std::vector<Component*> startQueue_;
  EventList update_{0, kEventUpdate, {}, {}, false};
  EventList late_{1, kEventLateUpdate, {}, {}, false};
  EventList fixed_{2, kEventFixedUpdate, {}, {}, false};

  std::vector<RoutineEntry> routines_;
  uint64_t nextRoutineId_ = 1;
  bool routinesDirty_ = false;

  std::vector<std::unique_ptr<Hook>> hooks_;
  int hookDepth_ = 0;
  int nextHookId_ = 1;

  std::vector<Ref<Object>> deferred_;
  std::vector<DelayedDestroy> delayed_;
  std::vector<std::unique_ptr<Object>> graveyard_;
  std::vector<Component*> startScratch_;
  double fixedAccumulator_ = 0;
  int busy_ = 0;          // inside a frame or a callback: freeing waits for a safe point
  int routineDepth_ = 0;
  int inFrame_ = 0;
  World* previous_ = nullptr;
};

// Game clocks of the current world, as scripts see them.
namespace Time {
float deltaTime();
float unscaledDeltaTime();
float time();
float unscaledTime();
double realtimeSinceStartup();
float timeScale();
// Negative scales count as 0; NaN and more than 100 throw std::out_of_range.
void setTimeScale(float scale);
float fixedDeltaTime();
// Less than 0.0001 s, infinite or NaN throws std::out_of_range.
void setFixedDeltaTime(float dt);
int frameCount();
int captureFramerate();
void setCaptureFramerate(int fps);
}  // namespace Time

}  // namespace engine
