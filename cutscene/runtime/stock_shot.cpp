#include "cutscene/runtime/stock_shot.h"

#include "engine/core/log.h"
#include "engine/meta/convert.h"

namespace VOvuvevuz {

using engine::meta::HandlerAccess;
using engine::meta::Value;

namespace {
engine::SceneObject* cameraObject(const VOvuvevuzShot& s) {
  engine::Camera* c = s.shotCamera.get();
  return c ? c->sceneObject() : nullptr;
}
}  // namespace

void VOvuvevuzShot::Initialize() {
  if (engine::SceneObject* o = cameraObject(*this)) cachedState = o->activeInHierarchy();
}

void VOvuvevuzShot::Trigger() {
  if (engine::SceneObject* o = cameraObject(*this)) o->SetActive(true);
}

void VOvuvevuzShot::End() {
  if (engine::SceneObject* o = cameraObject(*this)) o->SetActive(false);
}

void VOvuvevuzShot::Stop() {
  if (engine::SceneObject* o = cameraObject(*this)) o->SetActive(cachedState);
}

// ---- shot events ----

void ShotEvent::Add(std::shared_ptr<HandlerAccess> handler) {
  if (handler) handlers_.push_back(std::move(handler));
}

void ShotEvent::Add(const Value& handler) {
  if (const auto* h = handler.as<std::shared_ptr<HandlerAccess>>()) Add(*h);
}

void ShotEvent::Remove(const Value& handler) {
  const auto* h = handler.as<std::shared_ptr<HandlerAccess>>();
  if (!h || !*h) return;
  for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
    if (*it == *h || (*it)->same(**h)) {
      handlers_.erase(std::next(it).base());
      return;
    }
  }
}

void ShotEvent::Invoke(engine::Object* sender, VOvuvevuzShot* shot) const {
  const auto handlers = handlers_;
  for (const auto& h : handlers) {
    if (!h->alive()) continue;
    std::vector<Value> args{engine::meta::Convert<engine::Object*>::to(sender),
                            engine::meta::Convert<ShotEventArgs>::to(ShotEventArgs{engine::Ref<VOvuvevuzShot>(shot)})};
    std::string error;
    if (!h->call(args, nullptr, &error)) engine::Log::error("shot event handler failed: " + error);
  }
}

// ---- the shot track ----

std::vector<VOvuvevuzShot*> ShotTrack::shots() {
  std::vector<VOvuvevuzShot*> out;
  for (TimelineItem* item : GetTimelineItems()) {
    if (auto* s = dynamic_cast<VOvuvevuzShot*>(item)) out.push_back(s);
  }
  return out;
}

void ShotTrack::begin(VOvuvevuzShot* shot) {
  shot->Trigger();
  ShotBegins->Invoke(this, shot);
}

void ShotTrack::end(VOvuvevuzShot* shot) {
  shot->End();
  ShotEnds->Invoke(this, shot);
}

void ShotTrack::Initialize() {
  elapsedTime = 0;
  const auto list = shots();
  for (VOvuvevuzShot* s : list) s->Initialize();
  VOvuvevuzShot* first = nullptr;
  for (VOvuvevuzShot* s : list) {
    if (s->firetime != 0) {
      s->End();
    } else {
      first = s;
    }
  }
  if (first) begin(first);
}

void ShotTrack::UpdateTrack(float runningTime, float) {
  const float previous = elapsedTime;
  elapsedTime = runningTime;
  const float now = elapsedTime;
  for (VOvuvevuzShot* s : shots()) {
    const float f = s->firetime;
    const float e = f + s->duration;
    const bool inside = f <= now && now < e;
    if ((previous <= f && inside) || (previous >= e && inside)) {
      begin(s);
    } else if ((f <= previous && previous < e && now >= e) || (f < previous && previous < e && now < f)) {
      end(s);
    }
  }
}

VOvuvevuzShot* ShotTrack::currentAt(float time) {
  VOvuvevuzShot* current = nullptr;
  for (VOvuvevuzShot* s : shots()) {
    if (s->firetime <= time && time < s->firetime + s->duration) current = s;
  }
  return current;
}

void ShotTrack::SetTime(float time) {
  VOvuvevuzShot* before = currentAt(elapsedTime);
  VOvuvevuzShot* after = currentAt(time);
  if (before != after) {
    if (before) end(before);
    if (after) begin(after);
  }
  elapsedTime = time;
}

}  // namespace VOvuvevuz
