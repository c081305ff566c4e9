// orvel-player: loads a content folder's first scene, steps the engine headless, then quits
// the application the way a phone would.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/content/resources.h"
#include "engine/content/scene_file.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/java/java.h"
#include "engine/prefs/prefs.h"
#include "engine/render/gl_context.h"
#include "engine/render/graphics.h"
#include "engine/ui/input.h"
#include "host/native_core_engine.h"
#include "host/orvel_engine.h"
#include "player/allocations.h"
#include "player/modules.h"

namespace {

const char* const kUsage =
    "usage: orvel-player [--content DIR] [--scene PATH] [--frames N | --seconds S] [--dt SECONDS]\n"
    "                    [--realtime] [--platform win|macOS|iOS|android] [--screen WxH]\n"
    "                    [--capture DIR [--every N]] [--audio-out FILE.wav] [--trace FILE.json] [--quiet]\n"
    "                    [--java CLASSPATH] [--pointer FILE] [--no-render] [--frame-stats]\n"
    "                    [--alloc-stacks N]\n"
    "\n"
    "Plays a content folder headless. DIR becomes the working directory, so the scripts' read-only\n"
    "path \"./\" is the content folder. The first scene (default scenes/first.json) carries the\n"
    "bootstrap component that boots the script host.\n"
    "\n"
    "  --content DIR      content folder (default: the current directory)\n"
    "  --scene PATH       scene file relative to the content folder (default: scenes/first.json)\n"
    "  --frames N         step N frames, then quit\n"
    "  --seconds S        step frames until S seconds of frame time have passed, then quit\n"
    "                     (without either: step until a script calls engine.Application.Quit)\n"
    "  --dt SECONDS       length of one frame (default: 1/60)\n"
    "  --realtime         also pace the frames to the wall clock\n"
    "  --platform NAME    the running platform the scripts see (default: macOS)\n"
    "  --screen WxH       screen size in pixels (default: 1280x720)\n"
    "  --capture DIR      write the screen as PNG every N frames (--every, default 1), named\n"
    "                     frame_NNNNNN.png by frame number\n"
    "  --audio-out FILE   write the audio mix as WAV\n"
    "  --trace FILE       write frames and service events as trace-event JSON\n"
    "  --quiet            only warnings and errors on stderr\n"
    "  --java CLASSPATH   start an embedded Java VM with this class path (':'-separated) for the\n"
    "                     phone SDK bridges; without it they are the empty desktop variants\n"
    "  --pointer FILE     play a pointer stream (relative to the content folder): one sample a line,\n"
    "                     TIME FINGER began|moved|stationary|ended|canceled X Y, or\n"
    "                     TIME -1 scroll X Y DX DY; TIME in seconds, finger -1 the mouse\n"
    "  --no-render        run the render steps without drawing (no GL raster)\n"
    "  --frame-stats      print the main thread's CPU time, the wall time and the heap allocations\n"
    "                     per frame, after a warm-up of min(60, frames / 4) frames: all of them,\n"
    "                     those made outside the scripts, the scripts' own (made while the scripts\n"
    "                     run, their calls into the engine included), and how many frames made\n"
    "                     none outside the scripts\n"
    "  --alloc-stacks N   after the warm-up, record the call stack of every heap allocation made\n"
    "                     outside the scripts; print the N most frequent ones at the end\n"
    "  --help             this text\n"
    "\n"
    "Exit code: the code given to engine.Application.Quit, else 0; 1 when the boot failed or a\n"
    "Lua error reached the host; 2 for a bad command line.\n";

struct Options {
  std::filesystem::path content = ".";
  std::string scene = "scenes/first.json";
  std::optional<long> frames;
  std::optional<double> seconds;
  double dt = 1.0 / 60.0;
  bool realtime = false;
  engine::RuntimePlatform platform = engine::RuntimePlatform::OSXPlayer;
  int width = 1280;
  int height = 720;
  std::optional<std::filesystem::path> capture;
  int every = 1;
  std::optional<std::filesystem::path> audioOut;
  std::optional<std::filesystem::path> trace;
  std::optional<std::filesystem::path> pointer;
  bool quiet = false;
  std::optional<std::string> javaClassPath;
  bool noRender = false;
  bool frameStats = false;
  int allocStacks = 0;
};

// --frame-stats: what the steady frames cost, after the boot and the first frames' warm-up.
class FrameStats {
 public:
  static long warmup(std::optional<long> total) { return total ? std::min<long>(60, *total / 4) : 60; }
  void begin(long frame, std::optional<long> total) {
    measuring_ = frame >= warmup(total);
    if (!measuring_) return;
    cpu0_ = threadCpuSeconds();
    wall0_ = std::chrono::steady_clock::now();
    allocs0_ = orvel::player::allocationCount();
    scriptAllocs0_ = orvel::player::scriptAllocationCount();
  }
  void end() {
    if (!measuring_) return;
    cpu_ += threadCpuSeconds() - cpu0_;
    wall_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0_).count();
    const long allocs = orvel::player::allocationCount() - allocs0_;
    const long scriptAllocs = orvel::player::scriptAllocationCount() - scriptAllocs0_;
    allocs_ += allocs;
    scriptAllocs_ += scriptAllocs;
    if (allocs == scriptAllocs) ++cleanFrames_;
    ++frames_;
  }
  long frames() const { return frames_; }
  void print() const {
    if (frames_ == 0) {
      std::printf("frame stats: no frames after the warm-up\n");
      return;
    }
    const double cpuMs = 1000 * cpu_ / static_cast<double>(frames_);
    const double wallMs = 1000 * wall_ / static_cast<double>(frames_);
    std::printf("frame stats: %ld frames; main thread CPU %.3f ms a frame (%.2f%% of a 16.7 ms frame), wall %.3f ms",
                frames_, cpuMs, 100 * cpuMs / (1000.0 / 60), wallMs);
    if (orvel::player::countsAllocations()) {
      const double n = static_cast<double>(frames_);
      std::printf(", heap allocations %.2f a frame (outside the scripts %.2f, the scripts' own %.2f; %ld of %ld frames"
                  " without allocations outside the scripts)\n",
                  static_cast<double>(allocs_) / n, static_cast<double>(allocs_ - scriptAllocs_) / n,
                  static_cast<double>(scriptAllocs_) / n, cleanFrames_, frames_);
    } else {
      std::printf(", heap allocations not counted in sanitizer builds\n");
    }
    std::fflush(stdout);
  }

