#include "cutscene/runtime/stock_audio.h"

#include <algorithm>

#include "cutscene/runtime/cutscene.h"

namespace VOvuvevuz {

using engine::AudioSource;
using engine::SceneObject;

namespace {
// Seeks never land within this of the clip's end.
constexpr double kEndMargin = 0.0001;

bool beforeEnd(float length, float position) {
  return static_cast<double>(length) - static_cast<double>(position) > kEndMargin;
}

// Starts `s` at `position`, whatever state it was left in (a paused source would restart at 0).
void startAt(AudioSource* s, float position) {
  s->Stop();
  s->setTime(position);
  s->Play();
}
}  // namespace

// ---- the audio clip item ----

AudioSource* VOvuvevuzAudio::source() const {
  AudioSource* s = sceneObject()->getComponent<AudioSource>();
  return s && s->clip() ? s : nullptr;
}

void VOvuvevuzAudio::UpdateTime(float time, float) {
  AudioSource* s = source();
  if (!s) return;
  s->setMute(false);
  const float length = s->clip()->length();
  const float p = std::clamp(time, 0.0f, length) + inTime;
  if (!beforeEnd(length, p)) return;
  Cutscene* cutscene = GetCutscene();
  if (cutscene && cutscene->State() == CutsceneState::Scrubbing) s->setTime(p);
  if (!s->isPlaying()) startAt(s, p);
}

void VOvuvevuzAudio::SetTime(float time, float) {
  AudioSource* s = source();
  if (!s) return;
  const float length = s->clip()->length();
  const float p = std::clamp(time, 0.0f, length);
  if (beforeEnd(length, p)) s->setTime(p);
}

void VOvuvevuzAudio::Stop() {
  if (AudioSource* s = source()) s->Stop();
}

void VOvuvevuzAudio::Pause() {
  AudioSource* s = source();
  if (!s) return;
  wasPlaying = s->isPlaying();
  s->Pause();
}

void VOvuvevuzAudio::Resume() {
  AudioSource* s = source();
  if (s && wasPlaying) s->UnPause();
}

void VOvuvevuzAudio::SetDefaults(const std::shared_ptr<engine::Object>& pairedItem) {
  auto clip = std::dynamic_pointer_cast<engine::AudioClip>(pairedItem);
  if (!clip) return;
  AudioSource* s = sceneObject()->addComponent<AudioSource>();
  s->setPlayOnAwake(false);
  s->setClip(clip);
  firetime = 0;
  inTime = 0;
  outTime = clip->length();
  duration = outTime - inTime;
  itemLength = clip->length();
}

// ---- audio tracks ----

std::vector<VOvuvevuzAudio*> AudioTrack::AudioClips() const {
  return sceneObject()->getComponentsInChildren<VOvuvevuzAudio>();
}

template <class F>
void AudioTrack::forEachAudio(F&& f) {
  for (TimelineItem* item : GetTimelineItems()) {
    if (auto* a = dynamic_cast<VOvuvevuzAudio*>(item)) f(a);
  }
}

void AudioTrack::UpdateTrack(float runningTime, float deltaTime) {
  const float previous = elapsedTime;
  elapsedTime = runningTime;
  forEachAudio([&](VOvuvevuzAudio* a) {
    const float f = a->firetime;
    const float e = f + a->duration;
    if (f < elapsedTime && elapsedTime <= e) a->UpdateTime(runningTime - f, deltaTime);
    if (previous <= e && e < elapsedTime) a->Stop();
  });
}

void AudioTrack::SetTime(float time) {
  forEachAudio([&](VOvuvevuzAudio* a) { a->SetTime(time - a->firetime, 0); });
}

void AudioTrack::Pause() {
  forEachAudio([](VOvuvevuzAudio* a) { a->Pause(); });
}

void AudioTrack::Resume() {
  Cutscene* cutscene = GetCutscene();
  if (!cutscene) return;
  const float now = cutscene->RunningTime();
  forEachAudio([&](VOvuvevuzAudio* a) {
    if (a->firetime < now && now < a->firetime + a->duration) a->Resume();
  });
}

void AudioTrack::Stop() {
  elapsedTime = 0;
  forEachAudio([](VOvuvevuzAudio* a) { a->Stop(); });
}

void DialogueTrack::follow() {
  engine::Transform* to = anchor.get();
  if (!to) {
    if (auto* group = dynamic_cast<ActorTrackGroup*>(GetTrackGroup())) to = group->actor.get();
  }
  if (to) transform()->setPosition(to->position());
}

void DialogueTrack::Initialize() {
  AudioTrack::Initialize();
  follow();
}

void DialogueTrack::UpdateTrack(float runningTime, float deltaTime) {
  follow();
  AudioTrack::UpdateTrack(runningTime, deltaTime);
}

// ---- one-shot sounds ----

void PlaySimpleAudioEvent::Trigger() {
  if (Clip) AudioSource::PlayClipAtPoint(Clip, engine::Vector3(0, 0, 0), 1.0f);
}

void PlayClipAtPointAudioEvent::Trigger() {
  if (Clip) AudioSource::PlayClipAtPoint(Clip, Position, VolumeScale);
}

// ---- an actor's audio source ----

void PauseAudioEvent::Trigger(SceneObject* actor) {
  if (AudioSource* s = actor ? actor->getComponent<AudioSource>() : nullptr) s->Pause();
}

void StopAudioEvent::Trigger(SceneObject* actor) {
  if (AudioSource* s = actor ? actor->getComponent<AudioSource>() : nullptr) s->Stop();
}

void PlayOneShotAudioEvent::Trigger(SceneObject* actor) {
  AudioSource* s = actor ? actor->getComponent<AudioSource>() : nullptr;
  if (s && Clip) s->PlayOneShot(Clip, VolumeScale);
}

AudioSource* PlayAudioEvent::setUp(SceneObject* actor, bool& changed) const {
  changed = false;
  if (!actor) return nullptr;
  AudioSource* s = actor->getComponent<AudioSource>();
  if (!s) {
    s = actor->addComponent<AudioSource>();
    s->setPlayOnAwake(false);
    changed = true;
  }
  if (s->clip() != audioClip) {
    s->setClip(audioClip);
    changed = true;
  }
  return s;
}

void PlayAudioEvent::Trigger(SceneObject* actor) {
  bool changed = false;
  AudioSource* s = setUp(actor, changed);
  if (!s) return;
  s->setTime(0);
  s->setLoop(loop);
  s->Play();
}

void PlayAudioEvent::UpdateTime(SceneObject* actor, float time, float) {
  bool changed = false;
  AudioSource* s = setUp(actor, changed);
  if (!s || s->isPlaying()) return;
  s->setTime(time);
  if (changed) s->Play();
}

void PlayAudioEvent::Pause(SceneObject* actor) {
  AudioSource* s = actor ? actor->getComponent<AudioSource>() : nullptr;
  if (!s) return;
  wasPlaying = s->isPlaying();
  s->Pause();
}

void PlayAudioEvent::Resume(SceneObject* actor) {
  AudioSource* s = actor ? actor->getComponent<AudioSource>() : nullptr;
  if (!s) return;
  Cutscene* cutscene = GetCutscene();
  if (cutscene) s->setTime(cutscene->RunningTime() - firetime);
  if (wasPlaying) s->UnPause();
}

void PlayAudioEvent::End(SceneObject* actor) { Stop(actor); }

void PlayAudioEvent::Stop(SceneObject* actor) {
  if (AudioSource* s = actor ? actor->getComponent<AudioSource>() : nullptr) s->Stop();
}

void PlayAudioEvent::SetTime(SceneObject* actor, float time, float deltaTime) {
  if (time >= 0 && time <= duration) {
    UpdateTime(actor, time, deltaTime);
  } else {
    Stop(actor);
  }
}

}  // namespace VOvuvevuz
