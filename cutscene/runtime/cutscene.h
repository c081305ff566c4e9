#pragma once
// The cutscene player: owns the playhead, advances its track groups once per frame from a frame
// routine, and handles stop, loop, pause, skip, jumps, scrubbing and the restore of changed state.
#include <memory>
#include <vector>

#include "cutscene/runtime/revert.h"
#include "cutscene/runtime/timeline.h"
#include "engine/core/routine.h"
#include "engine/meta/value.h"
#include "engine/physics/physics2d.h"

namespace VOvuvevuz {

struct CutsceneEventArgs {};

// An event several handlers subscribe to; they run in subscription order.
class CutsceneEvent {
 public:
  void Add(const engine::meta::Value& handler);
  void Remove(const engine::meta::Value& handler);
  void Add(std::shared_ptr<engine::meta::HandlerAccess> handler);
  void Remove(const std::shared_ptr<engine::meta::HandlerAccess>& handler);
  void Invoke(engine::Object* sender) const;
  size_t Count() const { return handlers_.size(); }

 private:
  std::vector<std::shared_ptr<engine::meta::HandlerAccess>> handlers_;
};

class Cutscene : public engine::Behaviour, public IOptimizable {
 public:
  float duration = 30;
  float playbackSpeed = 1;
  bool isSkippable = true;
  bool isLooping = false;
  bool isFinishRevert = false;
  bool canOptimize = true;
  float runningTime = 0;
  CutsceneState state = CutsceneState::Inactive;
  bool hasBeenOptimized = false;
  bool hasBeenInitialized = false;
  std::vector<engine::Ref<TrackGroup>> trackGroupCache;
  std::vector<Helpers::RevertInfo> revertCache;
  std::shared_ptr<CutsceneEvent> CutsceneFinished = std::make_shared<CutsceneEvent>();
  std::shared_ptr<CutsceneEvent> CutscenePaused = std::make_shared<CutsceneEvent>();

  float Duration() const { return duration; }
  void setDuration(float v) { duration = v <= 0 ? 0.1f : v; }
  float RunningTime() const { return runningTime; }
  void setRunningTimeValue(float v);
  CutsceneState State() const { return state; }
  bool IsSkippable() const { return isSkippable; }
  void setIsSkippable(bool v) { isSkippable = v; }
  bool IsLooping() const { return isLooping; }
  void setIsLooping(bool v) { isLooping = v; }
  bool CanOptimize() const { return canOptimize; }
  void setCanOptimize(bool v) { canOptimize = v; }

  void Play();
  void Pause();
  void Stop(bool bEnd);
  void Skip();
  void SetRunningTime(float time);
  void ScrubToTime(float newTime);
  void UpdateCutscene(float deltaTime);
  void Optimize() override;
  void onDisable() override;

  std::vector<TrackGroup*> TrackGroups() const;
  std::vector<TrackGroup*> GetTrackGroups() const;
  DirectorGroup* GetDirectorGroup() const;

  // Internal steps, public for the stock items and tests.
  void initialize();
  void saveRevertData();
  void revert();
  void resume();
  std::vector<float> getMilestones(float time);

 private:
  engine::Routine freshPlay();
  // The preparation step of a fresh play: prepares at once, then waits one frame.
  struct Preparation : engine::NextFrame {};
  Preparation PreparePlay();
  engine::Routine updateCoroutine();
  void startUpdate();
  std::vector<TrackGroup*> currentGroups() const;
  bool freshPlayPending_ = false;
  double traceStart_ = -1;  // real time the play began, for the trace
};

// Plays its cutscenes one after another, each started from the previous one's finished event.
class CutsceneQueue : public engine::Behaviour {
 public:
  std::vector<engine::Ref<Cutscene>> Cutscenes;
  int index = 0;
  void start() override;

 private:
  void onFinished();
  std::shared_ptr<engine::meta::HandlerAccess> handler_;
};

// Starts a cutscene when the scene starts (after a delay) or when a chosen object enters the
// 2D trigger volume on this object; the named input button skips it while it plays.
class CutsceneTrigger : public engine::Behaviour, public engine::TriggerListener2D {
 public:
  StartMethod startMethod = StartMethod::OnStart;
  engine::Ref<Cutscene> cutscene;
  engine::Ref<engine::SceneObject> TriggerObject;
  std::string SkipButtonName = "Jump";
  float Delay = 0;
  bool hasTriggered = false;

  void awake() override;
  void start() override;
  void update() override;
  void OnTriggerEnter(engine::SceneObject* other);
  void onTriggerEnter2D(engine::Collider2D* other) override;

 private:
  engine::Routine playAfterDelay();
};

// CutsceneTrigger without the start method and the skip button.
class StartTrigger : public engine::Behaviour, public engine::TriggerListener2D {
 public:
  engine::Ref<Cutscene> cutscene;
  engine::Ref<engine::SceneObject> TriggerObject;
  float Delay = 0;
  bool hasTriggered = false;

  void awake() override;
  void start() override;
  void OnTriggerEnter(engine::SceneObject* other);
  void onTriggerEnter2D(engine::Collider2D* other) override;

 private:
  engine::Routine playAfterDelay();
};

}  // namespace VOvuvevuz
