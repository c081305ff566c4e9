// Audio decoding: WAV, Ogg Vorbis and FLAC bytes from downloads and content files.
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvel::fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto clip = engine::AudioClip::FromMemory(std::span<const uint8_t>(data, size), "fuzz", &error);
  if (!clip && error.empty()) __builtin_trap();
  return 0;
}
