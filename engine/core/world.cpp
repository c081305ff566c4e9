#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scratch.h"

namespace engine {

namespace {
// The most recently constructed world still alive; previous_ links back to the one before, so
// worlds must be destroyed in reverse order of construction.
World* g_current = nullptr;

// Equal execution orders fall back to the creation sequence, so the call order does not depend on
// how the sort treats ties.
bool byOrder(const Component* a, const Component* b) {
  if (a->executionOrder() != b->executionOrder()) return a->executionOrder() < b->executionOrder();
  return a->creationSequence() < b->creationSequence();
}
}  // namespace

// A throwing handler is logged and the frame goes on, as for any failing component.
template <class Fn>
void guarded(Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::exception(e.what());
  } catch (...) {
    // Catches thrown values that are not std::exception, which would otherwise unwind through the
    // frame and skip its remaining phases.
    Log::exception("unknown exception in a component handler");
  }
}

struct World::RoutineEntry {
  uint64_t id = 0;
  Routine::Handle handle;
  Component* owner = nullptr;  // routines die with their owner, so this never dangles
  std::string name;
  // Frame in which the routine last ran; the normal pass resumes it only in a later one.
  int waitFrame = 0;
  bool running = false;
  // Set when a routine is stopped from inside its own call; resumeRoutine acts on it once the body
  // has suspended.
  bool stopRequested = false;
  // The coroutine frame is gone, but the entry stays until compactRoutines so that indices into
  // the vector hold.
  bool done = false;
};

// Marks the world as inside a callback: immediate destruction then only detaches, and
// memory is freed at the next safe point.
class BusyScope {
 public:
  explicit BusyScope(int& depth) : depth_(depth) { ++depth_; }
  ~BusyScope() { --depth_; }

 private:
  // A depth rather than a flag, because callbacks nest: an inner scope that closes must not make
  // freeing possible for the outer one.
  int& depth_;
};

World::World() {
  previous_ = g_current;
  g_current = this;
}

World::~World() {
  // Everything dies: scene objects get their disable and destroy callbacks.
  std::vector<SceneObject*> roots = roots_;
  // Walks a copy because each destroyed root takes itself out of roots_. g_current still points
  // here, so handlers that ask for the current world get this one.
  for (SceneObject* root : roots) destroyImmediate(root);
  for (auto& r : routines_) {
    if (r.handle) r.handle.destroy();
  }
  routines_.clear();
  collectDestroyed();
  objects_.clear();
  g_current = previous_;
}

World& World::current() {
  if (!g_current) {
    // A process always has a world to create objects in.
    static World fallback;
    // The constructor has already set g_current to the fallback, so later calls return it from the
    // last line.
    return fallback;
  }
  return *g_current;
}

World* World::currentOrNull() { return g_current; }

// ---- frame ----

void World::step(float dt) {
  runFrame(dt);
  // Must follow runFrame: its BusyScope has closed by then, and collectDestroyed would return
  // without freeing inside it.
  collectDestroyed();
}

void World::runFrame(float dt) {
  BusyScope busy(busy_);
  BusyScope frame(inFrame_);
  if (dt < 0) dt = 0;
  float unscaled = clock_.captureFramerate > 0 ? 1.0f / static_cast<float>(clock_.captureFramerate) : dt;
  clock_.realtimeSinceStartup += dt;
  clock_.frameCount++;
  clock_.unscaledDeltaTime = unscaled;
  clock_.unscaledTime += unscaled;
  float scaled = std::min(unscaled, clock_.maximumDeltaTime) * clock_.timeScale;
  clock_.deltaTime = scaled;
  clock_.time += scaled;

  // 1. fixed steps
  if (clock_.fixedDeltaTime > 0) {
    fixedAccumulator_ += scaled;
    const double step = clock_.fixedDeltaTime;
    while (fixedAccumulator_ + 1e-7 >= step) {
      fixedAccumulator_ -= step;
      clock_.inFixedStep = true;
      clock_.deltaTime = clock_.fixedDeltaTime;
      clock_.fixedTime += clock_.fixedDeltaTime;
      runHooks(FramePhase::FixedStep);
      runList<&Component::fixedUpdate>(fixed_);
      clock_.inFixedStep = false;
      clock_.deltaTime = scaled;
    }
  }
  // 2. starts, 3. per-frame updates, 4. routines, 5. tweens, 6. after-frame updates
  runStarts();
  runList<&Component::update>(update_);
  runRoutines(false);
  runHooks(FramePhase::Tweens);
  runList<&Component::lateUpdate>(late_);
  // 7. rendering, 8. end-of-frame routines, 9. deferred destruction
  runHooks(FramePhase::Render);
  runHooks(FramePhase::Audio);
  runRoutines(true);
  processDeferred();
  compactRoutines();
}

