#include "cutscene/runtime/cutscene.h"

#include <algorithm>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/meta/convert.h"

namespace VOvuvevuz {

using engine::meta::HandlerAccess;
using engine::meta::Value;

namespace {
constexpr const char* kUpdateRoutine = "updateCoroutine";
constexpr float kScrubStep = 0.033333335f;
}  // namespace

// ---- events ----

void CutsceneEvent::Add(std::shared_ptr<HandlerAccess> handler) {
  if (handler) handlers_.push_back(std::move(handler));
}

void CutsceneEvent::Remove(const std::shared_ptr<HandlerAccess>& handler) {
  if (!handler) return;
  // The last subscription of that handler goes first, so Add twice / Remove once leaves one.
  for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
    if (*it == handler || (*it)->same(*handler)) {
      // base() of a reverse iterator points one past its element, hence the next: for A, B, A the
      // match is the last A, and index 2 is erased.
      handlers_.erase(std::next(it).base());
      return;
    }
  }
}

void CutsceneEvent::Add(const Value& handler) {
  if (const auto* h = handler.as<std::shared_ptr<HandlerAccess>>()) Add(*h);
}

void CutsceneEvent::Remove(const Value& handler) {
  if (const auto* h = handler.as<std::shared_ptr<HandlerAccess>>()) Remove(*h);
}

void CutsceneEvent::Invoke(engine::Object* sender) const {
  // A copy: handlers may subscribe or unsubscribe while the event runs.
  const auto handlers = handlers_;
  // Handlers that are no longer alive are skipped but stay in the list, and a failing one is
  // logged without holding back the rest.
  for (const auto& h : handlers) {
    if (!h->alive()) continue;
    std::vector<Value> args{engine::meta::Convert<engine::Object*>::to(sender),
                            engine::meta::Convert<CutsceneEventArgs>::to(CutsceneEventArgs{})};
    std::string error;
    if (!h->call(args, nullptr, &error)) engine::Log::error("cutscene event handler failed: " + error);
  }
}

// ---- groups ----

std::vector<TrackGroup*> Cutscene::TrackGroups() const {
  return sceneObject()->getComponentsInChildren<TrackGroup>();
}

std::vector<TrackGroup*> Cutscene::GetTrackGroups() const { return currentGroups(); }

std::vector<TrackGroup*> Cutscene::currentGroups() const {
  // Once the groups are cached, one added later is not seen here, though TrackGroups still finds
  // it.
  if (!hasBeenOptimized) return TrackGroups();
  std::vector<TrackGroup*> out;
  for (const auto& g : trackGroupCache) {
    if (g) out.push_back(g.get());
  }
  return out;
}

DirectorGroup* Cutscene::GetDirectorGroup() const { return sceneObject()->getComponentInChildren<DirectorGroup>(); }

// std::clamp needs ordered bounds, so duration must not be negative; setDuration keeps it above
// zero.
void Cutscene::setRunningTimeValue(float v) { runningTime = std::clamp(v, 0.0f, duration); }

// ---- play ----

void Cutscene::Play() {
  if (state == CutsceneState::Paused) {
    state = CutsceneState::Playing;
    startUpdate();
  } else if (state == CutsceneState::Inactive && !freshPlayPending_) {
    // A second Play before the first reaches Playing would start a second update routine and
    // advance the playhead twice per frame.
    freshPlayPending_ = true;
    StartRoutine(freshPlay());
  }
}

// Preparation runs inside the Play call, then one frame passes for it to settle and one more
// before playing. It is awaited inline: waiting on a separate routine would cost a third frame.
engine::Routine Cutscene::freshPlay() {
  co_await PreparePlay();
  co_await engine::NextFrame{};
  freshPlayPending_ = false;
  state = CutsceneState::Playing;
  startUpdate();
}

Cutscene::Preparation Cutscene::PreparePlay() {
  if (!hasBeenOptimized) Optimize();
  if (!hasBeenInitialized) initialize();
  return {};
}

// Deactivation ends the routines, a pending fresh play included.
void Cutscene::onDisable() { freshPlayPending_ = false; }

void Cutscene::startUpdate() {
  if (traceStart_ < 0) traceStart_ = engine::Time::realtimeSinceStartup();
  StartRoutine(updateCoroutine(), kUpdateRoutine);
}

engine::Routine Cutscene::updateCoroutine() {
  bool first = true;
  while (state == CutsceneState::Playing) {
    // The zero first step samples the groups at the starting playhead before time advances.
    UpdateCutscene(first ? 0.0f : engine::World::current().clock().deltaTime);
    first = false;
    co_await engine::NextFrame{};
  }
}

