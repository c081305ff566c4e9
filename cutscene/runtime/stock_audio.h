#pragma once
// Audio on the timeline: the audio clip item and its two tracks, the one-shot sounds, and the
// actor items that drive an actor's audio source.
#include <memory>
#include <vector>

#include "cutscene/runtime/timeline.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/math/vector.h"

namespace VOvuvevuz {

// Plays a cut of its own audio source's clip: from `inTime`, for its duration.
class VOvuvevuzAudio : public TimelineActionFixed {
 public:
  bool wasPlaying = false;

  void UpdateTime(float time, float deltaTime);
  void SetTime(float time, float deltaTime);
  void End() { Stop(); }
  void Stop() override;
  void Pause();
  void Resume();
  // From an audio clip the editor made the item from: a source with that clip, the whole clip.
  void SetDefaults(const std::shared_ptr<engine::Object>& pairedItem);
  using TimelineAction::SetDefaults;

 private:
  engine::AudioSource* source() const;
};

class AudioTrack : public TimelineTrack {
 public:
  void UpdateTrack(float runningTime, float deltaTime) override;
  void SetTime(float time) override;
  void Pause() override;
  void Resume() override;
  void Stop() override;
  std::vector<VOvuvevuzAudio*> AudioClips() const;

 protected:
  template <class F>
  void forEachAudio(F&& f);
};

// An audio track that sits at its anchor, or at its group's actor.
class DialogueTrack : public AudioTrack, public IActorTrack {
 public:
  engine::Ref<engine::Transform> anchor;

  void Initialize() override;
  void UpdateTrack(float runningTime, float deltaTime) override;

 private:
  void follow();
};

class PlaySimpleAudioEvent : public VOvuvevuzGlobalEvent {
 public:
  std::shared_ptr<engine::AudioClip> Clip;
  void Trigger() override;
};

class PlayClipAtPointAudioEvent : public VOvuvevuzGlobalEvent {
 public:
  std::shared_ptr<engine::AudioClip> Clip;
  engine::Vector3 Position;
  float VolumeScale = 1;
  void Trigger() override;
};

class PauseAudioEvent : public VOvuvevuzActorEvent {
 public:
  void Trigger(engine::SceneObject* actor) override;
};

class StopAudioEvent : public VOvuvevuzActorEvent {
 public:
  void Trigger(engine::SceneObject* actor) override;
};

class PlayOneShotAudioEvent : public VOvuvevuzActorEvent {
 public:
  std::shared_ptr<engine::AudioClip> Clip;
  float VolumeScale = 1;
  void Trigger(engine::SceneObject* actor) override;
};

class PlayAudioEvent : public VOvuvevuzActorAction {
 public:
  std::shared_ptr<engine::AudioClip> audioClip;
  bool loop = false;
  bool wasPlaying = false;

  void Trigger(engine::SceneObject* actor) override;
  void UpdateTime(engine::SceneObject* actor, float time, float deltaTime) override;
  void End(engine::SceneObject* actor) override;
  void Stop(engine::SceneObject* actor) override;
  void SetTime(engine::SceneObject* actor, float time, float deltaTime) override;
  void Pause(engine::SceneObject* actor) override;
  void Resume(engine::SceneObject* actor) override;
  using VOvuvevuzActorAction::SetTime;
  using VOvuvevuzActorAction::Stop;

 private:
  // The actor's source set up for this item; `changed` when it had to be added or re-clipped.
  engine::AudioSource* setUp(engine::SceneObject* actor, bool& changed) const;
};

}  // namespace VOvuvevuz