int World::addPhaseHook(FramePhase phase, std::function<void()> hook) {
  int id = nextHookId_++;
  hooks_.push_back(std::make_unique<Hook>(Hook{id, phase, std::move(hook), false}));
  return id;
}

void World::removePhaseHook(int id) {
  for (auto& h : hooks_) {
    if (h->id == id) h->removed = true;
  }
  // A hook that is running stays alive until its pass is over.
  if (hookDepth_ == 0) std::erase_if(hooks_, [](const auto& h) { return h->removed; });
}

void World::runHooks(FramePhase phase) {
  // Called in place, not copied (a copy of a large capture would allocate every frame); hooks
  // are held by pointer, so one added meanwhile does not move the one that is running.
  ++hookDepth_;
  for (size_t i = 0; i < hooks_.size(); ++i) {
    Hook* h = hooks_[i].get();
    if (h->phase == phase && !h->removed && h->fn) h->fn();
  }
  if (--hookDepth_ == 0) std::erase_if(hooks_, [](const auto& h) { return h->removed; });
}

void World::runStarts() {
  // Components made by a start handler start in the same pass.
  while (!startQueue_.empty()) {
    // Swapping gives the loop a list that handlers cannot grow; what they enable goes to the
    // emptied startQueue_ and is taken by the next round.
    startScratch_.swap(startQueue_);
    for (size_t i = 0; i < startScratch_.size(); ++i) {
      Component* c = startScratch_[i];
      c->startQueued_ = false;
      // A component disabled before its start is dropped here. Its startQueued_ flag is already
      // cleared, so enabling it again queues it again.
      if (!c->alive() || c->started_ || !c->enabledCalled_) continue;
      c->started_ = true;
      guarded([c] { c->start(); });
      // The start handler may have disabled or destroyed its own component, which must then not
      // enter the event lists.
      if (c->alive() && c->enabledCalled_) makeRunnable(c);
    }
    startScratch_.clear();
  }
}

template <void (Component::*Event)()>
void World::runList(EventList& list) {
  mergePending(list);
  // Entries added while iterating go to `pending`, so `items` never reallocates here.
  const size_t n = list.items.size();
  Component* const* items = list.items.data();
  for (size_t i = 0; i < n; ++i) {
    // A slot becomes null when an earlier handler in this pass stops that component, so it is
    // skipped at once.
    if (Component* c = items[i]) guarded([c] { (c->*Event)(); });
  }
  if (list.dirty) compact(list);
}

void World::mergePending(EventList& list) {
  if (list.pending.empty()) return;
  const uint8_t bit = list.bit;
  std::erase_if(list.pending, [bit](Component* c) {
    if (c->runnable_ && c->alive()) return false;
    c->listed_ &= static_cast<uint8_t>(~bit);
    return true;
  });
  std::sort(list.pending.begin(), list.pending.end(), byOrder);
  if (list.dirty) compact(list);
  // Merged into a buffer kept between frames (std::inplace_merge would allocate one each time).
  ScratchVector<Component*> merged;
  merged->reserve(list.items.size() + list.pending.size());
  std::merge(list.items.begin(), list.items.end(), list.pending.begin(), list.pending.end(),
             std::back_inserter(*merged), byOrder);
  list.items.swap(*merged);
  list.pending.clear();
  reindex(list);
}

void World::compact(EventList& list) {
  std::erase(list.items, nullptr);
  const uint8_t bit = list.bit;
  // Dead components must leave pending too, because collectDestroyed frees them right after
  // compacting and the raw pointers would dangle.
  std::erase_if(list.pending, [bit](Component* c) {
    if (c->alive()) return false;
    c->listed_ &= static_cast<uint8_t>(~bit);
    return true;
  });
  list.dirty = false;
  reindex(list);
}