void Cutscene::UpdateCutscene(float deltaTime) {
  setRunningTimeValue(runningTime + playbackSpeed * deltaTime);
  if (hasBeenOptimized) {
    for (size_t i = 0; i < trackGroupCache.size(); ++i) {
      if (TrackGroup* g = trackGroupCache[i].get()) g->UpdateTrackGroup(runningTime, playbackSpeed * deltaTime);
    }
  } else {
    for (TrackGroup* g : currentGroups()) g->UpdateTrackGroup(runningTime, playbackSpeed * deltaTime);
  }
  if (state != CutsceneState::Scrubbing && (runningTime < 0 || runningTime >= duration)) Stop(true);
}

// The running game is the only mode this runtime plays in: editor preview is not built.
void Cutscene::Stop(bool bEnd) {
  setRunningTimeValue(0);
  if (!bEnd || isFinishRevert) {
    for (TrackGroup* g : currentGroups()) g->Stop();
    revert();
  }
  if (state == CutsceneState::Playing) {
    StopRoutine(kUpdateRoutine);
    if (traceStart_ >= 0 && engine::Trace::enabled()) {
      const double now = engine::Time::realtimeSinceStartup();
      engine::Trace::complete(sceneObject() ? sceneObject()->name() : std::string("cutscene"), "cutscene", traceStart_,
                              now - traceStart_);
    }
    traceStart_ = -1;
    if (state == CutsceneState::Playing && isLooping) {
      state = CutsceneState::Inactive;
      if (bEnd && !isFinishRevert) revert();
      Play();
      if (state != CutsceneState::Inactive) return;
    } else {
      state = CutsceneState::Inactive;
    }
  } else {
    state = CutsceneState::Inactive;
  }
  CutsceneFinished->Invoke(this);
}

void Cutscene::Pause() {
  if (state == CutsceneState::Playing) StopRoutine(kUpdateRoutine);
  if (state == CutsceneState::Playing || state == CutsceneState::PreviewPlaying || state == CutsceneState::Scrubbing) {
    for (TrackGroup* g : currentGroups()) g->Pause();
  }
  state = CutsceneState::Paused;
  CutscenePaused->Invoke(this);
}

void Cutscene::Skip() {
  if (!isSkippable) return;
  SetRunningTime(duration);
  // Leaving Playing before Stop keeps a looping cutscene from starting again. The update routine
  // then ends at its next check of the state.
  state = CutsceneState::Inactive;
  Stop(false);
}

// ---- jumps and scrubbing ----

std::vector<float> Cutscene::getMilestones(float time) {
  // The target is in the list from the start, so it is visited even without milestones. From 2 to
  // 6 with milestones 3 and 5 the result is 3, 5, 6; a backward jump gets descending order.
  std::vector<float> list{time};
  for (TrackGroup* g : TrackGroups()) {
    for (float m : g->GetMilestones(runningTime, time)) {
      if (std::find(list.begin(), list.end(), m) == list.end()) list.push_back(m);
    }
  }
  std::sort(list.begin(), list.end());
  if (time < runningTime) std::reverse(list.begin(), list.end());
  return list;
}

void Cutscene::SetRunningTime(float time) {
  for (float m : getMilestones(time)) {
    for (TrackGroup* g : TrackGroups()) g->SetRunningTime(m);
  }
  // Moved last, because getMilestones measures from the old playhead.
  setRunningTimeValue(time);
}

void Cutscene::ScrubToTime(float newTime) {
  const float t = std::clamp(newTime, 0.0f, duration);
  state = CutsceneState::Scrubbing;
  const float d = t - runningTime;
  if (d == 0) {
    Pause();
  } else if (d <= kScrubStep) {
    // A backward scrub has a negative d and lands here too, so only forward ones longer than the
    // step walk the milestones.
    UpdateCutscene(d);
  } else {
    float previous = runningTime;
    // At speed 1, going from 2 to 6 over milestones 3 and 5 makes steps of 1, 2 and 1.
    for (float m : getMilestones(t)) {
      UpdateCutscene(m - previous);
      previous = m;
    }
  }
}

// ---- preparation and revert ----

void Cutscene::Optimize() {
  // With canOptimize off the flag stays false, so the groups are looked up on each use and
  // PreparePlay calls this again for every fresh play.
  if (canOptimize) {
    if (!hasBeenOptimized) {
      auto groups = TrackGroups();
      trackGroupCache.assign(groups.begin(), groups.end());
    }
    hasBeenOptimized = true;
  }
  for (TrackGroup* g : currentGroups()) g->Optimize();
}

