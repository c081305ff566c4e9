// A writer killed with SIGKILL in the middle of its writes (a child process) loses none of the writes
// that had returned, and the store it leaves opens healthy with every value whole.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "tests/engine/prefs/prefs_fixture.h"

namespace engine::prefs_test {
namespace {

// The value a writer stores under its i-th string key: long enough to span several pages.
std::string textFor(int i) { return std::string(3000 + i * 7 % 5000, static_cast<char>('a' + i % 26)) + std::to_string(i); }

// The child: writes an int, a float and a string per step and, once the three setters have
// returned, reports the step on the pipe. Never returns.
[[noreturn]] void writer(const fs::path& dir, int fd, bool rewrite) {
  Log::setStderrEnabled(false);
  Prefs prefs(dir / "prefs.sqlite");
  for (int i = 0;; ++i) {
    // Rewriting: the same few keys again and again, so pages are overwritten rather than added.
    const int key = rewrite ? i % 16 : i;
    prefs.setInt("int" + std::to_string(key), i);
    prefs.setFloat("float" + std::to_string(key), static_cast<float>(i) + 0.5f);
    prefs.setString("text" + std::to_string(key), textFor(i));
    const std::string line = std::to_string(i) + "\n";
    if (::write(fd, line.data(), line.size()) < 0) ::_exit(3);
  }
}

class PrefsKillTest : public PrefsFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(PrefsKillTest, EveryWriteThatReturnedSurvivesAKilledWriter) {
  const bool rewrite = GetParam();
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      writer(dir_, pipeFds[1], rewrite);
    }
    ::close(pipeFds[1]);
    // Let it write for a while (longer each round), then kill it wherever it is.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(40 + round * 45);
    std::string reported;
    char buffer[4096];
    while (std::chrono::steady_clock::now() < until) {
      const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      reported.append(buffer, static_cast<size_t>(n));
    }
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was killed, not ended";
    for (;;) {
      const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      reported.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    // The last step whose three writes all returned.
    int last = -1;
    size_t start = 0;
    for (size_t end; (end = reported.find('\n', start)) != std::string::npos; start = end + 1) {
      last = std::stoi(reported.substr(start, end - start));
    }
    ASSERT_GE(last, 0) << "the writer got some writes done";
    RecordProperty("steps_round_" + std::to_string(round), last + 1);

    LogCapture log;
    Prefs prefs(storeFile());
    EXPECT_TRUE(prefs.healthy()) << "the store was not moved aside";
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    // Rewriting keeps the latest step per key; a killed step may have landed too, wholly or in part.
    const int first = rewrite ? std::max(0, last - 15) : 0;
    int missing = 0;
    for (int i = first; i <= last; ++i) {
      const int key = rewrite ? i % 16 : i;
      const std::string k = std::to_string(key);
      const int stored = prefs.getInt("int" + k, -1);
      if (rewrite) {
        // The key holds step i or the step after it (i + 16, the one killed).
        if (stored != i && stored != i + 16) ++missing;
        if (stored == i) {
          EXPECT_FLOAT_EQ(prefs.getFloat("float" + k, -1), static_cast<float>(i) + 0.5f) << i;
          const std::string text = prefs.getString("text" + k);
          EXPECT_TRUE(text == textFor(i) || text == textFor(i + 16)) << i;
        }
      } else {
        if (stored != i) ++missing;
        EXPECT_FLOAT_EQ(prefs.getFloat("float" + k, -1), static_cast<float>(i) + 0.5f) << i;
        EXPECT_TRUE(prefs.getString("text" + k) == textFor(i)) << i;
      }
    }
    EXPECT_EQ(missing, 0) << "writes lost of " << (last - first + 1);
    // What the killed step left is whole: a value is either there as written or absent.
    if (!rewrite) {
      const std::string k = std::to_string(last + 1);
      if (prefs.hasKey("text" + k)) {
        EXPECT_TRUE(prefs.getString("text" + k) == textFor(last + 1));
      }
    }
    // The store goes on taking writes.
    prefs.setInt("after", round);
    EXPECT_EQ(prefs.getInt("after"), round);
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, PrefsKillTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("RewritingKeys") : std::string("AddingKeys");
                         });

}  // namespace
}  // namespace engine::prefs_test