// Writes each component's position back into slot_, which lets makeNotRunnable find it without a
// search. Items must hold no nulls here.
void World::reindex(EventList& list) {
  for (size_t i = 0; i < list.items.size(); ++i) list.items[i]->slot_[list.index] = static_cast<int32_t>(i);
}

void World::makeRunnable(Component* c) {
  c->runnable_ = true;
  for (EventList* list : {&update_, &late_, &fixed_}) {
    // Skips events the component does not take, and lists that already hold it, so no list has it
    // twice.
    if (!(c->events_ & list->bit) || (c->listed_ & list->bit)) continue;
    c->listed_ |= list->bit;
    // A slot of -1 means waiting in pending, with no position in items yet.
    c->slot_[list->index] = -1;
    list->pending.push_back(c);
  }
}

void World::makeNotRunnable(Component* c) {
  c->runnable_ = false;
  for (EventList* list : {&update_, &late_, &fixed_}) {
    if (!(c->listed_ & list->bit)) continue;
    int32_t slot = c->slot_[list->index];
    // The listed bit stays set here, so a component stopped and restarted before the merge keeps
    // its single pending entry.
    if (slot < 0) continue;  // pending: dropped at the next merge
    // Nulled rather than erased, because runList may be iterating over this array and the other
    // components' slots must stay right.
    list->items[static_cast<size_t>(slot)] = nullptr;
    c->slot_[list->index] = -1;
    c->listed_ &= static_cast<uint8_t>(~list->bit);
    list->dirty = true;
  }
}

// ---- lifecycle ----

void World::awakeComponent(Component* c) {
  if (c->awoken_ || !c->alive()) return;
  // Set before the call, so the awake handler runs at most once even if it throws or leads back
  // here.
  c->awoken_ = true;
  BusyScope busy(busy_);
  guarded([c] { c->awake(); });
}

void World::enableComponent(Component* c) {
  if (c->enabledCalled_ || !c->alive()) return;
  c->enabledCalled_ = true;
  BusyScope busy(busy_);
  guarded([c] { c->onEnable(); });
  // The enable handler may have disabled or destroyed the component, so its state is checked again
  // before it is queued.
  if (!c->alive() || !c->enabledCalled_) return;
  if (!c->started_) {
    if (!c->startQueued_) {
      c->startQueued_ = true;
      startQueue_.push_back(c);
    }
  } else {
    // The start handler runs once per component; one that is enabled again goes straight back to
    // its event lists.
    makeRunnable(c);
  }
}

void World::disableComponent(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  // Leaves the event lists before the handler runs, so it gets no further frame events even if
  // onDisable throws.
  makeNotRunnable(c);
  BusyScope busy(busy_);
  guarded([c] { c->onDisable(); });
}

void World::attachComponent(SceneObject* object, Component* c) {
  c->sceneObject_ = object;
  c->sequence_ = nextSequence_++;
  c->onAdded();
  if (!c->alive() || !object->activeInHierarchy()) return;
  awakeComponent(c);
  if (c->alive() && c->enabled_ && object->activeInHierarchy()) enableComponent(c);
}

void World::componentEnabledChanged(Component* c) {
  if (!c->sceneObject_ || !c->sceneObject_->activeInHierarchy()) return;
  if (c->enabled_) {
    enableComponent(c);
  } else {
    // Disabling a component leaves its routines running; deactivating its object, in
    // objectDeactivated, stops them.
    disableComponent(c);
  }
}

void World::objectActivated(SceneObject* object) {
  // By index: a handler may add components.
  for (size_t i = 0; i < object->components_.size(); ++i) {
    Component* c = object->components_[i].get();
    awakeComponent(c);
    // An awake handler may deactivate the object again, and then the remaining components must not
    // be woken or enabled.
    if (!object->activeInHierarchy()) return;
    if (c->alive() && c->enabled_) enableComponent(c);
  }
}

void World::objectDeactivated(SceneObject* object) {
  for (size_t i = 0; i < object->components_.size(); ++i) {
    Component* c = object->components_[i].get();
    stopAllRoutines(c);
    disableComponent(c);
  }
}

// ---- objects and scenes ----

