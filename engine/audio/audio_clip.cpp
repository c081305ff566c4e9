/*
 * Turns sound data into clips of interleaved float samples. Load and FromMemory open their source
 * through libsndfile and pass the handle to decode, which closes it on every path. Create wraps
 * samples the caller already has. Failure gives null: the decoding calls explain it in the
 * optional error string, while Create writes to the log.
 */
#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Reads bytes held in memory through libsndfile's virtual I/O.
struct MemoryFile {
  // A view, not a copy: the caller's bytes must stay alive until decoding is done.
  std::span<const uint8_t> bytes;
  // Kept within 0 and the size by seek and read, so the bytes left are never negative.
  sf_count_t position = 0;
};

sf_count_t memoryLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }

sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  const auto size = static_cast<sf_count_t>(m->bytes.size());
  // SEEK_SET is the default here; the two tests below replace it for the other origins. With 100
  // bytes, SEEK_END and -10 give 90.
  sf_count_t to = offset;
  if (whence == SEEK_CUR) to = m->position + offset;
  if (whence == SEEK_END) to = size + offset;
  // A seek past either end stops at that end, and the position really reached is returned.
  m->position = std::clamp<sf_count_t>(to, 0, size);
  return m->position;
}

sf_count_t memoryRead(void* out, sf_count_t count, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  const auto size = static_cast<sf_count_t>(m->bytes.size());
  // Cuts the request to what is left: at position 96 of 100, a request for 10 bytes gives 4.
  sf_count_t n = std::clamp<sf_count_t>(count, 0, size - m->position);
  // An empty span may have a null data pointer, which memcpy must not be given.
  if (n > 0) std::memcpy(out, m->bytes.data() + m->position, static_cast<size_t>(n));
  m->position += n;
  return n;
}

// Fills the write slot of the table; files are opened with SFM_READ, so there is nothing to write.
sf_count_t memoryWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t memoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

std::string inQuotes(std::string_view s) { return "'" + std::string(s) + "'"; }

// Reads every frame of an open file. The frame count in the header is not trusted: a cut-off
// file gives what it holds, and a decoding failure part way is an error.
std::shared_ptr<AudioClip> decode(SNDFILE* file, const SF_INFO& info, std::string name, const std::string& label,
                                  std::string* error) {
  // Closes the handle as well as reporting, so it must not be used once the file has been closed.
  auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
    sf_close(file);
    if (error) *error = label + ": " + why;
    return nullptr;
  };
  if (info.channels < 1 || info.channels > 2) {
    return fail("has " + std::to_string(info.channels) + " channels; clips are mono or stereo");
  }
  if (info.samplerate <= 0) return fail("has no sample rate");
  std::vector<float> samples;
  // Just a capacity hint from the header. A count of 2^31 or more is ignored, and the vector then
  // grows as samples arrive.
  if (info.frames > 0 && info.frames < (sf_count_t{1} << 31)) {
    samples.reserve(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  }
  constexpr sf_count_t kChunk = 4096;
  // libsndfile counts frames here, the vector counts floats: 4096 stereo frames need 8192 floats.
  std::vector<float> chunk(static_cast<size_t>(kChunk * info.channels));
  while (true) {
    sf_count_t got = sf_readf_float(file, chunk.data(), kChunk);
    // Zero means the end or a failure, so sf_error is asked after the loop.
    if (got <= 0) break;
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
  }
  // The message is copied into a string before fail closes the file, because sf_strerror reads
  // from the open handle.
  if (sf_error(file) != SF_ERR_NO_ERROR) return fail(std::string("does not decode: ") + sf_strerror(file));
  sf_close(file);
  // Reports without fail, since the file is already closed and would be closed twice.
  if (samples.empty()) {
    if (error) *error = label + ": holds no samples";
    return nullptr;
  }
  return std::make_shared<AudioClip>(std::move(name), info.channels, info.samplerate, std::move(samples));
}

}  // namespace

// Whole frames are counted: 11 stereo samples give 5. Members initialise in the order the class
// declares them, so frames_ must be declared before data_, or the size would be read from a
// moved-from vector.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : Object(std::move(name)),
      frames_(channels > 0 ? static_cast<int>(samples.size() / static_cast<size_t>(channels)) : 0),
      channels_(channels),
      frequency_(frequency),
      data_(std::move(samples)) {}

AudioClip::~AudioClip() {
  // Zero means that no mixer buffer was made. A clip can outlive the mixer, and then there is
  // nothing to give back.
  if (buffer_) {
    if (AudioMixer* mixer = Audio::existing()) mixer->deleteBuffer(buffer_);
  }
}

float AudioClip::length() const {
  // Divides as double to avoid integer division: 22050 frames at 44100 give 0.5 seconds.
  return frequency_ > 0 ? static_cast<float>(static_cast<double>(frames_) / frequency_) : 0.0f;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frames, int channels, int frequency,
                                             std::vector<float> samples) {
  std::string why;
  // The checks run in order and the first that fails is the one reported. The sample count comes
  // last, because its product needs a positive length and channel count.
  if (frames <= 0) {
    why = "the length must be at least one sample, got " + std::to_string(frames);
  } else if (channels < 1 || channels > 2) {
    why = "clips are mono or stereo, got " + std::to_string(channels) + " channels";
  } else if (frequency <= 0) {
    why = "the frequency must be positive, got " + std::to_string(frequency);
  } else if (!samples.empty() &&
             samples.size() != static_cast<size_t>(frames) * static_cast<size_t>(channels)) {
    why = "expected " + std::to_string(static_cast<size_t>(frames) * static_cast<size_t>(channels)) +
          " samples, got " + std::to_string(samples.size());
  }
  if (!why.empty()) {
    Log::error("AudioClip.Create " + inQuotes(name) + ": " + why);
    return nullptr;
  }
  // No samples means silence: 100 stereo frames become 200 zeros.
  if (samples.empty()) samples.assign(static_cast<size_t>(frames) * static_cast<size_t>(channels), 0.0f);
  return std::make_shared<AudioClip>(std::move(name), channels, frequency, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::FromMemory(std::span<const uint8_t> bytes, std::string name,
                                                 std::string* error) {
  // The handle refers to these locals, which works because decode closes it before this function
  // returns.
  MemoryFile memory{bytes, 0};
  SF_VIRTUAL_IO io{&memoryLength, &memorySeek, &memoryRead, &memoryWrite, &memoryTell};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
  // Made before name is moved into decode, as the label is still needed for error messages.
  const std::string label = inQuotes(name);
  if (!file) {
    if (error) *error = label + ": not a sound file that decodes (" + sf_strerror(nullptr) + ")";
    return nullptr;
  }
  return decode(file, info, std::move(name), label, error);
}

std::shared_ptr<AudioClip> AudioClip::FromMemory(std::string_view bytes, std::string name, std::string* error) {
  return FromMemory(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                    std::move(name), error);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& path, std::string name, std::string* error) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  const std::string label = inQuotes(path.string());
  if (!file) {
    if (error) *error = label + ": not a sound file that decodes (" + sf_strerror(nullptr) + ")";
    return nullptr;
  }
  // Without a given name the clip takes the file name minus its extension, so "sounds/door.ogg"
  // becomes "door"; errors still quote the full path.
  if (name.empty()) name = path.stem().string();
  return decode(file, info, std::move(name), label, error);
}

}  // namespace engine
