// Clips made from samples, and decoded from WAV, Ogg Vorbis and FLAC files written here with
// libsndfile; files that do not decode are errors that name them.
#include <sndfile.h>

#include <fstream>
#include <iterator>

#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "tests/engine/audio/audio_fixture.h"

namespace engine::audio_test {
namespace {

using ClipTest = AudioFixture;

// Binary mode matters, since the result is handed to the decoder as an encoded file and must match
// it byte for byte.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A tone (one pitch per channel) of `frames` frames written in `format`; returns what it wrote.
std::vector<float> writeTone(const fs::path& path, int format, int channels, int rate, int frames) {
  std::vector<float> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  for (int k = 0; k < frames; ++k) {
    for (int c = 0; c < channels; ++c) {
      // Channel 0 gets 330 Hz and channel 1 gets 440 Hz, so swapped or mixed channels would show
      // up in the comparison. The amplitude of 0.5 stays well below full scale.
      samples[static_cast<size_t>(k * channels + c)] =
          static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * (330.0 + 110.0 * c) * k / rate));
    }
  }
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
  // The check above only records a failure, because a fatal assertion cannot be used in a function
  // that returns a value. The early return keeps the null handle from being used.
  if (!file) return {};
  // This call counts frames, not single samples, both in its argument and in its result.
  EXPECT_EQ(sf_writef_float(file, samples.data(), frames), frames);
  // The file is complete only after closing, so it must not be read before this point.
  sf_close(file);
  return samples;
}

// Compares only as far as the shorter input goes, so the callers have to check the lengths
// themselves. With nothing to compare it returns 1, far above the tolerances used here, so an
// empty clip cannot pass as a match.
double rmsDifference(std::span<const float> a, std::span<const float> b) {
  double sum = 0;
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) sum += (static_cast<double>(a[i]) - b[i]) * (static_cast<double>(a[i]) - b[i]);
  return n ? std::sqrt(sum / static_cast<double>(n)) : 1.0;
}

TEST_F(ClipTest, CreateHoldsTheSamplesItIsGiven) {
  auto clip = AudioClip::Create("beep", 24000, 2, 48000, sineSamples(24000, 2));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "beep");
  EXPECT_EQ(clip->samples(), 24000);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 48000);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  EXPECT_EQ(clip->data().size(), 48000u);
  // Samples are interleaved, so 2 * 100 is the left sample of frame 100.
  EXPECT_EQ(clip->data()[2 * 100], sineSamples(24000, 2)[2 * 100]);

  // Without samples the clip is still made, filled with silence.
  auto silent = AudioClip::Create("quiet", 100, 1, 8000);
  ASSERT_TRUE(silent);
  EXPECT_EQ(peak({silent->data().begin(), silent->data().end()}), 0.0);
}

TEST_F(ClipTest, CreateRefusesImpossibleShapes) {
  struct Case {
    int frames, channels, frequency;
    size_t samples;
    const char* why;
  };
  // An empty sample list is allowed on its own, so the first three cases fail for their frames,
  // channels or frequency and not for missing data. The last one has valid numbers but gives 10
  // samples where 10 frames of 2 channels need 20.
  for (const Case& c : {Case{0, 1, 48000, 0, "at least one sample"}, Case{10, 3, 48000, 0, "mono or stereo"},
                        Case{10, 1, 0, 0, "frequency"}, Case{10, 2, 48000, 10, "expected 20 samples, got 10"}}) {
    SCOPED_TRACE(c.why);
    LogCapture log;
    EXPECT_EQ(AudioClip::Create("bad", c.frames, c.channels, c.frequency, std::vector<float>(c.samples)), nullptr);
    EXPECT_TRUE(log.contains("AudioClip.Create 'bad'"));
    EXPECT_TRUE(log.contains(c.why));
  }
}