SceneObject* World::createObject(std::string name, Transform* parent) {
  auto object = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
  SceneObject* raw = object.get();
  // Position in objects_, kept current so that destroyObjectTree can remove the object without
  // searching.
  raw->worldIndex_ = objects_.size();
  objects_.push_back(std::move(object));
  raw->replaceTransform(makeComponent<Transform>());
  raw->transform_->sequence_ = nextSequence_++;
  // The lifecycle flags are set by hand, so the transform never gets awake, enable or start calls
  // and never enters the start queue.
  raw->transform_->awoken_ = true;
  raw->transform_->enabledCalled_ = true;
  raw->transform_->started_ = true;
  raw->scene_ = activeScene_;
  // Every object begins as a root, and a given parent is applied afterwards through SetParent.
  rootAdded(raw);
  if (parent) raw->transform_->SetParent(parent, false);
  return raw;
}

void World::rootAdded(SceneObject* object) { roots_.push_back(object); }

void World::rootRemoved(SceneObject* object) { std::erase(roots_, object); }

void World::setRootIndex(SceneObject* object, int index) {
  std::erase(roots_, object);
  // Clamped after the erase, against the shorter list: with three roots, index 10 becomes 2, which
  // is the end.
  size_t to = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(roots_.size())));
  roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(to), object);
}

void World::DontDestroyOnLoad(Object* object) {
  SceneObject* so = dynamic_cast<SceneObject*>(object);
  if (!so) {
    if (auto* c = dynamic_cast<Component*>(object)) so = c->sceneObject();
  }
  if (!so || !so->alive()) return;
  // Only the root is marked, because unloadScene looks at roots alone; the rest of the tree
  // survives with it.
  so->transform()->root()->sceneObject()->scene_ = kDontDestroyScene;
}

void World::unloadScene() {
  std::vector<SceneObject*> roots = roots_;
  for (SceneObject* root : roots) {
    if (root->alive() && root->scene_ != kDontDestroyScene) destroyImmediate(root);
  }
  // Objects created from here on are stamped with the new scene number.
  activeScene_++;
}

void World::loadScene(const std::function<void()>& populate) {
  unloadScene();
  if (populate) populate();
}

// ---- lookups ----

namespace {
bool visitTree(SceneObject* o, FunctionRef<bool(SceneObject&)> visit) {
  if (!visit(*o)) return false;
  for (size_t i = 0; i < o->transform()->children().size(); ++i) {
    if (!visitTree(o->transform()->children()[i]->sceneObject(), visit)) return false;
  }
  return true;
}
}  // namespace

void World::forEachObject(FunctionRef<bool(SceneObject&)> visit) const {
  for (size_t i = 0; i < roots_.size(); ++i) {
    if (!visitTree(roots_[i], visit)) return;
  }
}

SceneObject* World::find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    std::string_view path = nameOrPath;
    // A leading slash limits the search to roots: "/A" finds only a root named A, while "A"
    // matches at any depth.
    if (path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Roots may share a name, so when the rest of the path fails under one, the next root of that
    // name is tried.
    for (SceneObject* root : roots_) {
      if (root->name() != rootName || !root->activeInHierarchy()) continue;
      if (rest.empty()) return root;
      Transform* t = root->transform()->Find(rest);
      if (t && t->sceneObject()->activeInHierarchy()) return t->sceneObject();
    }
    return nullptr;
  }
  SceneObject* found = nullptr;
  forEachObject([&](SceneObject& o) {
    if (o.activeInHierarchy() && o.name() == nameOrPath) {
      found = &o;
      return false;
    }
    return true;
  });
  return found;
}

SceneObject* World::findWithTag(std::string_view tag) const {
  SceneObject* found = nullptr;
  forEachObject([&](SceneObject& o) {
    if (o.activeInHierarchy() && o.compareTag(tag)) {
      found = &o;
      return false;
    }
    return true;
  });
  return found;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  forEachObject([&](SceneObject& o) {
    if (o.activeInHierarchy() && o.compareTag(tag)) out.push_back(&o);
    return true;
  });
  return out;
}

Component* World::findObjectOfType(const SceneObject::ComponentTest& test, bool includeInactive) const {
  Component* found = nullptr;
  forEachObject([&](SceneObject& o) {
    if (!includeInactive && !o.activeInHierarchy()) return true;
    for (const auto& c : o.components()) {
      // includeInactive lifts both tests, so it also returns disabled components on active
      // objects.
      if (c->alive() && (includeInactive || c->enabled()) && test(*c)) {
        found = c.get();
        return false;
      }
    }
    return true;
  });
  return found;
}

