#include "engine/audio/audio_mixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// Asked of the loopback device only; a real device reports its own rate into sampleRate_.
constexpr int kRate = 48000;

std::unique_ptr<AudioMixer>& holder() {
  static std::unique_ptr<AudioMixer> mixer;
  return mixer;
}
// Set when the mixer is destroyed. A plain bool has no destructor, so objects that die later
// during exit can still read it and keep away from the holder.
bool g_shutdown = false;

ALCdevice* asDevice(void* p) { return static_cast<ALCdevice*>(p); }

ALint alState(unsigned voice) {
  ALint state = AL_INITIAL;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  return state;
}

// A frame time within float precision of 1/n second counts as exactly 1/n: the clock's dt is
// a float, and 1/60 s as a float is 800.00004 sample frames, which would drift a frame every
// 400 seconds.
double snapFrameTime(double seconds) {
  // Written as a negation so that NaN also gives 0.
  if (!(seconds > 0)) return 0;
  const double rate = 1.0 / seconds;
  const double n = std::round(rate);
  // The float nearest 1/60 s has a rate of about 59.999997, well inside the tolerance of 60 × 1e-6
  // = 0.00006, so 1/60 is returned in double precision. 0.017 s has a rate of 58.82 and passes
  // through unchanged.
  if (n >= 1 && std::abs(rate - n) <= n * 1e-6) return 1.0 / n;
  return seconds;
}

// The loudest gain a voice can be given (OpenAL Soft's own ceiling), and so the most a clip can
// be scaled down by to fit in 16 bits.
constexpr float kMaxVoiceGain = 16.0f;

// Engine space is left-handed (z forward); OpenAL's is right-handed (-z forward).
void toAl(const Vector3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

}  // namespace

// Rides inside the world's phase hook: when the world drops its hooks (it is destroyed), the
// mixer learns that it must join the next world afresh.
struct AudioMixer::WorldLink {
  AudioMixer* mixer = nullptr;
  ~WorldLink() {
    // g_shutdown is tested first because the holder may already be destroyed at exit; the pointer
    // comparison then ignores a link left by some other mixer.
    if (!g_shutdown && holder().get() == mixer) mixer->worldGone(this);
  }
};

namespace Audio {

AudioMixer& mix() {
  auto& mixer = holder();
  if (!mixer) mixer = std::make_unique<AudioMixer>();
  // Done on each access, so the first use after a world change joins the new world; when already
  // joined it returns at once.
  mixer->attach();
  return *mixer;
}

AudioMixer* existing() { return g_shutdown ? nullptr : holder().get(); }

}  // namespace Audio

AudioMixer::AudioMixer() {
  openDevice();
  // Without a device the mixer still exists: acquireVoice and bufferFor return 0, so nothing is
  // ever started.
  if (!open()) return;
  alDistanceModel(AL_NONE);  // distance gains are the sources' own roll-off curves
  alDopplerFactor(0.0f);
}

AudioMixer::~AudioMixer() {
  // Must come first: from here on existing() returns null, so sources and world links destroyed
  // later no longer call into this object.
  g_shutdown = true;
  if (!context_) return;
  // The voices go with the context, so sources that outlive the mixer must forget their handles.
  for (auto& ref : sources_) {
    if (AudioSource* s = ref.get()) {
      s->voice_ = 0;
      s->shots_.clear();
      s->tracked_ = false;
    }
  }
  // OpenAL wants this order: a context is released before it is destroyed, and a device is closed
  // only once it has no context.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(asDevice(device_));
}

