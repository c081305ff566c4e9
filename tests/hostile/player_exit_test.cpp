// Bad scripts whose errors reach the host, each played by orvel-player in a content folder made
// here: the player must end on its own (no signal, no hang) with the exit code it documents, and
// its output must carry the script's own message.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_dir.h"

namespace {

namespace fs = std::filesystem;

struct PlayerRun {
  bool exited = false;  // ended by itself (not by a signal, not killed for hanging)
  int code = -1;
  int signal = 0;
  std::string output;
};

// Plays `main` as lua/main.lua of a fresh content folder for `frames` frames.
PlayerRun play(const std::string& name, const std::string& main, int frames) {
  const fs::path dir = orvel::testing::freshTestDir("player_exit_" + name);
  fs::create_directories(dir / "lua");
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "bootstrap.xml") << R"(<bootstrap><lua path="lua" main="main" frame="OnFrame"/></bootstrap>)";
  std::ofstream(dir / "scenes" / "first.json")
      << R"({"objects": [{"name": "Bootstrap", "components": [{"type": "Main"}]}]})";
  std::ofstream(dir / "lua" / "main.lua") << main;
  const fs::path log = dir / "output.txt";

  PlayerRun run;
  const pid_t child = ::fork();
  if (child == 0) {
    const std::string out = log.string();
    std::FILE* f = std::freopen(out.c_str(), "w", stdout);
    if (!f || ::dup2(::fileno(stdout), 2) < 0) ::_exit(125);
    const std::string content = dir.string();
    const std::string count = std::to_string(frames);
    ::execl(ORVEL_PLAYER_PATH, ORVEL_PLAYER_PATH, "--content", content.c_str(), "--frames", count.c_str(), nullptr);
    ::_exit(126);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      run.output = "(killed: the player hung)\n";
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status)) {
    run.exited = true;
    run.code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    run.signal = WTERMSIG(status);
  }
  std::ifstream in(log, std::ios::binary);
  run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::error_code ec;
  fs::remove_all(dir, ec);
  return run;
}

int occurrences(const std::string& text, const std::string& fragment) {
  int n = 0;
  for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + fragment.size())) ++n;
  return n;
}

struct Case {
  const char* name;
  const char* main;
  int frames;
  int code;
  std::vector<std::string> fragments;  // each must appear in the output
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PlayerExit : public ::testing::TestWithParam<Case> {};

TEST_P(PlayerExit, EndsWithItsCodeAndTheScriptsMessage) {
  const Case& c = GetParam();
  const PlayerRun run = play(c.name, c.main, c.frames);
  ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.output.substr(0, 4000);
  EXPECT_EQ(run.code, c.code) << run.output.substr(0, 4000);
  for (const auto& fragment : c.fragments) {
    EXPECT_NE(run.output.find(fragment), std::string::npos) << fragment << " in:\n" << run.output.substr(0, 4000);
  }
}

INSTANTIATE_TEST_SUITE_P(
    BadScripts, PlayerExit,
    ::testing::Values(
        Case{"ErrorInMain", "local x = nil\nx.field = 1\n", 10, 1, {"main.lua:2", "attempt to index", "stack traceback"}},
        Case{"RecursionInMain", "local function f(n) return 1 + f(n + 1) end\nf(1)\n", 10, 1, {"stack overflow"}},
        Case{"ErrorInARoutine",
             "engine.StartRoutine(function() engine.WaitFrame() error('routine boom') end)\n"
             "function OnFrame() if engine.Time.frameCount > 10 then engine.Application.Quit(0) end end\n",
             100, 1, {"routine boom", "stack traceback"}},
        Case{"FrameFunctionNotAFunction", "OnFrame = 42\n", 5, 0, {"OnFrame failed"}},
        Case{"ErrorInTheQuitHandler",
             "local host = engine.SceneObject.Find('OrvelEngine'):GetComponent('orvel.OrvelEngine')\n"
             "host.on_quit = function() error('quit boom') end\n",
             5, 0, {"quit boom"}},
        Case{"RecursionInARoutine",
             "local function f(n) return 1 + f(n + 1) end\nengine.StartRoutine(function() f(1) end)\n", 5, 1,
             {"stack overflow"}},
        Case{"RecursionInATimerCallback",
             "local function f(n) return 1 + f(n + 1) end\n"
             "local t = DTimer.TimerInfo.New(0, function() f(1) end, nil)\nt.RealTime = false\nt:Start()\n", 5, 0,
             {"stack overflow"}},
        Case{"ErrorWithATableValueInARoutine",
             "engine.StartRoutine(function() error({}) end)\n", 5, 1, {"error object is a table value"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// An error in every frame: each is logged once, with its message, and the frames go on to the end.
TEST(PlayerExitRunaway, AnErrorInEveryFrameIsLoggedEachFrameAndThePlayerGoesOn) {
  const PlayerRun run = play("runaway",
                       "n = 0\nfunction OnFrame() n = n + 1\n  if n == 600 then print('frame 600 reached') end\n"
                       "  error('frame boom') end\n",
                       600);
  ASSERT_TRUE(run.exited) << "signal " << run.signal;
  EXPECT_EQ(occurrences(run.output, "frame boom"), 600);
  EXPECT_NE(run.output.find("frame 600 reached"), std::string::npos);
  EXPECT_EQ(run.code, 0) << "errors in the frame function are logged, not raised to the host";
}

}  // namespace