TEST_F(ClipTest, DecodesWavOggAndFlacFromFilesMemoryAndResources) {
  struct Case {
    const char* file;
    int format, channels, rate;
    // Follows from the format: one step of 16-bit audio is about 0.00003, so 1e-4 leaves room for
    // rounding, while Vorbis does not keep the samples exactly and needs far more.
    double tolerance;  // RMS difference to what was written
  };
  const Case cases[] = {
      {"pcm.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 1e-4},
      {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 1e-7},
      {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 48000, 0.02},  // lossy
      {"lossless.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 22050, 1e-4},
  };
  // Resources looks below this root, and the lookup further down leaves out the extension, so the
  // file names above must differ in their stems too.
  content::Resources::setRoot(tempDir());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path path = tempDir() / c.file;
    // Half a second at each rate, which is why one length of 0.5 can be expected for all files.
    const int frames = c.rate / 2;
    const std::vector<float> written = writeTone(path, c.format, c.channels, c.rate, frames);

    std::string error;
    auto clip = AudioClip::Load(path, {}, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), path.stem().string());
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), c.rate);
    EXPECT_EQ(clip->samples(), frames);
    EXPECT_NEAR(clip->length(), 0.5f, 1e-6f);
    EXPECT_LT(rmsDifference(clip->data(), written), c.tolerance);

    auto fromMemory = AudioClip::FromMemory(readBytes(path), "download", &error);
    ASSERT_TRUE(fromMemory) << error;
    EXPECT_EQ(fromMemory->name(), "download");
    EXPECT_EQ(fromMemory->samples(), frames);
    // Compared with the clip decoded from the file, not with the written tone. Both come from the
    // same bytes, so the limit can be tiny even for the lossy format.
    EXPECT_LT(rmsDifference(fromMemory->data(), clip->data()), 1e-9);

    // Through Resources, with the extension left out.
    auto loaded = content::Resources::Load<AudioClip>(path.stem().string());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->samples(), frames);
    EXPECT_EQ(loaded->name(), path.stem().string());
  }
}

TEST_F(ClipTest, FilesThatDoNotDecodeAreErrorsNamingThem) {
  content::Resources::setRoot(tempDir());
  std::string junk(3000, '\0');
  // A fixed pattern instead of random bytes, so that each run decodes the same input.
  for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 7919) % 251);
  writeBytes(tempDir() / "junk.wav", junk);
  writeBytes(tempDir() / "empty.ogg", "");
  // Starts with the marker of a real FLAC file, so recognising the marker alone is not enough to
  // accept it.
  writeBytes(tempDir() / "fake.flac", "fLaC but not really a stream");
  // A well-formed WAV file that is refused only because clips are mono or stereo.
  writeTone(tempDir() / "surround.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 48000, 100);

  struct Case {
    const char* file;
    const char* why;
  };
  for (const Case& c : {Case{"junk.wav", "not a sound file that decodes"}, Case{"empty.ogg", "not a sound file"},
                        Case{"fake.flac", "not a sound file"}, Case{"surround.wav", "has 3 channels"}}) {
    SCOPED_TRACE(c.file);
    const fs::path path = tempDir() / c.file;
    std::string error;
    EXPECT_EQ(AudioClip::Load(path, {}, &error), nullptr);
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;

    // Emptied so that the text checked next can only come from the call on memory. Those bytes
    // have no path, so the error must quote the name passed in.
    error.clear();
    EXPECT_EQ(AudioClip::FromMemory(readBytes(path), "from-net", &error), nullptr);
    EXPECT_NE(error.find("'from-net'"), std::string::npos) << error;

    // Load is given no error string here, so both the file name and the reason have to be found in
    // the log.
    LogCapture log;
    EXPECT_EQ(content::Resources::Load(c.file), nullptr);
    EXPECT_TRUE(log.contains(std::string("cannot load '") + c.file + "'"));
    EXPECT_TRUE(log.contains(c.why));
  }
}

}  // namespace
}  // namespace engine::audio_test