void AudioMixer::openDevice() {
  const char* env = std::getenv("ORVEL_AUDIO");
  const std::string_view mode = env ? env : "";
  if (mode == "device") {
    if (ALCdevice* device = alcOpenDevice(nullptr)) {
      if (ALCcontext* context = alcCreateContext(device, nullptr)) {
        device_ = device;
        context_ = context;
        loopback_ = false;
        floatOutput_ = false;
        ALCint rate = 0;
        alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
        if (rate > 0) sampleRate_ = rate;
        alcMakeContextCurrent(context);
        return;
      }
      alcCloseDevice(device);
    }
    Log::warning("audio: no sound device could be opened; mixing to the loopback device instead");
  } else if (!mode.empty() && mode != "loopback") {
    Log::warning("audio: ORVEL_AUDIO=" + std::string(mode) + " is neither 'device' nor 'loopback'; using loopback");
  }

  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    Log::error("audio: this OpenAL has no loopback device (ALC_SOFT_loopback); sound is off");
    return;
  }
  auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto renderFn = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  ALCdevice* device = openLoopback && supported && renderFn ? openLoopback(nullptr) : nullptr;
  if (!device) {
    Log::error("audio: the OpenAL loopback device did not open; sound is off");
    return;
  }
  const char* format = std::getenv("ORVEL_AUDIO_FORMAT");
  const bool wantShort = format && std::string_view(format) == "s16";
  const bool canFloat = supported(device, kRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT);
  const bool canShort = supported(device, kRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT);
  ALCenum type = 0;
  if (canFloat && !(wantShort && canShort)) {
    type = ALC_FLOAT_SOFT;
  } else if (canShort) {
    type = ALC_SHORT_SOFT;
  } else {
    alcCloseDevice(device);
    Log::error("audio: the loopback device renders neither float nor 16-bit stereo at 48 kHz; sound is off");
    return;
  }
  // No HRTF and no limiter: the rendered mix is the plain sum of the sources' gains. No
  // effect sends either: nothing uses them, and each one costs every voice a pass per block.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, type,
                               ALC_FREQUENCY, kRate, ALC_HRTF_SOFT, ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, ALC_MAX_AUXILIARY_SENDS, 0, 0};
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context) {
    alcCloseDevice(device);
    Log::error("audio: the loopback device refused a 48 kHz stereo context; sound is off");
    return;
  }
  alcMakeContextCurrent(context);
  device_ = device;
  context_ = context;
  renderFn_ = reinterpret_cast<void*>(renderFn);
  loopback_ = true;
  floatOutput_ = type == ALC_FLOAT_SOFT;
  sampleRate_ = kRate;
}

// ---- worlds ----

void AudioMixer::attach() {
  World* world = World::currentOrNull();
  // With no world yet nothing is joined, and a later call tries again.
  if (!world || (world == world_ && link_)) return;
  // The hook's capture keeps the link alive after this function returns, and copies of the hook
  // share it. Its destructor therefore runs once, when the last copy is dropped, and that is the
  // signal that the world has gone.
  auto link = std::make_shared<WorldLink>();
  link->mixer = this;
  link_ = link.get();
  world_ = world;
  // The carried fraction, the frame count and the last block belong to the previous world's
  // timeline.
  remainder_ = 0;
  rendered_ = 0;
  last_.clear();
  world->addPhaseHook(FramePhase::Audio, [this, link, world] {
    // While another world's link is in place this hook does nothing, so two live worlds cannot
    // both drive the mixer.
    if (link_ != link.get()) {
      // Left for a world that has gone since: this one is current again, so take it back.
      if (link_ || World::currentOrNull() != world) return;
      link_ = link.get();
      world_ = world;
    }
    frame();
  });
}

void AudioMixer::worldGone(const WorldLink* link) {
  // A world that was already replaced may die later; its link no longer matches and must not
  // detach the current one.
  if (link != link_) return;
  link_ = nullptr;
  world_ = nullptr;
}

size_t AudioMixer::framesFor(double seconds) {
  // At 48 kHz and 1/144 s a frame covers 333.33 sample frames. The results run 333, 333, 334, with
  // the fraction carried in remainder_, so the total keeps pace with the clock instead of losing a
  // third of a sample each time.
  const double exact = remainder_ + snapFrameTime(seconds) * sampleRate_;
  // The small allowance absorbs rounding in the sum, not real time.
  const double whole = std::floor(exact + 1e-7);
  // Can come out a hair below zero when the allowance tipped the floor upwards; the next sum takes
  // that back.
  remainder_ = exact - whole;
  return whole > 0 ? static_cast<size_t>(whole) : 0;
}

