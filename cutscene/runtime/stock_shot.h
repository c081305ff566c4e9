#pragma once
// Camera shots: each shot turns its camera's object on while the playhead is inside it.
#include <memory>
#include <vector>

#include "cutscene/runtime/timeline.h"
#include "engine/meta/value.h"
#include "engine/render/camera.h"

namespace VOvuvevuz {

class VOvuvevuzShot : public VOvuvevuzGlobalAction {
 public:
  engine::Ref<engine::Camera> shotCamera;
  bool cachedState = false;

  float CutTime() const { return firetime; }
  void setCutTime(float v) { firetime = v < 0 ? 0 : v; }
  float ShotLength() const { return duration; }
  void setShotLength(float v) { duration = v; }

  void Initialize() override;
  void Trigger() override;
  void End() override;
  void Stop() override;
};

struct ShotEventArgs {
  engine::Ref<VOvuvevuzShot> shot;
};

// Handlers get the track as sender and the shot's ShotEventArgs, in subscription order.
class ShotEvent {
 public:
  void Add(const engine::meta::Value& handler);
  void Remove(const engine::meta::Value& handler);
  void Add(std::shared_ptr<engine::meta::HandlerAccess> handler);
  void Invoke(engine::Object* sender, VOvuvevuzShot* shot) const;
  size_t Count() const { return handlers_.size(); }

 private:
  std::vector<std::shared_ptr<engine::meta::HandlerAccess>> handlers_;
};

class ShotTrack : public TimelineTrack {
 public:
  std::shared_ptr<ShotEvent> ShotBegins = std::make_shared<ShotEvent>();
  std::shared_ptr<ShotEvent> ShotEnds = std::make_shared<ShotEvent>();

  void Initialize() override;
  void UpdateTrack(float runningTime, float deltaTime) override;
  void SetTime(float time) override;

 private:
  std::vector<VOvuvevuzShot*> shots();
  // The last shot, in firetime order, with f <= time < e.
  VOvuvevuzShot* currentAt(float time);
  void begin(VOvuvevuzShot* shot);
  void end(VOvuvevuzShot* shot);
};

}  // namespace VOvuvevuz