std::vector<Component*> World::findObjectsOfType(const SceneObject::ComponentTest& test, bool includeInactive) const {
  std::vector<Component*> out;
  forEachObject([&](SceneObject& o) {
    if (!includeInactive && !o.activeInHierarchy()) return true;
    for (const auto& c : o.components()) {
      if (c->alive() && (includeInactive || c->enabled()) && test(*c)) out.push_back(c.get());
    }
    return true;
  });
  return out;
}

// ---- destruction ----

void World::destroy(Object* object, float delay) {
  if (!object || !object->alive()) return;
  if (delay > 0) {
    // Due times are in game time: a delay of 2 asked for at time 10 is met in the first frame
    // whose time reaches 12, and a time scale of 0 holds it back.
    delayed_.push_back({Ref<Object>(object), clock_.time + delay});
    return;
  }
  // Keeps an object from being queued twice. The delayed branch does not set the flag, so an
  // object with a delay can still be destroyed sooner.
  if (object->destroyPending_) return;
  object->destroyPending_ = true;
  deferred_.emplace_back(object);
}

void World::processDeferred() {
  for (size_t i = 0; i < delayed_.size();) {
    if (clock_.time >= delayed_[i].at) {
      // Due entries join deferred_ before the second loop, so they die in this frame.
      if (Object* o = delayed_[i].object.get()) destroy(o, 0);
      delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // Destroy handlers may destroy more; those die in this pass too.
  for (size_t i = 0; i < deferred_.size(); ++i) {
    if (Object* o = deferred_[i].get()) destroyImmediate(o);
  }
  deferred_.clear();
}

void World::destroyImmediate(Object* object) {
  if (!object || !object->alive() || object->dying_) return;
  if (auto* so = dynamic_cast<SceneObject*>(object)) {
    destroyObjectTree(so);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    // A scene object needs its transform, for tree walks among other things, so it goes only with
    // the whole object.
    if (dynamic_cast<Transform*>(c) && c->sceneObject()) {
      Log::error("Destroying the transform component is not permitted. Destroy the scene object instead.");
      return;
    }
    destroyComponent(c);
  } else {
    object->dying_ = true;
    object->destroyNow();
  }
  // Outside any callback the memory is freed at once, so the caller's pointer is invalid after
  // this; otherwise it waits in the graveyard.
  if (busy_ == 0) collectDestroyed();
}

void World::destroyComponent(Component* c) {
  if (c->dying_) return;
  // Set before the handlers run, so a handler that destroys the same component again returns
  // early.
  c->dying_ = true;
  {
    BusyScope busy(busy_);
    disableComponent(c);
    stopAllRoutines(c);
    // A component that was never awoken gets no destroy handler.
    if (c->awoken_) guarded([c] { c->onDestroy(); });
  }
  c->destroyNow();
  // A handler may have enabled the component again, since enableComponent tests alive() and not
  // dying_; this takes it out of the lists once more.
  makeNotRunnable(c);
  SceneObject* object = c->sceneObject();
  auto& list = object->components_;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == c) {
      // Ownership moves to the graveyard, so the memory outlives handlers of this component that
      // are still on the call stack.
      graveyard_.push_back(std::move(list[i]));
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
}

void World::collectTree(SceneObject* o, std::vector<SceneObject*>& tree) {
  if (o->dying_) return;
  o->dying_ = true;
  tree.push_back(o);
  for (Transform* child : o->transform()->children()) collectTree(child->sceneObject(), tree);
}

void World::destroyObjectTree(SceneObject* root) {
  // Destroy handlers may destroy other trees: each pass has a list of its own.
  ScratchVector<SceneObject*> dying;
  std::vector<SceneObject*>& tree = *dying;
  collectTree(root, tree);
  {
    BusyScope busy(busy_);
    for (SceneObject* o : tree) {
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        stopAllRoutines(c);
        disableComponent(c);
      }
    }
    for (SceneObject* o : tree) {
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (!c->dying_) {
          c->dying_ = true;
          if (c->awoken_) guarded([c] { c->onDestroy(); });
        }
      }
    }
  }
  // Detach from the tree, then mark everything dead.
  Transform* t = root->transform();
  if (t->parent_) {
    std::erase(t->parent_->children_, t);
    t->parent_ = nullptr;
  } else {
    rootRemoved(root);
  }
  for (SceneObject* o : tree) {
    for (auto& c : o->components_) {
      c->destroyNow();
      makeNotRunnable(c.get());
    }
    o->destroyNow();
    size_t index = o->worldIndex_;
    std::unique_ptr<SceneObject> owned = std::move(objects_[index]);
    if (index + 1 != objects_.size()) {
      objects_[index] = std::move(objects_.back());
      objects_[index]->worldIndex_ = index;
    }
    objects_.pop_back();
    graveyard_.push_back(std::move(owned));
  }
}