// ---- voices and buffers ----

unsigned AudioMixer::acquireVoice() {
  if (!open()) return 0;
  if (!freeVoices_.empty()) {
    unsigned voice = freeVoices_.back();
    freeVoices_.pop_back();
    return voice;
  }
  alGetError();
  ALuint voice = 0;
  alGenSources(1, &voice);
  if (alGetError() != AL_NO_ERROR || !voice) {
    if (!warnedVoices_) {
      warnedVoices_ = true;
      Log::warning("audio: all " + std::to_string(voiceCount_) + " voices are busy; a sound is dropped");
    }
    return 0;
  }
  ++voiceCount_;
  // Positions are given relative to the listener, computed by the mixer each frame.
  alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(voice, AL_ROLLOFF_FACTOR, 0.0f);
  alSourcef(voice, AL_MAX_GAIN, kMaxVoiceGain);
  return voice;
}

void AudioMixer::releaseVoice(unsigned voice) {
  if (!voice || !open()) return;
  alSourceStop(voice);
  alSourcei(voice, AL_BUFFER, 0);
  alSourcei(voice, AL_LOOPING, AL_FALSE);
  sent_.erase(voice);  // its next user sends everything afresh
  freeVoices_.push_back(voice);
  warnedVoices_ = false;  // the next time the pool runs dry is worth a warning again
}

unsigned AudioMixer::bufferFor(AudioClip& clip) {
  if (clip.buffer_ || !open()) return clip.buffer_;
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) {
    Log::error("audio: no OpenAL buffer for clip '" + clip.name() + "'");
    return 0;
  }
  // Every clip goes to OpenAL as 16-bit PCM: half the memory of float samples, and each block of
  // the mix streams every playing voice's samples from memory, which is most of its time with
  // many clips playing. Samples on 16-bit steps (what 16- and 8-bit files decode to) keep their exact
  // values; finer ones round to the nearest step. A clip louder than full scale is stored scaled
  // down by a power of two, and its voices are played that much louder.
  float peak = 0;
  for (const float v : clip.data_) peak = std::max(peak, std::abs(v));  // NaN leaves it
  float scale = 1;
  while (peak > scale && scale < kMaxVoiceGain) scale *= 2;
  if (peak > scale) {
    Log::warning("audio: clip '" + clip.name() + "' is more than " + std::to_string(static_cast<int>(kMaxVoiceGain)) +
                 " times louder than full scale; its loudest samples are clipped");
  }
  std::vector<int16_t> pcm(clip.data_.size());
  const float toSteps = 32768.0f / scale;
  for (size_t i = 0; i < pcm.size(); ++i) {
    float n = clip.data_[i] * toSteps;
    if (std::isnan(n)) n = 0;
    // The top step is 32767: a full-scale +1 lands one step short.
    pcm[i] = static_cast<int16_t>(std::clamp(std::nearbyint(n), -32768.0f, 32767.0f));
  }
  alBufferData(buffer, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
               static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip.frequency());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    Log::error("audio: OpenAL did not take the samples of clip '" + clip.name() + "'");
    return 0;
  }
  clip.buffer_ = buffer;
  clip.mixGain_ = scale;
  return buffer;
}

void AudioMixer::deleteBuffer(unsigned buffer) {
  if (!buffer || !open()) return;
  ALuint b = buffer;
  alDeleteBuffers(1, &b);
}

void AudioMixer::track(AudioSource* source) {
  attach();
  // The flag keeps a source to one entry however often it is played; a second entry would update
  // it twice per frame and run its delay down at double speed.
  if (source->tracked_) return;
  source->tracked_ = true;
  sources_.emplace_back(source);
}

