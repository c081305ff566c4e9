#pragma once
// The cutscene timeline: track groups hold tracks, tracks hold items, all found by walking the
// scene tree. Tracks call their items by the boundary rules in timeline.cpp.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/meta/class.h"
#include "engine/meta/value.h"

namespace VOvuvevuz {

using ClassList = std::vector<const engine::meta::Class*>;

enum class CutsceneState : int32_t { Inactive = 0, Playing = 1, PreviewPlaying = 2, Scrubbing = 3, Paused = 4 };
// The values work as bits: Runtime is 1, EditMode is 2 and RuntimeAndEdit is 1 | 2 = 3. A further
// mode needs a new bit to keep such tests valid.
enum class PlaybackMode : int32_t { Disabled = 0, Runtime = 1, EditMode = 2, RuntimeAndEdit = 3 };
enum class RevertMode : int32_t { Revert = 0, Finalize = 1 };
enum class CutsceneItemGenre : int32_t {
  ActorItem = 0, AudioClipItem = 1, CameraShot = 2, CurveClipItem = 3, GlobalItem = 4,
  MecanimItem = 5, MultiActorCurveClipItem = 6, TransformItem = 7, ComponentItem = 8
};
enum class TimelineTrackGenre : int32_t { GlobalTrack = 0, ActorTrack = 1, MultiActorTrack = 2, CharacterTrack = 3, ShotTrack = 4 };
enum class StartMethod : int32_t { OnStart = 0, OnTrigger = 1, None = 2 };
// None is 5 and not 0, so a zeroed value reads as Color; set None explicitly where no type is
// meant.
enum class PropertyTypeInfo : int32_t {
  Color = 0, Double = 1, Float = 2, Int = 3, Long = 4, None = 5, Quaternion = 6, Vector2 = 7, Vector3 = 8, Vector4 = 9
};

// The declarations below use these classes by pointer before, or without, their definitions, so
// naming them is enough and cutscene.h need not be included here.
class Cutscene;
class TimelineTrack;
class TrackGroup;
class ActorTrackGroup;
namespace Helpers { class RevertInfo; }

// Tracks and groups implement this; each keeps a canOptimize switch, a hasBeenOptimized flag and a
// cache vector next to it.
class IOptimizable {
 public:
  virtual ~IOptimizable() = default;
  virtual void Optimize() = 0;
};
class IBakeable {
 public:
  virtual ~IBakeable() = default;
  virtual void Bake() = 0;
};
// Has no calls of its own; it marks a track type, and the virtual destructor lets a dynamic_cast
// test for it.
class IActorTrack {
 public:
  virtual ~IActorTrack() = default;
};
class IMultiActorTrack {
 public:
  virtual ~IMultiActorTrack() = default;
  // The list stays the property of the track or its group, so the caller must not delete it.
  virtual std::vector<engine::Ref<engine::Transform>>* Actors() = 0;
};
// Maps a group class to its track classes and a track class to its item classes. The results are
// references, so an implementer must return lists that outlive the call, not locals.
class IDirectorClass {
 public:
  virtual ~IDirectorClass() = default;
  virtual const ClassList& GetAllowedTrackTypes(const engine::meta::Class* groupClass) = 0;
  virtual const ClassList& GetAllowedItemTypes(const engine::meta::Class* trackClass) = 0;
};

// ---- items ----

// An item's firetime: a float that counts writes to any firetime, so that an optimized track can
// keep its items' firetimes packed together and still see every change made after it packed them.
class FiretimeValue {
 public:
  constexpr FiretimeValue(float value = 0) noexcept : value_(value) {}
  FiretimeValue(const FiretimeValue& other) noexcept : value_(other.value_) {}
  FiretimeValue& operator=(const FiretimeValue& other) noexcept { return *this = other.value_; }
  FiretimeValue& operator=(float value) noexcept {
    value_ = value;
    writes_.fetch_add(1, std::memory_order_relaxed);
    return *this;
  }
  FiretimeValue& operator+=(float d) noexcept { return *this = value_ + d; }
  FiretimeValue& operator-=(float d) noexcept { return *this = value_ - d; }
  operator float() const noexcept { return value_; }
  // Writes to any firetime so far.
  static uint64_t writes() noexcept { return writes_.load(std::memory_order_relaxed); }