void World::collectDestroyed() {
  if (graveyard_.empty() || busy_ > 0) return;
  compact(update_);
  compact(late_);
  compact(fixed_);
  std::erase_if(startQueue_, [](Component* c) { return !c->alive(); });
  // Freeing may run destructors that destroy more; loop until quiet.
  // The lists trade buffers, so that neither allocates again once grown.
  while (!graveyard_.empty()) {
    ScratchVector<std::unique_ptr<Object>> dead;
    dead->swap(graveyard_);
    dead->clear();
  }
}

// ---- application events ----

namespace {
template <class Fn>
void forEachActiveComponent(const World& world, Fn&& fn) {
  // Targets are gathered before any call, since handlers may change the tree. One destroyed
  // meanwhile is skipped; one merely disabled still gets its call.
  std::vector<Ref<Component>> targets;
  world.forEachObject([&](SceneObject& o) {
    if (!o.activeInHierarchy()) return true;
    for (const auto& c : o.components()) {
      if (c->isActiveAndEnabled()) targets.emplace_back(c.get());
    }
    return true;
  });
  for (auto& ref : targets) {
    if (Component* c = ref.get()) fn(c);
  }
}
}  // namespace

void World::sendApplicationPause(bool paused) {
  BusyScope busy(busy_);
  forEachActiveComponent(*this, [paused](Component* c) { guarded([&] { c->onApplicationPause(paused); }); });
}

void World::sendApplicationFocus(bool focused) {
  BusyScope busy(busy_);
  forEachActiveComponent(*this, [focused](Component* c) { guarded([&] { c->onApplicationFocus(focused); }); });
}

void World::sendApplicationQuit() {
  {
    BusyScope busy(busy_);
    forEachActiveComponent(*this, [](Component* c) { guarded([c] { c->onApplicationQuit(); }); });
  }
  // Follows the inner block because collectDestroyed does nothing while the scope is open.
  collectDestroyed();
}

// ---- routines ----

RoutineHandle World::startRoutine(Component* owner, Routine routine, std::string name) {
  // The handle is owned here from now on, so the refusal below must destroy it or the coroutine
  // frame leaks.
  Routine::Handle h = routine.release();
  if (!h) return {};
  if (!owner || !owner->alive() || !owner->sceneObject() || !owner->sceneObject()->activeInHierarchy()) {
    Log::error("Coroutine couldn't be started because the scene object '" + (owner ? owner->name() : std::string()) +
               "' is inactive!");
    h.destroy();
    return {};
  }
  RoutineEntry entry;
  entry.id = nextRoutineId_++;
  entry.handle = h;
  entry.owner = owner;
  entry.name = std::move(name);
  routines_.push_back(std::move(entry));
  uint64_t id = routines_.back().id;
  // Runs the body at once up to its first wait. The entry is already stored, so the body can stop
  // itself through its owner.
  resumeRoutine(routines_.size() - 1);
  return RoutineHandle{id};
}

void World::resumeRoutine(size_t index) {
  Routine::Handle h = routines_[index].handle;
  routines_[index].running = true;
  // While this is above zero compactRoutines erases nothing, so the index stays valid even if the
  // body runs a nested frame.
  routineDepth_++;
  {
    BusyScope busy(busy_);
    h.resume();
  }
  routineDepth_--;
  RoutineEntry& e = routines_[index];  // the vector may have grown while it ran
  e.running = false;
  // A routine started during the updates of frame 7 gets 7 here, so the routine pass of that frame
  // skips it and a next-frame wait ends in frame 8.
  e.waitFrame = clock_.frameCount;
  if (h.done() || e.stopRequested) finishRoutine(e);
}