void AudioMixer::addListener(AudioListener* listener) {
  attach();
  // Order matters: frame() hears from the front entry, so a later listener takes over only when
  // those before it leave.
  listeners_.emplace_back(listener);
}

void AudioMixer::removeListener(AudioListener* listener) {
  std::erase_if(listeners_, [listener](const Ref<AudioListener>& l) { return !l || l.get() == listener; });
}

// ---- the frame ----

void AudioMixer::frame() {
  if (!world_) return;
  const Clock& clock = world_->clock();
  const size_t frames = loopback_ && open() ? framesFor(clock.unscaledDeltaTime) : 0;
  if (open()) {
    std::erase_if(listeners_, [](const Ref<AudioListener>& l) { return !l; });
    listenerPosition_ = Vector3::zero();
    listenerInverse_ = Quaternion::identity();
    if (!listeners_.empty()) {
      Transform* t = listeners_.front()->transform();
      listenerPosition_ = t->position();
      listenerInverse_ = Quaternion::Inverse(t->rotation());
    }
    // Any listener change makes OpenAL recompute every voice's mix, so only a new gain is sent.
    const float gain = AudioListener::volume();
    if (gain != sentListenerGain_) alListenerf(AL_GAIN, sentListenerGain_ = gain);
    const bool paused = AudioListener::pause();
    starts_.clear();
    for (size_t i = 0; i < sources_.size(); ++i) {
      if (AudioSource* s = sources_[i].get()) updateSource(*s, frames, clock.deltaTime, paused);
    }
  }
  render(frames);
  for (size_t i = 0; i < sources_.size(); ++i) {
    if (AudioSource* s = sources_[i].get()) finishSource(*s);
  }
  std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s || !s->tracked_; });
}

void AudioMixer::updateSource(AudioSource& s, size_t frames, double gameDelta, bool listenerPaused) {
  using Phase = AudioSource::Phase;
  // A destroyed clip silences whoever plays it.
  if (s.phase_ != Phase::Stopped && (!s.clip_ || !s.clip_->alive())) s.Stop();
  std::erase_if(s.shots_, [this](AudioSource::Shot& shot) {
    if (shot.clip && shot.clip->alive()) return false;
    releaseVoice(shot.voice);
    return true;
  });
  if (s.held() || listenerPaused) {
    if (s.voice_ && alState(s.voice_) == AL_PLAYING) alSourcePause(s.voice_);
    for (auto& shot : s.shots_) {
      if (alState(shot.voice) == AL_PLAYING) alSourcePause(shot.voice);
    }
    s.voicesPaused_ = true;
    return;
  }
  applyParams(s);
  if (s.voice_) {
    switch (s.phase_) {
      case Phase::Starting:
        starts_.push_back({0, s.voice_, s.startSample_});
        s.phase_ = Phase::Playing;
        s.startSample_ = 0;
        break;
      case Phase::Delayed: {
        // The block spans `gameDelta` of game time over `frames` sample frames; the start
        // lands on the sample where the delay runs out.
        bool now = s.delay_ <= 1e-9;
        size_t offset = 0;
        if (!now && gameDelta > 0) {
          const double at = std::round(s.delay_ / gameDelta * static_cast<double>(frames));
          if (at < static_cast<double>(frames)) {
            now = true;
            offset = static_cast<size_t>(at);
          }
        }
        if (now) {
          starts_.push_back({offset, s.voice_, s.startSample_});
          s.phase_ = Phase::Playing;
          s.startSample_ = 0;
          s.delay_ = 0;
        } else {
          s.delay_ -= gameDelta;
        }
        break;
      }
      case Phase::Playing:
        if (s.voicesPaused_ && alState(s.voice_) == AL_PAUSED) starts_.push_back({0, s.voice_, -1});
        break;
      case Phase::Stopped:
        break;
    }
  }
  for (auto& shot : s.shots_) {
    if (!shot.begun) {
      starts_.push_back({0, shot.voice, 0});
      shot.begun = true;
    } else if (s.voicesPaused_ && alState(shot.voice) == AL_PAUSED) {
      starts_.push_back({0, shot.voice, -1});
    }
  }
  s.voicesPaused_ = false;
}