 private:
  static double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  bool measuring_ = false;
  double cpu0_ = 0, cpu_ = 0, wall_ = 0;
  std::chrono::steady_clock::time_point wall0_;
  long allocs0_ = 0, allocs_ = 0, frames_ = 0;
  long scriptAllocs0_ = 0, scriptAllocs_ = 0, cleanFrames_ = 0;
};

[[noreturn]] void usageError(const std::string& message) {
  std::fprintf(stderr, "orvel-player: %s\n\n%s", message.c_str(), kUsage);
  std::exit(2);
}

double number(const char* flag, const char* text) {
  char* end = nullptr;
  double v = std::strtod(text, &end);
  // strtod stops at the first character it cannot use: "30x" leaves `end` on the x and is refused.
  // Empty text needs its own test, since `end` then sits on the terminator and the result would
  // pass as 0.
  if (!text[0] || *end) usageError(std::string(flag) + " needs a number, got '" + text + "'");
  return v;
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> const char* {
      if (i + 1 >= argc) usageError(a + " needs a value");
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (a == "--content") {
      o.content = next();
    } else if (a == "--scene") {
      o.scene = next();
    } else if (a == "--frames") {
      double n = number("--frames", next());
      if (n < 0) usageError("--frames must not be negative");
      o.frames = static_cast<long>(n);
    } else if (a == "--seconds") {
      o.seconds = number("--seconds", next());
    } else if (a == "--dt") {
      o.dt = number("--dt", next());
      if (!(o.dt > 0)) usageError("--dt must be positive");
    } else if (a == "--realtime") {
      o.realtime = true;
    } else if (a == "--platform") {
      std::string name = next();
      auto p = engine::parsePlatform(name);
      if (!p) usageError("unknown platform '" + name + "'");
      o.platform = *p;
    } else if (a == "--screen") {
      std::string s = next();
      if (std::sscanf(s.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0) {
        usageError("--screen takes WxH, got '" + s + "'");
      }
    } else if (a == "--capture") {
      o.capture = next();
    } else if (a == "--every") {
      o.every = static_cast<int>(number("--every", next()));
      if (o.every < 1) usageError("--every must be at least 1");
    } else if (a == "--audio-out") {
      o.audioOut = next();
    } else if (a == "--trace") {
      o.trace = next();
    } else if (a == "--java") {
      o.javaClassPath = next();
    } else if (a == "--pointer") {
      o.pointer = next();
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--no-render") {
      o.noRender = true;
    } else if (a == "--frame-stats") {
      o.frameStats = true;
    } else if (a == "--alloc-stacks") {
      o.allocStacks = static_cast<int>(number("--alloc-stacks", next()));
      if (o.allocStacks < 1) usageError("--alloc-stacks must be at least 1");
    } else {
      usageError("unknown option '" + a + "'");
    }
  }
  if (o.frames && o.seconds) usageError("--frames and --seconds exclude each other");
  if (o.noRender && o.capture) usageError("--no-render and --capture exclude each other");
  return o;
}

std::filesystem::path executableDir() {
  std::error_code ec;
  // The link names the running binary itself, whereas argv[0] may be a bare name found through
  // PATH.
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path(".") : self.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
  Options options = parse(argc, argv);

  if (options.quiet) engine::Log::setStderrLevel(engine::LogLevel::Warning);
  // Resolve paths given on the command line before moving into the content folder.
  std::filesystem::path exeDir = executableDir();
  if (options.trace) options.trace = std::filesystem::absolute(*options.trace);
  if (options.capture) {
    options.capture = std::filesystem::absolute(*options.capture);
    std::error_code dirError;
    std::filesystem::create_directories(*options.capture, dirError);
    if (dirError) {
      std::fprintf(stderr, "orvel-player: --capture: cannot make %s: %s\n", options.capture->c_str(),
                   dirError.message().c_str());
      return 1;
    }
    if (!engine::GlContext::available()) {
      std::fprintf(stderr, "orvel-player: --capture: %s\n", engine::GlContext::error().c_str());
      return 1;
    }
  }
  if (options.audioOut) {
    options.audioOut = std::filesystem::absolute(*options.audioOut);
    // Only the loopback device's mix can be recorded.
    setenv("ORVEL_AUDIO", "loopback", 1);
  }
  std::vector<std::string> javaClassPath;
  if (options.javaClassPath) {
    std::string rest = *options.javaClassPath;
    for (size_t from = 0; from <= rest.size();) {
      const size_t colon = std::min(rest.find(':', from), rest.size());
      if (colon > from) javaClassPath.push_back(std::filesystem::absolute(rest.substr(from, colon - from)).string());
      from = colon + 1;
    }
  }
  std::error_code ec;
  std::filesystem::current_path(options.content, ec);
  if (ec) {
    std::fprintf(stderr, "orvel-player: cannot enter the content folder %s: %s\n", options.content.c_str(),
                 ec.message().c_str());
    return 1;
  }

  int exceptions = 0;
  engine::Log::addListener([&](engine::LogLevel level, std::string_view) {
    if (level == engine::LogLevel::Exception) ++exceptions;
  });

  orvel::NativeCoreEngine::addSearchDirectory(exeDir);
  orvel::NativeCoreEngine::addSearchDirectory(exeDir / ".." / "lib");
  orvel::player::registerModules();
  if (options.javaClassPath) {
    std::string error;
    if (!engine::java::startEmbeddedVm(javaClassPath, &error)) {
      std::fprintf(stderr, "orvel-player: --java: %s\n", error.c_str());
      return 1;
    }
  }
  engine::Application::setPlatform(options.platform);
  engine::Application::setScreenSize(options.width, options.height);
  engine::Application::setPaths("./write/persistent", "./", "./", "./write/cache");
  engine::content::Resources::setRoot(".");
  engine::Prefs::open(engine::Application::persistentDataPath());
  if (options.trace) engine::Trace::start(*options.trace);

  int status = 0;
  {
    engine::World world;
    if (options.audioOut && !engine::Audio::mix().startRecording()) {
      std::fprintf(stderr, "orvel-player: --audio-out: the audio mix cannot be recorded\n");
      return 1;
    }
    auto loaded = engine::content::loadScene(world, options.scene);
    if (!loaded) {
      std::fprintf(stderr, "orvel-player: %s\n", loaded.error.c_str());
      return 1;
    }

    if (options.pointer) {
      std::string error;
      if (!engine::Input::LoadStream(*options.pointer, &error)) {
        std::fprintf(stderr, "orvel-player: --pointer: %s\n", error.c_str());
        return 1;
      }
    }

    // Captures show the screen even in frames no camera draws.
    if (options.capture) engine::Graphics::ensureRenderStep(world);
    if (options.noRender) engine::Graphics::setDrawing(false);
    FrameStats stats;

    const float dt = static_cast<float>(options.dt);
    auto wallStart = std::chrono::steady_clock::now();
    long frame = 0;
    double elapsed = 0;
    while (true) {
      if (options.frames && frame >= *options.frames) break;
      if (options.seconds && elapsed >= *options.seconds - 1e-9) break;
      if (!options.frames && !options.seconds && engine::Application::quitRequested()) break;
      double frameStart = world.clock().realtimeSinceStartup;
      auto wallFrame = std::chrono::steady_clock::now();
      if (options.frameStats) stats.begin(frame, options.frames);
      const bool recordStacks = options.allocStacks && frame >= FrameStats::warmup(options.frames);
      if (recordStacks) orvel::player::recordStacks(true);
      world.step(dt);
      if (recordStacks) orvel::player::recordStacks(false);
      if (options.frameStats) stats.end();
      if (engine::Trace::enabled()) {
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallFrame).count();
        engine::Trace::complete("frame " + std::to_string(world.frameCount()), "frame", frameStart, wall);
      }
      ++frame;
      elapsed += options.dt;
      if (options.capture && frame % options.every == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06ld.png", frame);
        std::string error;
        if (!engine::Graphics::saveScreenPNG(*options.capture / name, &error)) {
          std::fprintf(stderr, "orvel-player: --capture: %s\n", error.c_str());
          status = 1;
          break;
        }
      }
      if (frame == 1 && orvel::OrvelEngine::instance() && !orvel::OrvelEngine::GetLuaState()) {
        status = 1;  // the host exists but its VM never came up: the boot failed
        break;
      }
      if (options.realtime) {
        std::this_thread::sleep_until(wallStart + std::chrono::duration<double>(elapsed));
      }
      if ((options.frames || options.seconds) && engine::Application::quitRequested()) break;
    }
    if (options.allocStacks) {
      orvel::player::printStacks(stdout, options.allocStacks, std::max(0L, frame - FrameStats::warmup(options.frames)));
    }
    world.sendApplicationQuit();
    if (options.frameStats) stats.print();
  }
  if (options.trace && !engine::Trace::stop()) status = 1;
  if (options.audioOut) {
    std::string error;
    if (!engine::Audio::mix().writeWav(*options.audioOut, &error)) {
      std::fprintf(stderr, "orvel-player: --audio-out: %s\n", error.c_str());
      status = 1;
    }
  }
  if (status == 0 && exceptions > 0) status = 1;
  if (status == 0 && engine::Application::quitRequested()) status = engine::Application::exitCode();
  return status;
}