 private:
  float value_;
  static inline std::atomic<uint64_t> writes_{0};
};

class TimelineItem : public engine::Behaviour {
 public:
  FiretimeValue firetime = 0;
  engine::Color custemColor = engine::Color(1, 1, 1, 1);
  std::string des;

  float Firetime() const { return firetime; }
  // Keeps start times at or above 0: setFiretime(-2) stores 0. Writing the public field directly
  // skips this clamp.
  void setFiretime(float value) { firetime = value < 0 ? 0 : value; }
  engine::Color CustemColor() const { return custemColor; }

  virtual void Initialize() {}
  virtual void Stop() {}
  virtual void SetDefaults() {}
  virtual void EditorPreUpdate() {}

  TimelineTrack* GetTimelineTrack() const;
  Cutscene* GetCutscene() const;
};

class VOvuvevuzGlobalEvent : public TimelineItem {
 public:
  virtual void Trigger() = 0;
  virtual void Reverse() {}
};

// The using lines keep the Initialize and Stop without arguments callable on this type. Without
// them the overloads that take an actor would hide the base versions by C++ name lookup.
class VOvuvevuzActorEvent : public TimelineItem {
 public:
  using TimelineItem::Initialize;
  using TimelineItem::Stop;
  virtual void Trigger(engine::SceneObject* actor) = 0;
  virtual void Reverse(engine::SceneObject*) {}
  virtual void SetTimeTo(float) {}
  virtual void Pause() {}
  virtual void Resume() {}
  // A separate virtual from TimelineItem::Initialize(), not an override of it: this one prepares
  // the item for one given actor.
  virtual void Initialize(engine::SceneObject*) {}
  virtual void Stop(engine::SceneObject*) {}
  std::vector<engine::Ref<engine::Transform>>* GetActors() const;
  ActorTrackGroup* GetActorTrackGroup() const;
};

class TimelineAction : public TimelineItem {
 public:
  // Zero until SetDefaults or a setter runs, so an action created without either starts and ends
  // at the same time.
  float duration = 0;
  float Duration() const { return duration; }
  void setDuration(float value) { duration = value; }
  // Derived on each call, so moving the start moves the end too: firetime 2 with duration 5 ends
  // at 7, and after setFiretime(3) it ends at 8.
  float EndTime() const { return firetime + duration; }
  void SetDefaults() override { duration = 5; }
};

class VOvuvevuzGlobalAction : public TimelineAction {
 public:
  int CompareTo(const VOvuvevuzGlobalAction& other) const { return static_cast<int>(other.firetime - firetime); }
  virtual void Trigger() = 0;
  virtual void UpdateTime(float, float) {}
  virtual void End() = 0;
  virtual void SetTime(float, float) {}
  virtual void Pause() {}
  virtual void Resume() {}
  virtual void ReverseTrigger() {}
  virtual void ReverseEnd() {}
};

class VOvuvevuzActorAction : public TimelineAction {
 public:
  using TimelineItem::Stop;
  virtual void Trigger(engine::SceneObject* actor) = 0;
  virtual void UpdateTime(engine::SceneObject*, float, float) {}
  virtual void End(engine::SceneObject* actor) = 0;
  virtual void Stop(engine::SceneObject*) {}
  virtual void SetTime(engine::SceneObject*, float, float) {}
  virtual void ReverseTrigger(engine::SceneObject*) {}
  virtual void ReverseEnd(engine::SceneObject*) {}
  virtual void Pause(engine::SceneObject*) {}
  virtual void Resume(engine::SceneObject*) {}
  std::vector<engine::Ref<engine::Transform>>* GetActors() const;
  // These forms without an actor are virtuals of their own beside the ones that take an actor;
  // overriding one form leaves the other empty. A subclass that declares just one form also hides
  // the other for calls through its own type.
  virtual void SetTime(float, float) {}
  virtual void ReverseTrigger() {}
  virtual void ReverseEnd() {}
};

// Here the duration follows from the in and out times, and each of their setters recomputes it:
// with outTime 10, setInTime(2) gives a duration of 8. Assigning the fields directly leaves the
// duration as it was, and so does setItemLength, which is stored without limiting the in or out
// time.
class TimelineActionFixed : public TimelineAction {
 public:
  float inTime = 0;
  float outTime = 1;
  float itemLength = 0;
  float InTime() const { return inTime; }
  void setInTime(float v) { inTime = v; duration = outTime - inTime; }
  float OutTime() const { return outTime; }
  void setOutTime(float v) { outTime = v; duration = outTime - inTime; }
  float ItemLength() const { return itemLength; }
  void setItemLength(float v) { itemLength = v; }
};

// Adds no members to TimelineAction; the separate type is what lets class lists and casts tell
// these items apart.
class VOvuvevuzTween : public TimelineAction {};
class VOvuvevuzClipCurve : public TimelineAction {};

// ---- tracks ----

class TimelineTrack : public engine::Behaviour, public IOptimizable {
 public:
  int ordinal = -1;
  bool canOptimize = true;
  PlaybackMode playbackMode = PlaybackMode::RuntimeAndEdit;
  // Starts below 0, so an item with firetime 0 still lies after the track's initial time.
  float elapsedTime = -1;
  std::vector<engine::Ref<TimelineItem>> itemCache;
  // A flag apart from the list, so that an empty list can still count as fetched.
  bool allowedItemTypesFetched = false;
  ClassList allowedItemTypes;
  bool hasBeenOptimized = false;