void AudioMixer::applyParams(AudioSource& s) {
  const Vector3 relative = listenerInverse_ * (s.transform()->position() - listenerPosition_);
  const float distance = relative.magnitude();
  const float blend = s.spatialBlend_;
  const float attenuation = blend > 0 ? s.rolloffGain(distance) : 1.0f;
  const float gain = s.mute_ ? 0.0f : s.volume_ * ((1.0f - blend) + blend * attenuation);
  // 2D is straight ahead; 3D is the direction to the source; between, the direction eases
  // from ahead towards the source.
  ALfloat position[3] = {0, 0, 0};
  if (blend > 0 && distance > 1e-6f) {
    ALfloat direction[3];
    toAl(relative / distance, direction);
    ALfloat ahead[3] = {0, 0, -1};
    for (int i = 0; i < 3; ++i) position[i] = ahead[i] + (direction[i] - ahead[i]) * blend;
  }
  const float pitch = std::max(s.pitch_, 1e-4f);
  auto apply = [&](unsigned voice, const AudioClip* clip, float scale) -> SentParams& {
    SentParams& sent = sent_[voice];
    const float voiceGain = gain * scale * (clip ? clip->mixGain_ : 1.0f);
    if (sent.gain != voiceGain) alSourcef(voice, AL_GAIN, sent.gain = voiceGain);
    if (sent.pitch != pitch) alSourcef(voice, AL_PITCH, sent.pitch = pitch);
    if (!std::equal(position, position + 3, sent.position)) {
      alSourcefv(voice, AL_POSITION, position);
      std::copy(position, position + 3, sent.position);
    }
    // Stereo clips keep their channels unless fully 3D, where they are panned as one point.
    const bool stereo = clip && clip->channels() == 2;
    const int spatial = !stereo || blend >= 1.0f ? 1 : 0;
    if (sent.directChannels != 1 - spatial) {
      alSourcei(voice, AL_DIRECT_CHANNELS_SOFT, spatial ? AL_FALSE : AL_TRUE);
      sent.directChannels = 1 - spatial;
    }
    if (sent.spatialize != spatial) {
      alSourcei(voice, AL_SOURCE_SPATIALIZE_SOFT, spatial ? AL_TRUE : AL_FALSE);
      sent.spatialize = spatial;
    }
    return sent;
  };
  if (s.voice_) {
    SentParams& sent = apply(s.voice_, s.clip_.get(), 1.0f);
    const int looping = s.loop_ ? 1 : 0;
    if (sent.looping != looping) alSourcei(s.voice_, AL_LOOPING, (sent.looping = looping) ? AL_TRUE : AL_FALSE);
  }
  for (auto& shot : s.shots_) apply(shot.voice, shot.clip.get(), shot.volumeScale);
}

void AudioMixer::finishSource(AudioSource& s) {
  using Phase = AudioSource::Phase;
  // A looping voice only stops when told to (its looping was sent before this block), so it is
  // not asked.
  if (s.phase_ == Phase::Playing && s.voice_ && !s.loop_ && alState(s.voice_) == AL_STOPPED) {
    releaseVoice(s.voice_);
    s.voice_ = 0;
    s.phase_ = Phase::Stopped;
    s.startSample_ = 0;
  }
  std::erase_if(s.shots_, [this](AudioSource::Shot& shot) {
    if (!shot.begun || alState(shot.voice) != AL_STOPPED) return false;
    releaseVoice(shot.voice);
    return true;
  });
  if (s.phase_ != Phase::Stopped || !s.shots_.empty()) return;
  if (s.voice_) {
    releaseVoice(s.voice_);
    s.voice_ = 0;
  }
  s.tracked_ = false;
  if (s.destroyWhenDone_ && s.sceneObject()) Object::Destroy(s.sceneObject());
}