void World::finishRoutine(RoutineEntry& e) {
  if (e.done) return;
  if (e.running) {
    // A coroutine may be destroyed only while suspended, so one that stops itself is marked and
    // finished after it returns control.
    e.stopRequested = true;
    return;
  }
  e.done = true;
  if (e.handle) {
    Routine::Handle h = e.handle;
    // Cleared before destroying, because destructors of the coroutine's locals may come back into
    // the world; the entry must already look finished.
    e.handle = {};
    h.destroy();
  }
}

bool World::routineRunning(RoutineHandle handle) const {
  for (const auto& r : routines_) {
    if (r.id == handle.id) return !r.done;
  }
  // Ids are not reused, so an unknown one belongs to a finished, erased routine or was never
  // issued.
  return false;
}

size_t World::routineCount() const {
  size_t n = 0;
  for (const auto& r : routines_) n += !r.done;
  return n;
}

void World::runRoutines(bool endOfFrame) {
  const size_t n = routines_.size();  // routines started in this pass already ran to their first wait
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = routines_[i];
    if (e.done || e.running) continue;
    const WaitState& w = e.handle.promise().wait;
    bool ready = false;
    if (endOfFrame) {
      // The frame test does not apply: a routine that begins this wait during the updates is
      // resumed at the end of the same frame.
      ready = w.kind == WaitKind::EndOfFrame;
    } else if (clock_.frameCount > e.waitFrame) {
      switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame: ready = true; break;
        case WaitKind::GameSeconds: ready = clock_.time >= w.until; break;
        case WaitKind::RealSeconds: ready = clock_.realtimeSinceStartup >= w.until; break;
        case WaitKind::Until: ready = !w.condition || w.condition(); break;
        // If the awaited routine finishes earlier in this pass, the waiter goes on in the same
        // frame; if it sits later in the vector, one frame later.
        case WaitKind::Routine: ready = !routineRunning(RoutineHandle{w.routine}); break;
        case WaitKind::EndOfFrame: break;
      }
    }
    if (ready) resumeRoutine(i);
  }
}

void World::compactRoutines() {
  if (routineDepth_ == 0) std::erase_if(routines_, [](const RoutineEntry& r) { return r.done; });
}

void World::stopRoutine(RoutineHandle handle) {
  for (auto& r : routines_) {
    if (r.id == handle.id) finishRoutine(r);
  }
}

void World::stopRoutines(const Component* owner, std::string_view name) {
  for (auto& r : routines_) {
    if (r.owner == owner && r.name == name) finishRoutine(r);
  }
}

void World::stopAllRoutines(const Component* owner) {
  for (auto& r : routines_) {
    if (r.owner == owner) finishRoutine(r);
  }
}

// ---- clocks ----

namespace Time {
float deltaTime() { return World::current().clock().deltaTime; }
float unscaledDeltaTime() { return World::current().clock().unscaledDeltaTime; }
float time() { return World::current().clock().inFixedStep ? World::current().clock().fixedTime : World::current().clock().time; }
float unscaledTime() { return World::current().clock().unscaledTime; }
double realtimeSinceStartup() { return World::current().clock().realtimeSinceStartup; }
float timeScale() { return World::current().clock().timeScale; }
// Both limits keep a frame finite: a huge or infinite scale, or a tiny fixed step, would make the
// fixed-step loop run without end. A refused value changes nothing.
void setTimeScale(float scale) {
  if (std::isnan(scale) || scale > 100) {
    throw std::out_of_range("timeScale must be from 0 to 100, got " + std::to_string(scale));
  }
  World::current().clock().timeScale = scale < 0 ? 0 : scale;
}
float fixedDeltaTime() { return World::current().clock().fixedDeltaTime; }
void setFixedDeltaTime(float dt) {
  if (!(dt >= 0.0001f) || std::isinf(dt)) {
    throw std::out_of_range("fixedDeltaTime must be at least 0.0001 seconds, got " + std::to_string(dt));
  }
  World::current().clock().fixedDeltaTime = dt;
}
int frameCount() { return World::current().clock().frameCount; }
int captureFramerate() { return World::current().clock().captureFramerate; }
void setCaptureFramerate(int fps) { World::current().clock().captureFramerate = fps < 0 ? 0 : fps; }
}  // namespace Time

}  // namespace engine