  void Optimize() override;
  virtual void Initialize();
  virtual void UpdateTrack(float runningTime, float deltaTime);
  virtual void Pause() {}
  virtual void Resume() {}
  virtual void SetTime(float time);
  virtual std::vector<float> GetMilestones(float from, float to);
  virtual void Stop();
  virtual bool CanOptimize() const { return canOptimize; }
  virtual void setCanOptimize(bool v) { canOptimize = v; }
  // Being const, this cannot write itemCache, while the non-const GetTimelineItems can. Both
  // return a fresh vector, so editing the result does not add or remove items on the track.
  virtual std::vector<TimelineItem*> TimelineItems() const;

  std::vector<TimelineItem*> GetTimelineItems();
  const ClassList& GetAllowedCutsceneItems();
  // The optimized items with their kinds resolved once, so per-frame passes neither copy nor cast.
  struct ItemSlot {
    engine::Ref<TimelineItem> ref;
    VOvuvevuzGlobalEvent* globalEvent = nullptr;
    VOvuvevuzGlobalAction* globalAction = nullptr;
    VOvuvevuzActorEvent* actorEvent = nullptr;
    VOvuvevuzActorAction* actorAction = nullptr;
  };
  const std::vector<ItemSlot>& itemSlots() const { return itemSlots_; }
  TrackGroup* GetTrackGroup() const;
  Cutscene* GetCutscene() const;
  int Ordinal() const { return ordinal; }
  void setOrdinal(int v) { ordinal = v; }

