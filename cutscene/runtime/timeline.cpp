#include "cutscene/runtime/timeline.h"

#include <cstring>
#include <limits>

#include <algorithm>

#include "cutscene/runtime/cutscene.h"
#include "cutscene/runtime/director_class.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"


namespace {

// One trace event per item that fires: an instant for an event, a span of its length for an action.
void traceItem(const VOvuvevuz::TimelineItem* item, float duration) {
  if (!engine::Trace::enabled()) return;
  const std::string name = item->sceneObject() ? item->sceneObject()->name() : std::string("item");
  const double now = engine::Time::realtimeSinceStartup();
  if (duration > 0) {
    engine::Trace::complete(name, "cutscene item", now, duration);
  } else {
    engine::Trace::instant(name, "cutscene item", now);
  }
}

}  // namespace

namespace VOvuvevuz {

namespace Log = engine::Log;
using engine::SceneObject;

namespace {

SceneObject* parentObject(const engine::Component& c) {
  engine::Transform* p = c.transform() ? c.transform()->parent() : nullptr;
  return p ? p->sceneObject() : nullptr;
}

// Every component of the listed classes below `root` (active objects only), in list order.
template <class T>
std::vector<T*> collect(const SceneObject& root, const ClassList& classes) {
  // Results are not deduplicated, so a component that matched two listed classes would appear
  // twice.
  std::vector<T*> out;
  for (const engine::meta::Class* cls : classes) {
    auto found = root.getComponentsInChildren([cls](const engine::Component& c) { return cls->isInstance(c); }, false);
    for (engine::Component* c : found) {
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
  }
  return out;
}

// Compares floats exactly: two items at 2.5 give one entry, while 2.5 and 2.501 stay separate.
void addUnique(std::vector<float>& list, float v) {
  if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
}

}  // namespace

// ---- items ----

TimelineTrack* TimelineItem::GetTimelineTrack() const {
  SceneObject* parent = parentObject(*this);
  if (!parent) {
    Log::error("Timeline Item has no parent!");
    return nullptr;
  }
  auto* track = parent->getComponentInParent<TimelineTrack>(true);
  if (!track) Log::error("No TimelineTrack found on parent!");
  return track;
}

Cutscene* TimelineItem::GetCutscene() const {
  TimelineTrack* track = GetTimelineTrack();
  return track ? track->GetCutscene() : nullptr;
}

// Null covers both a missing track and a track without actors. The list belongs to the track or
// its group, so callers must not keep or free it.
std::vector<engine::Ref<engine::Transform>>* VOvuvevuzActorEvent::GetActors() const {
  auto* multi = dynamic_cast<IMultiActorTrack*>(GetTimelineTrack());
  return multi ? multi->Actors() : nullptr;
}

ActorTrackGroup* VOvuvevuzActorEvent::GetActorTrackGroup() const {
  TimelineTrack* track = GetTimelineTrack();
  return track ? dynamic_cast<ActorTrackGroup*>(track->GetTrackGroup()) : nullptr;
}

std::vector<engine::Ref<engine::Transform>>* VOvuvevuzActorAction::GetActors() const {
  auto* multi = dynamic_cast<IMultiActorTrack*>(GetTimelineTrack());
  return multi ? multi->Actors() : nullptr;
}

// ---- tracks ----

const ClassList& TimelineTrack::GetAllowedCutsceneItems() {
  // A flag is used because an empty list is a valid answer. The result is kept for the life of the
  // track, so the director class has to be installed before the first call.
  if (!allowedItemTypesFetched) {
    allowedItemTypes = DirectorRuntimeHelper::GetAllowedItemTypes(*this);
    allowedItemTypesFetched = true;
  }
  return allowedItemTypes;
}

std::vector<TimelineItem*> TimelineTrack::GetTimelineItems() {
  std::vector<TimelineItem*> items;
  // The cached list keeps the order it had at Optimize: later changes to firetime or newly added
  // children do not show up here.
  if (hasBeenOptimized) {
    // A cached item destroyed since is skipped rather than called.
    for (const auto& r : itemCache) {
      if (r) items.push_back(r.get());
    }
    return items;
  }
  items = collect<TimelineItem>(*sceneObject(), GetAllowedCutsceneItems());
  // Sorting by firetime makes items crossed in the same step run in time order. Items with equal
  // times have no guaranteed order.
  std::sort(items.begin(), items.end(), [](const TimelineItem* a, const TimelineItem* b) { return a->firetime < b->firetime; });
  return items;
}

// Reads the object tree directly, without the allowed-class list, the cache or the sorting that
// GetTimelineItems applies.
std::vector<TimelineItem*> TimelineTrack::TimelineItems() const {
  return sceneObject()->getComponentsInChildren<TimelineItem>();
}

std::vector<TimelineItem*> GlobalItemTrack::TimelineItems() const {
  std::vector<TimelineItem*> out;
  for (auto* e : sceneObject()->getComponentsInChildren<VOvuvevuzGlobalEvent>()) out.push_back(e);
  for (auto* a : sceneObject()->getComponentsInChildren<VOvuvevuzGlobalAction>()) out.push_back(a);
  return out;
}

TrackGroup* TimelineTrack::GetTrackGroup() const {
  SceneObject* parent = parentObject(*this);
  if (!parent) {
    Log::error("Track has no parent.");
    return nullptr;
  }
  // Only the immediate parent object is checked, so a track has to sit directly under its group.
  auto* group = parent->getComponent<TrackGroup>();
  if (!group) Log::error("No TrackGroup found on parent.");
  return group;
}

Cutscene* TimelineTrack::GetCutscene() const {
  TrackGroup* group = GetTrackGroup();
  return group ? group->GetCutscene() : nullptr;
}

void TimelineTrack::Optimize() {
  if (canOptimize) {
    auto items = GetTimelineItems();
    itemCache.assign(items.begin(), items.end());
    itemSlots_.clear();
    globalEvents_.clear();
    globalActions_.clear();
    packedWrites_ = packedDeaths_ = UINT64_MAX;
    itemSlots_.reserve(items.size());
    for (TimelineItem* item : items) {
      ItemSlot slot{engine::Ref<TimelineItem>(item), dynamic_cast<VOvuvevuzGlobalEvent*>(item),
                    dynamic_cast<VOvuvevuzGlobalAction*>(item), dynamic_cast<VOvuvevuzActorEvent*>(item),
                    dynamic_cast<VOvuvevuzActorAction*>(item)};
      if (slot.globalEvent) globalEvents_.push_back({slot.ref, slot.globalEvent});
      if (slot.globalAction) globalActions_.push_back({slot.ref, slot.globalAction});
      itemSlots_.push_back(std::move(slot));
    }
    hasBeenOptimized = true;
  }
  for (TimelineItem* item : GetTimelineItems()) {
    if (auto* o = dynamic_cast<IOptimizable*>(item)) o->Optimize();
  }
}

void TimelineTrack::packEventTimes() {
  packedWrites_ = FiretimeValue::writes();
  packedDeaths_ = engine::Object::deaths();
  eventTimes_.resize(globalEvents_.size());
  for (size_t i = 0; i < globalEvents_.size(); ++i) {
    eventTimes_[i] = globalEvents_[i].ref.get() ? static_cast<float>(globalEvents_[i].item->firetime)
                                                : std::numeric_limits<float>::quiet_NaN();
  }
}

// The first event from `from` on that triggers or reverses between the two times. Most frames
// none does: blocks of four are tested at once, without branches.
size_t TimelineTrack::nextEventDue(size_t from, float p, float t) const {
  using Floats = float __attribute__((vector_size(16)));
  using Masks = int32_t __attribute__((vector_size(16)));
  const float* f = eventTimes_.data();
  const size_t n = eventTimes_.size();
  size_t i = from;
  const Floats vp = {p, p, p, p};
  const Floats vt = {t, t, t, t};
  for (; i + 8 <= n; i += 8) {
    Floats a, b;
    std::memcpy(&a, f + i, sizeof a);
    std::memcpy(&b, f + i + 4, sizeof b);
    const Masks m = ((vp < a) & (a <= vt)) | ((a <= vp) & (vt < a)) | ((vp < b) & (b <= vt)) | ((b <= vp) & (vt < b));
    if ((m[0] | m[1] | m[2] | m[3]) != 0) break;
  }
  for (; i < n; ++i) {
    const float x = f[i];
    if ((p < x && x <= t) || (x <= p && t < x)) return i;
  }
  return n;
}

void TimelineTrack::Initialize() {
  // Starting at -1 puts the track before time 0, so a first update to 0 satisfies p < f && f <= t
  // for an item at 0.
  elapsedTime = -1;
  for (TimelineItem* item : GetTimelineItems()) {
    if (item) item->Initialize();
  }
}

// Global items: one rule table for events, one for actions; the first matching action rule wins.
void TimelineTrack::UpdateTrack(float runningTime, float deltaTime) {
  const float p = elapsedTime;
  elapsedTime = runningTime;
  const float t = runningTime;
  auto event = [p, t](VOvuvevuzGlobalEvent* ev) {
    const float f = ev->firetime;
    if (p < f && f <= t) {
      traceItem(ev, 0);
      ev->Trigger();
    } else if (f <= p && t < f) {
      ev->Reverse();
    }
  };
  auto action = [p, t, runningTime, deltaTime](VOvuvevuzGlobalAction* a) {
    const float f = a->firetime;
    const float e = f + a->duration;
    if ((p < f || (deltaTime == 0 && p <= 0)) && f <= t && t < e) {
      traceItem(a, a->duration);
      a->Trigger();
    } else if (p < e && e <= t) {
      a->End();
    } else if (f < p && p <= e && t < f) {
      a->ReverseTrigger();
    } else if (e < p && f < t && t <= e) {
      a->ReverseEnd();
    } else if (f < t && t < e) {
      a->UpdateTime(runningTime - f, deltaTime);
    }
  };
  if (hasBeenOptimized) {
    // By index: an item's call may optimize the track again, change firetimes or destroy items,
    // so the packed firetimes are checked again after every call.
    if (packStale()) packEventTimes();
    for (size_t i = nextEventDue(0, p, t); i < globalEvents_.size(); i = nextEventDue(i + 1, p, t)) {
      event(globalEvents_[i].item);
      if (packStale()) packEventTimes();
    }
    for (size_t i = 0; i < globalActions_.size(); ++i) {
      if (globalActions_[i].ref.get()) action(globalActions_[i].item);
    }
    return;
  }
  // Through handles: an item's call may destroy another item of the list.
  auto found = GetTimelineItems();
  const std::vector<engine::Ref<TimelineItem>> items(found.begin(), found.end());
  for (const auto& item : items) {
    if (auto* ev = dynamic_cast<VOvuvevuzGlobalEvent*>(item.get())) event(ev);
  }
  for (const auto& item : items) {
    if (auto* a = dynamic_cast<VOvuvevuzGlobalAction*>(item.get())) action(a);
  }
}

void TimelineTrack::SetTime(float time) {
  const float p = elapsedTime;
  elapsedTime = time;
  for (TimelineItem* item : GetTimelineItems()) {
    const float f = item->firetime;
    if (auto* ev = dynamic_cast<VOvuvevuzGlobalEvent*>(item)) {
      if (p < f && f <= time) {
        ev->Trigger();
      } else if (f <= p && time < f) {
        ev->Reverse();
      }
    } else if (auto* a = dynamic_cast<VOvuvevuzGlobalAction*>(item)) {
      // Called on every change of time, inside the action's range or not, so the local time can be
      // negative or past the duration: time 1 with f = 2 gives -1. The second argument is negative
      // when moving backwards.
      a->SetTime(time - f, time - p);
    }
  }
}

std::vector<float> TimelineTrack::GetMilestones(float from, float to) {
  std::vector<float> out;
  for (TimelineItem* item : GetTimelineItems()) {
    const float f = item->firetime;
    // The starting time is left out and the target kept, in both directions: from 1 to 3 an item
    // at 3 counts and one at 1 does not; from 3 to 1 it is the other way round.
    if ((from <= to && from < f && f <= to) || (from > to && to <= f && f < from)) addUnique(out, f);
    if (auto* a = dynamic_cast<TimelineAction*>(item)) {
      const float e = a->EndTime();
      if ((from <= to && from < e && e <= to) || (to < from && to <= e && e < from)) addUnique(out, e);
    }
  }
  // Ascending even when the range runs backwards, so a caller moving back has to walk the list
  // from its end.
  std::sort(out.begin(), out.end());
  return out;
}

void TimelineTrack::Stop() {
  for (TimelineItem* item : GetTimelineItems()) item->Stop();
}

// ---- actor tracks ----

std::vector<engine::Ref<engine::Transform>>* ActorItemTrack::Actors() {
  TrackGroup* group = GetTrackGroup();
  if (auto* single = dynamic_cast<ActorTrackGroup*>(group)) {
    // A single actor is wrapped in a member list so that both kinds of group can return a pointer.
    // It is refilled on each call, while the multi-actor case returns the group's own list.
    single_.assign(1, single->actor);
    return &single_;
  }
  if (auto* multi = dynamic_cast<MultiActorTrackGroup*>(group)) return &multi->actors;
  return nullptr;
}

engine::Transform* ActorItemTrack::Actor() {
  auto* group = dynamic_cast<ActorTrackGroup*>(GetTrackGroup());
  if (!group) {
    Log::error("No ActorTrackGroup found on parent.");
    return nullptr;
  }
  return group->actor.get();
}

std::vector<VOvuvevuzActorEvent*> ActorItemTrack::ActorEvents() const {
  return sceneObject()->getComponentsInChildren<VOvuvevuzActorEvent>();
}

std::vector<VOvuvevuzActorAction*> ActorItemTrack::ActorActions() const {
  return sceneObject()->getComponentsInChildren<VOvuvevuzActorAction>();
}

template <class F>
void ActorItemTrack::forEachActor(F&& f) {
  auto* actors = Actors();
  if (!actors) return;
  if (actors->size() == 1) {
    // The common single actor, held on the stack: no copy of the list per call.
    const engine::Ref<engine::Transform> only = (*actors)[0];
    if (only) f(only->sceneObject());
    return;
  }
  // Copied: an item may change the list it is called for.
  const std::vector<engine::Ref<engine::Transform>> list = *actors;
  for (const auto& a : list) {
    if (a) f(a->sceneObject());
  }
}

void ActorItemTrack::Initialize() {
  // The base call resets elapsedTime and runs the plain Initialize of each item; events then get a
  // second call for each actor.
  TimelineTrack::Initialize();
  for (VOvuvevuzActorEvent* ev : ActorEvents()) {
    forEachActor([&](SceneObject* actor) { ev->Initialize(actor); });
  }
}

// Actor items use their own boundaries: an action ends only past its end and is still updated at it.
void ActorItemTrack::UpdateTrack(float runningTime, float deltaTime) {
  const float p = elapsedTime;
  TimelineTrack::UpdateTrack(runningTime, deltaTime);
  const float t = elapsedTime;
  auto visit = [&](TimelineItem* item, VOvuvevuzActorEvent* ev, VOvuvevuzActorAction* a) {
    const float f = item->firetime;
    if (ev) {
      if ((p <= 0 || p < f) && f <= t) {
        traceItem(ev, 0);
        forEachActor([&](SceneObject* actor) { ev->Trigger(actor); });
      }
      if (f <= p && t < f) forEachActor([&](SceneObject* actor) { ev->Reverse(actor); });
    } else if (a) {
      const float e = f + a->duration;
      if ((p < f || (deltaTime == 0 && p <= 0)) && f <= t && t < e) {
        traceItem(a, a->duration);
        forEachActor([&](SceneObject* actor) { a->Trigger(actor); });
      } else if (p <= e && e < t) {
        forEachActor([&](SceneObject* actor) { a->End(actor); });
      } else if (f <= p && p < e && t < f) {
        forEachActor([&](SceneObject* actor) { a->ReverseTrigger(actor); });
      } else if (e < p && f < t && t <= e) {
        forEachActor([&](SceneObject* actor) { a->ReverseEnd(actor); });
      } else if (f < t && t <= e) {
        forEachActor([&](SceneObject* actor) { a->UpdateTime(actor, runningTime - f, deltaTime); });
      }
    }
  };
  if (hasBeenOptimized) {
    const auto& slots = itemSlots();
    for (size_t i = 0; i < slots.size(); ++i) {
      const ItemSlot& slot = slots[i];
      if ((slot.actorEvent || slot.actorAction) && slot.ref.get()) visit(slot.ref.get(), slot.actorEvent, slot.actorAction);
    }
    return;
  }
  for (TimelineItem* item : GetTimelineItems()) {
    visit(item, dynamic_cast<VOvuvevuzActorEvent*>(item), dynamic_cast<VOvuvevuzActorAction*>(item));
  }
}

void ActorItemTrack::SetTime(float time) {
  const float p = elapsedTime;
  TimelineTrack::SetTime(time);
  for (TimelineItem* item : GetTimelineItems()) {
    const float f = item->firetime;
    if (auto* ev = dynamic_cast<VOvuvevuzActorEvent*>(item)) {
      if ((p <= 0 || p < f) && f <= time) {
        forEachActor([&](SceneObject* actor) { ev->Trigger(actor); });
      } else if (f <= p && time < f) {
        forEachActor([&](SceneObject* actor) { ev->Reverse(actor); });
      }
    } else if (auto* a = dynamic_cast<VOvuvevuzActorAction*>(item)) {
      // As with global actions, this is called whatever the time, here once for each actor.
      forEachActor([&](SceneObject* actor) { a->SetTime(actor, time - f, time - p); });
    }
  }
}

void ActorItemTrack::Stop() {
  TimelineTrack::Stop();
  // Reset after the base Stop; at 0 a later Resume finds no action that started earlier, unless
  // its firetime is negative.
  elapsedTime = 0;
  for (TimelineItem* item : GetTimelineItems()) {
    if (auto* ev = dynamic_cast<VOvuvevuzActorEvent*>(item)) {
      forEachActor([&](SceneObject* actor) { ev->Stop(actor); });
    } else if (auto* a = dynamic_cast<VOvuvevuzActorAction*>(item)) {
      forEachActor([&](SceneObject* actor) { a->Stop(actor); });
    }
  }
}

void ActorItemTrack::Resume() {
  for (TimelineItem* item : GetTimelineItems()) {
    auto* a = dynamic_cast<VOvuvevuzActorAction*>(item);
    // Strictly inside the range: an action from 2 to 5 resumes at 3, but not at exactly 2 or 5.
    if (a && a->firetime < elapsedTime && elapsedTime < a->EndTime()) {
      forEachActor([&](SceneObject* actor) { a->Resume(actor); });
    }
  }
}

// ---- groups ----

const ClassList& TrackGroup::GetAllowedTrackTypes() {
  // Fetched once and kept, under the same rule as a track's item classes: the director class has
  // to be in place first.
  if (!allowedTrackTypesFetched) {
    allowedTrackTypes = DirectorRuntimeHelper::GetAllowedTrackTypes(*this);
    allowedTrackTypesFetched = true;
  }
  return allowedTrackTypes;
}

std::vector<TimelineTrack*> TrackGroup::GetTracks() {
  std::vector<TimelineTrack*> tracks;
  if (hasBeenOptimized) {
    for (const auto& r : trackCache) {
      if (r) tracks.push_back(r.get());
    }
    return tracks;
  }
  tracks = collect<TimelineTrack>(*sceneObject(), GetAllowedTrackTypes());
  // Tracks run in ascending ordinal, and equal ordinals have no guaranteed order.
  std::sort(tracks.begin(), tracks.end(), [](const TimelineTrack* a, const TimelineTrack* b) { return a->ordinal < b->ordinal; });
  return tracks;
}

Cutscene* TrackGroup::GetCutscene() const {
  SceneObject* parent = parentObject(*this);
  if (!parent) {
    Log::error("TrackGroup has no parent!");
    return nullptr;
  }
  auto* cutscene = parent->getComponentInParent<Cutscene>(true);
  if (!cutscene) Log::error("No Cutscene found on parent!");
  return cutscene;
}

void TrackGroup::Optimize() {
  if (canOptimize) {
    // Gathered before the flag is set, as in TimelineTrack::Optimize, so the first pass reads the
    // live tree and not an empty cache.
    auto tracks = GetTracks();
    trackCache.assign(tracks.begin(), tracks.end());
    hasBeenOptimized = true;
  }
  for (TimelineTrack* t : GetTracks()) t->Optimize();
}

void TrackGroup::Initialize() {
  for (TimelineTrack* t : GetTracks()) t->Initialize();
}
void TrackGroup::UpdateTrackGroup(float time, float deltaTime) {
  if (hasBeenOptimized) {
    for (size_t i = 0; i < trackCache.size(); ++i) {
      if (TimelineTrack* t = trackCache[i].get()) t->UpdateTrack(time, deltaTime);
    }
    return;
  }
  for (TimelineTrack* t : GetTracks()) t->UpdateTrack(time, deltaTime);
}
void TrackGroup::Pause() {
  for (TimelineTrack* t : GetTracks()) t->Pause();
}
void TrackGroup::Stop() {
  for (TimelineTrack* t : GetTracks()) t->Stop();
}
void TrackGroup::Resume() {
  for (TimelineTrack* t : GetTracks()) t->Resume();
}
void TrackGroup::SetRunningTime(float time) {
  for (TimelineTrack* t : GetTracks()) t->SetTime(time);
}

std::vector<float> TrackGroup::GetMilestones(float from, float to) {
  std::vector<float> out;
  for (TimelineTrack* t : GetTracks()) {
    // Tracks may share times, so the lists are merged without repeats: 1, 3 and 2, 3 become 1, 2,
    // 3 after sorting.
    for (float m : t->GetMilestones(from, to)) addUnique(out, m);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace VOvuvevuz