void AudioMixer::render(size_t frames) {
  if (!loopback_ || !open()) {
    // A real device mixes on its own thread: starts happen now.
    for (const Start& start : starts_) startVoice(start);
    starts_.clear();
    last_.clear();
    return;
  }
  // By offset, equal ones in the order asked: an insertion sort (few starts a frame), which
  // needs no buffer, unlike std::stable_sort.
  for (size_t i = 1; i < starts_.size(); ++i) {
    for (size_t j = i; j > 0 && starts_[j].offset < starts_[j - 1].offset; --j) std::swap(starts_[j], starts_[j - 1]);
  }
  last_.resize(frames * channels());
  size_t done = 0;
  for (const Start& start : starts_) {
    if (start.offset > done) {
      renderInto(last_.data() + done * channels(), start.offset - done);
      done = start.offset;
    }
    startVoice(start);
  }
  starts_.clear();
  if (frames > done) renderInto(last_.data() + done * channels(), frames - done);
  rendered_ += frames;
  if (recording_) recorded_.insert(recorded_.end(), last_.begin(), last_.end());
}

// Values of 0 and -1 share the plain path: alSourcePlay begins a stopped voice at its first sample
// and continues a paused one.
void AudioMixer::startVoice(const Start& start) {
  if (start.fromSample > 0) {
    // OpenAL fades in a start at an offset; a seek on a paused voice resumes on the exact
    // sample instead, like a start from the beginning.
    alSourcePlay(start.voice);
    alSourcePause(start.voice);
    alSourcei(start.voice, AL_SAMPLE_OFFSET, start.fromSample);
  }
  alSourcePlay(start.voice);
}

// out must have room for frames × 2 floats, as the renderer counts in stereo sample frames.
void AudioMixer::renderInto(float* out, size_t frames) {
  auto renderFn = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderFn_);
  if (floatOutput_) {
    renderFn(asDevice(device_), out, static_cast<ALCsizei>(frames));
    return;
  }
  shortScratch_.resize(frames * channels());
  renderFn(asDevice(device_), shortScratch_.data(), static_cast<ALCsizei>(frames));
  // Dividing by 32768 maps -32768 to exactly -1; the highest value, 32767, comes out just under 1.
  for (size_t i = 0; i < shortScratch_.size(); ++i) out[i] = static_cast<float>(shortScratch_[i]) / 32768.0f;
}

// ---- recording ----

bool AudioMixer::startRecording() {
  attach();
  if (!open() || !loopback_) {
    Log::error("audio: recording needs the loopback device (ORVEL_AUDIO=loopback)");
    return false;
  }
  recorded_.clear();
  recording_ = true;
  return true;
}

// Does not touch recording_, so a running recording goes on into an empty buffer.
std::vector<float> AudioMixer::takeRecorded() { return std::exchange(recorded_, {}); }

bool AudioMixer::writeWav(const std::filesystem::path& path, std::string* error) const {
  SF_INFO info{};
  info.samplerate = sampleRate_;
  info.channels = channels();
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    // There is no handle after a failed open; a null one asks libsndfile for the error of that
    // open.
    if (error) *error = "cannot write '" + path.string() + "': " + sf_strerror(nullptr);
    return false;
  }
  // Louder than full scale clips instead of wrapping around.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  const auto frames = static_cast<sf_count_t>(recordedFrames());
  const sf_count_t written = frames > 0 ? sf_writef_float(file, recorded_.data(), frames) : 0;
  // The message must be fetched before sf_close, which frees the handle.
  std::string problem = written == frames ? std::string() : std::string(sf_strerror(file));
  // A write error found earlier is kept, as it says more than the failed close.
  if (sf_close(file) != 0 && problem.empty()) problem = "the file did not close";
  if (!problem.empty()) {
    if (error) *error = "cannot write '" + path.string() + "': " + problem;
    return false;
  }
  return true;
}

}  // namespace engine