 private:
  template <class T>
  struct Typed {
    engine::Ref<TimelineItem> ref;
    T* item;
  };
  std::vector<ItemSlot> itemSlots_;
  // The global passes walk packed lists of just their kind.
  std::vector<Typed<VOvuvevuzGlobalEvent>> globalEvents_;
  std::vector<Typed<VOvuvevuzGlobalAction>> globalActions_;
  // The events' firetimes side by side (NaN for a destroyed event, which then never matches), and
  // the firetime writes and object deaths they were taken at: while both stand still the pass
  // scans these floats and needs neither the handles nor the items.
  std::vector<float> eventTimes_;
  uint64_t packedWrites_ = UINT64_MAX;
  uint64_t packedDeaths_ = UINT64_MAX;
  bool packStale() const { return packedWrites_ != FiretimeValue::writes() || packedDeaths_ != engine::Object::deaths(); }
  void packEventTimes();
  size_t nextEventDue(size_t from, float previous, float now) const;
};

// Replaces only the item list; updating, seeking and stopping are the base track's.
class GlobalItemTrack : public TimelineTrack {
 public:
  std::vector<TimelineItem*> TimelineItems() const override;
};

// Besides being a track it can be reached as an IMultiActorTrack, so code that needs the actors
// does not have to know this class.
class ActorItemTrack : public TimelineTrack, public IActorTrack, public IMultiActorTrack {
 public:
  void Initialize() override;
  void UpdateTrack(float runningTime, float deltaTime) override;
  void Resume() override;
  void SetTime(float time) override;
  void Stop() override;
  // The actor list: a fresh one-element list for an actor group, the group's own list for a
  // multi-actor group, none otherwise. The one-element list lives until the next call.
  std::vector<engine::Ref<engine::Transform>>* Actors() override;
  virtual engine::Transform* Actor();
  std::vector<VOvuvevuzActorEvent*> ActorEvents() const;
  std::vector<VOvuvevuzActorAction*> ActorActions() const;

 private:
  // Declared without a body: a template must be defined where it is instantiated, so just the
  // source file that defines it can call it. Being private keeps other files from trying.
  template <class F>
  void forEachActor(F&& f);
  // Backs the one-element list that Actors() returns. The result is a pointer, so the list has to
  // live in the track; a local would be gone on return.
  std::vector<engine::Ref<engine::Transform>> single_;
};

class TransformTrack : public ActorItemTrack {};
class MecanimTrack : public ActorItemTrack {};

// ---- groups ----

class TrackGroup : public engine::Behaviour, public IOptimizable {
 public:
  int ordinal = -1;
  bool canOptimize = true;
  std::vector<engine::Ref<TimelineTrack>> trackCache;
  bool allowedTrackTypesFetched = false;
  ClassList allowedTrackTypes;
  bool hasBeenOptimized = false;

  void Optimize() override;
  virtual void Initialize();
  virtual void UpdateTrackGroup(float time, float deltaTime);
  virtual void Pause();
  virtual void Stop();
  virtual void Resume();
  // Takes an absolute time without a delta, unlike UpdateTrackGroup, which is also told how far
  // time has moved.
  virtual void SetRunningTime(float time);
  virtual std::vector<float> GetMilestones(float from, float to);
  virtual std::vector<TimelineTrack*> GetTracks();
  virtual bool CanOptimize() const { return canOptimize; }
  virtual void setCanOptimize(bool v) { canOptimize = v; }

  Cutscene* GetCutscene() const;
  const ClassList& GetAllowedTrackTypes();
  int Ordinal() const { return ordinal; }
  void setOrdinal(int v) { ordinal = v; }
};

class DirectorGroup : public TrackGroup {};

class ActorTrackGroup : public TrackGroup {
 public:
  engine::Ref<engine::Transform> actor;
  engine::Transform* Actor() const { return actor.get(); }
  void setActor(engine::Transform* t) { actor = t; }
};

// Derives from TrackGroup and not from ActorTrackGroup, so a cast to ActorTrackGroup does not find
// it. ActorItemTrack::Actors hands out this very list, so a change made through that pointer
// changes the group.
class MultiActorTrackGroup : public TrackGroup {
 public:
  std::vector<engine::Ref<engine::Transform>> actors;
};

}  // namespace VOvuvevuz