void Cutscene::initialize() {
  for (TrackGroup* g : TrackGroups()) g->Initialize();
  if (isFinishRevert) saveRevertData();
  hasBeenInitialized = true;
}

void Cutscene::saveRevertData() {
  // This update comes before the capture, so the records hold what the components have after it.
  UpdateCutscene(0);
  revertCache.clear();
  auto components = sceneObject()->getComponentsInChildren(
      [](const engine::Component& c) { return dynamic_cast<const Helpers::IRevertable*>(&c) != nullptr; }, false);
  for (engine::Component* c : components) {
    auto records = dynamic_cast<Helpers::IRevertable*>(c)->CacheState();
    if (records.empty()) {
      engine::Log::warning("VOvuvevuz tried to cache the state of " + c->sceneObject()->name() + ", but failed.");
      continue;
    }
    for (auto& r : records) revertCache.push_back(std::move(r));
  }
}

void Cutscene::revert() {
  for (const auto& r : revertCache) {
    if (r.empty()) continue;
    if (r.RuntimeRevert() == RevertMode::Revert) r.Revert();
  }
}

void Cutscene::resume() {
  for (TrackGroup* g : TrackGroups()) g->Resume();
}

// ---- queue ----

void CutsceneQueue::start() {
  if (index < 0 || static_cast<size_t>(index) >= Cutscenes.size()) return;
  handler_ = std::make_shared<engine::meta::NativeHandler<void>>([this] { onFinished(); });
  if (Cutscene* c = Cutscenes[static_cast<size_t>(index)].get()) {
    c->CutsceneFinished->Add(handler_);
    c->Play();
  }
}

void CutsceneQueue::onFinished() {
  // Removed first, so that a later replay of this cutscene does not advance the queue again.
  if (Cutscene* c = Cutscenes[static_cast<size_t>(index)].get()) c->CutsceneFinished->Remove(handler_);
  if (static_cast<size_t>(index) + 1 < Cutscenes.size()) {
    ++index;
    if (Cutscene* next = Cutscenes[static_cast<size_t>(index)].get()) {
      next->Play();
      next->CutsceneFinished->Add(handler_);
    }
  }
}

// ---- triggers ----

void CutsceneTrigger::awake() {
  if (Cutscene* c = cutscene.get()) c->Optimize();
}

void CutsceneTrigger::start() {
  if (startMethod == StartMethod::OnStart && cutscene) {
    // Set before the delay, so an object entering during the wait does not call Play as well.
    hasTriggered = true;
    StartRoutine(playAfterDelay());
  }
}

engine::Routine CutsceneTrigger::playAfterDelay() {
  co_await engine::WaitForSeconds{Delay};
  if (Cutscene* c = cutscene.get()) c->Play();
}

void CutsceneTrigger::update() {
  if (SkipButtonName.empty() || !engine::buttons::GetButtonDown(SkipButtonName)) return;
  Cutscene* c = cutscene.get();
  if (c && c->State() == CutsceneState::Playing) c->Skip();
}

void CutsceneTrigger::OnTriggerEnter(engine::SceneObject* other) {
  if (hasTriggered || !other || other != TriggerObject.get()) return;
  hasTriggered = true;
  if (Cutscene* c = cutscene.get()) c->Play();
}

void CutsceneTrigger::onTriggerEnter2D(engine::Collider2D* other) { OnTriggerEnter(other->sceneObject()); }

void StartTrigger::awake() {
  if (Cutscene* c = cutscene.get()) c->Optimize();
}

void StartTrigger::start() {
  if (!hasTriggered && cutscene) {
    hasTriggered = true;
    StartRoutine(playAfterDelay());
  }
}

engine::Routine StartTrigger::playAfterDelay() {
  co_await engine::WaitForSeconds{Delay};
  // Looked up again after the wait, since the cutscene may be gone by then.
  if (Cutscene* c = cutscene.get()) c->Play();
}

void StartTrigger::OnTriggerEnter(engine::SceneObject* other) {
  if (hasTriggered || !other || other != TriggerObject.get()) return;
  hasTriggered = true;
  if (Cutscene* c = cutscene.get()) c->Play();
}

void StartTrigger::onTriggerEnter2D(engine::Collider2D* other) { OnTriggerEnter(other->sceneObject()); }

}  // namespace VOvuvevuz
