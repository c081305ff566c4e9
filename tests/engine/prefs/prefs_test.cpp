/*
 * Checks a working store from the caller's side: values, types, keys and deletions must hold
 * within a session, after a reopen, between two stores on one file, after a killed process and
 * under several threads. Many tests close a store at the end of a block, so that the next Prefs
 * has to read everything from disk. writeAll and expectAll build their keys from the same tables,
 * which keeps both passes in step. The SharedPrefsTest cases use the process-wide store instead,
 * which has to be closed before its folder is removed.
 */
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/prefs/prefs_fixture.h"

namespace engine {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;
using prefs_test::PrefsFixture;

class PrefsTest : public PrefsFixture {};

// Floats are compared by their bits because NaN never equals itself, while -0.0f equals 0.0f:
// plain equality would fail on the first and miss a lost sign on the second.
std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

TEST_F(PrefsTest, MissingKeysGiveTheCallersDefault) {
  // Neither parent folder exists yet, so opening the store has to create both.
  Prefs prefs(dir_ / "nested" / "deeper" / "prefs.sqlite");
  EXPECT_TRUE(prefs.healthy());
  EXPECT_TRUE(fs::is_regular_file(dir_ / "nested" / "deeper" / "prefs.sqlite"));
  EXPECT_FALSE(prefs.hasKey("FirstCopied"));
  EXPECT_EQ(prefs.getInt("FirstCopied"), 0);
  EXPECT_EQ(prefs.getInt("FirstCopied", 42), 42);
  EXPECT_EQ(prefs.getFloat("Volume"), 0.0f);
  EXPECT_EQ(prefs.getFloat("Volume", 0.75f), 0.75f);
  EXPECT_EQ(prefs.getString("Name"), "");
  EXPECT_EQ(prefs.getString("Name", "player"), "player");
}

// Values a store mangles easily: extremes, NaN payloads, negative zero, embedded NUL, non-ASCII.
const std::vector<int> kInts = {0, -1, 1, INT_MIN, INT_MAX};
const std::vector<float> kFloats = {
    0.1f,
    -0.0f,
    1.0f / 3.0f,
    std::numeric_limits<float>::denorm_min(),
    std::numeric_limits<float>::max(),
    std::numeric_limits<float>::lowest(),
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    std::bit_cast<float>(0x7fc12345u),  // quiet NaN with a payload
    std::bit_cast<float>(0xffc00001u),  // negative NaN
};
// The s suffix keeps the bytes after a NUL: "nul\0inside"s has 10 characters, where a plain
// literal would stop after 3.
const std::vector<std::string> kStrings = {
    "",
    "plain",
    "汉字 and ünïcödé 🎮",
    "nul\0inside"s,
    "\0"s,
    "it's \"quoted\" -- ; DROP TABLE prefs;",
    std::string(100000, 'x'),
};

void writeAll(Prefs& prefs) {
  // A key holds one type, so each type gets its own prefix; with a shared name such as "0" the
  // later loops would replace the earlier values.
  for (std::size_t i = 0; i < kInts.size(); ++i) prefs.setInt("i" + std::to_string(i), kInts[i]);
  for (std::size_t i = 0; i < kFloats.size(); ++i) prefs.setFloat("f" + std::to_string(i), kFloats[i]);
  for (std::size_t i = 0; i < kStrings.size(); ++i) prefs.setString("s" + std::to_string(i), kStrings[i]);
}

void expectAll(const Prefs& prefs) {
  for (std::size_t i = 0; i < kInts.size(); ++i) {
    // The default is not in the table, so a key that was lost cannot pass as a stored 0.
    EXPECT_EQ(prefs.getInt("i" + std::to_string(i), 12345), kInts[i]) << "int " << i;
  }
  for (std::size_t i = 0; i < kFloats.size(); ++i) {
    EXPECT_EQ(bits(prefs.getFloat("f" + std::to_string(i), 12345.0f)), bits(kFloats[i])) << "float " << i;
  }
  for (std::size_t i = 0; i < kStrings.size(); ++i) {
    const std::string got = prefs.getString("s" + std::to_string(i), "default");
    // The size is checked on its own so that a value cut at a NUL is easy to recognise in the
    // output.
    EXPECT_EQ(got.size(), kStrings[i].size()) << "string " << i;
    EXPECT_EQ(got, kStrings[i]) << "string " << i;
  }
}

TEST_F(PrefsTest, ValuesRoundTripExactlyInSessionAndAfterReopen) {
  {
    Prefs prefs(storeFile());
    writeAll(prefs);
    expectAll(prefs);
  }
  Prefs reopened(storeFile());
  EXPECT_TRUE(reopened.healthy());
  expectAll(reopened);
}

TEST_F(PrefsTest, SettingAgainOverwrites) {
  Prefs prefs(storeFile());
  prefs.setInt("Score", 1);
  prefs.setInt("Score", 2);
  prefs.setString("Name", "a");
  prefs.setString("Name", "");
  EXPECT_EQ(prefs.getInt("Score"), 2);
  // An empty string is a stored value, not a missing one, so the default must not be given in its
  // place.
  EXPECT_TRUE(prefs.hasKey("Name"));
  EXPECT_EQ(prefs.getString("Name", "default"), "");
}

// A key holds one type: the other getters give their default, never a converted value.
TEST_F(PrefsTest, ReadingAnotherTypeGivesTheDefaultAndSettingAnotherTypeReplaces) {
  Prefs prefs(storeFile());
  // One optional per getter, filled only for the type that was stored; an empty one means that
  // getter must give its default.
  struct Stored {
    const char* what;
    void (*set)(Prefs&);
    std::optional<int> asInt;
    std::optional<float> asFloat;
    std::optional<std::string> asString;
  };
  // Each value would read as something plausible if the type were ignored or converted.
  const Stored cases[] = {
      {"int 7", [](Prefs& p) { p.setInt("k", 7); }, 7, {}, {}},
      {"float 1.0", [](Prefs& p) { p.setFloat("k", 1.0f); }, {}, 1.0f, {}},
      {"string \"12\"", [](Prefs& p) { p.setString("k", "12"); }, {}, {}, "12"},
      {"int again", [](Prefs& p) { p.setInt("k", 1065353216); }, 1065353216, {}, {}},
  };
  // The cases run in order on one key, so each set also replaces a value of another type. The last
  // integer, 1065353216, is 0x3F800000, the bits of 1.0f, and would read as 1.0 if the type were
  // ignored.
  for (const Stored& c : cases) {
    SCOPED_TRACE(c.what);
    c.set(prefs);
    EXPECT_TRUE(prefs.hasKey("k"));
    EXPECT_EQ(prefs.getInt("k", -99), c.asInt.value_or(-99));
    EXPECT_EQ(prefs.getFloat("k", -99.5f), c.asFloat.value_or(-99.5f));
    EXPECT_EQ(prefs.getString("k", "dflt"), c.asString.value_or("dflt"));
  }
}

TEST_F(PrefsTest, HostileKeysAreStoredAsPlainKeys) {
  const std::vector<std::string> keys = {
      "'; DROP TABLE prefs; --",
      "\"; DELETE FROM prefs; --",
      "it's",
      "%",
      "_",
      "?1",
      "",
      "a",
      "a\0b"s,  // must not collide with "a"
      "键 🔑",
      std::string(5000, 'k'),
  };
  {
    Prefs prefs(storeFile());
    // An ordinary key beside the odd ones: if a key were run as SQL and dropped or emptied the
    // table, this value would be gone.
    prefs.setInt("control", 1);
    for (std::size_t i = 0; i < keys.size(); ++i) prefs.setString(keys[i], "value " + std::to_string(i));
  }
  Prefs prefs(storeFile());
  EXPECT_EQ(prefs.getInt("control"), 1);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(prefs.getString(keys[i]), "value " + std::to_string(i)) << "key " << i;
  }
  EXPECT_FALSE(prefs.hasKey("b"));
  // Deletes the short key only. The key that goes on after a NUL, and the empty key, have to stay.
  prefs.deleteKey("a");
  EXPECT_FALSE(prefs.hasKey("a"));
  EXPECT_TRUE(prefs.hasKey("a\0b"s));
  EXPECT_TRUE(prefs.hasKey(""));
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllLastAcrossReopen) {
  {
    Prefs prefs(storeFile());
    prefs.setInt("a", 1);
    prefs.setFloat("b", 2.0f);
    prefs.setString("c", "three");
    prefs.deleteKey("b");
    // Deleting a key that was never set is allowed and changes nothing.
    prefs.deleteKey("never-set");
    EXPECT_FALSE(prefs.hasKey("b"));
    EXPECT_EQ(prefs.getFloat("b", 9.0f), 9.0f);
  }
  {
    Prefs prefs(storeFile());
    EXPECT_EQ(prefs.getInt("a"), 1);
    EXPECT_FALSE(prefs.hasKey("b"));
    EXPECT_EQ(prefs.getString("c"), "three");
    prefs.deleteAll();
    EXPECT_FALSE(prefs.hasKey("a"));
    EXPECT_FALSE(prefs.hasKey("c"));
  }
  Prefs prefs(storeFile());
  EXPECT_FALSE(prefs.hasKey("a"));
  EXPECT_FALSE(prefs.hasKey("c"));
  // deleteAll must leave a store that still takes new values.
  prefs.setInt("after", 5);
  EXPECT_EQ(prefs.getInt("after"), 5);
}

// The child never closes its store: only what reached the file before each setter returned survives.
TEST_F(PrefsTest, WritesSurviveSigkillRightAfterTheSetterReturns) {
  // The pipe tells the parent when every setter has returned, so the kill lands neither too early
  // nor after a guessed delay.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    ::alarm(60);  // never outlive a parent that died
    // Opened after the fork, because an SQLite connection must not be carried into a child
    // process.
    Prefs prefs(storeFile());
    prefs.setInt("Level", 1);
    prefs.setInt("Level", 3);
    prefs.setFloat("Volume", 0.3f);
    prefs.setString("Name", "玩家");
    prefs.setInt("Gone", 1);
    prefs.deleteKey("Gone");
    // A store that had fallen back to memory would answer correctly here but lose everything, so
    // its health is reported to the parent.
    const char done = prefs.healthy() ? 'y' : 'n';
    if (::write(ready[1], &done, 1) != 1) ::_exit(2);
    // Waits for the kill without leaving the scope; otherwise the destructor would close the store
    // and might write what the setters had not.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char done = 0;
  // The parent has closed its own write end by now, so a child that dies early makes this return 0
  // instead of blocking forever.
  const ssize_t got = ::read(ready[0], &done, 1);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  // The assertions wait until the child is killed and reaped, so a failure does not leave it
  // running.
  ASSERT_EQ(got, 1);
  ASSERT_EQ(done, 'y');
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  Prefs prefs(storeFile());
  EXPECT_TRUE(prefs.healthy());
  EXPECT_EQ(prefs.getInt("Level"), 3);
  EXPECT_EQ(bits(prefs.getFloat("Volume")), bits(0.3f));
  EXPECT_EQ(prefs.getString("Name"), "玩家");
  EXPECT_FALSE(prefs.hasKey("Gone"));
}

TEST_F(PrefsTest, TwoStoresOnOneFileSeeEachOthersWrites) {
  Prefs first(storeFile());
  Prefs second(storeFile());
  first.setInt("x", 1);
  // The second store was opened before this write, so it must look at the file again and not
  // answer from old values.
  EXPECT_EQ(second.getInt("x"), 1);
  second.setString("x", "two");
  EXPECT_EQ(first.getString("x"), "two");
  EXPECT_EQ(first.getInt("x", -1), -1);
}

class SharedPrefsTest : public PrefsFixture {
 protected:
  void TearDown() override {
    // The shared store outlives a single test, so it is closed while its folder still exists.
    Prefs::close();
    PrefsFixture::TearDown();
  }
};

TEST_F(SharedPrefsTest, OpenPlacesTheStoreInTheFolderAndReplacesThePreviousOne) {
  Prefs& one = Prefs::open(dir_ / "one");
  EXPECT_EQ(one.file(), dir_ / "one" / "prefs.sqlite");
  one.setInt("which", 1);
  EXPECT_EQ(&Prefs::shared(), &one);

  // Replaces the store behind shared(), so the first reference is not used after this.
  Prefs& two = Prefs::open(dir_ / "two");
  EXPECT_EQ(Prefs::shared().file(), dir_ / "two" / "prefs.sqlite");
  EXPECT_FALSE(two.hasKey("which"));
  two.setInt("which", 2);

  // Reopening a folder that is already open must see what was written through the old store.
  EXPECT_EQ(Prefs::open(dir_ / "two").getInt("which"), 2);
  EXPECT_EQ(Prefs::open(dir_ / "one").getInt("which"), 1);
}

TEST_F(SharedPrefsTest, SharedFallsBackToTheWorkingFolder) {
  const fs::path previous = fs::current_path();
  fs::current_path(dir_);
  // With no store open, shared() has to open one itself.
  Prefs::close();
  Prefs& store = Prefs::shared();
  EXPECT_EQ(store.file(), fs::path(".") / "prefs.sqlite");
  store.setString("where", "cwd");
  // Closed before the working folder changes back, as the store's path is relative to it.
  Prefs::close();
  fs::current_path(previous);

  Prefs check(dir_ / "prefs.sqlite");
  EXPECT_EQ(check.getString("where"), "cwd");
}

// Calls from other threads must neither crash nor mix up one call's key with another's result.
TEST_F(PrefsTest, CallsFromSeveralThreadsStayConsistent) {
  Prefs prefs(storeFile());
  constexpr int kThreads = 4;
  constexpr int kRounds = 25;
  // Each thread counts in its own element, so no lock is needed, and the results are checked after
  // the join.
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string key = "thread" + std::to_string(t);
      for (int i = 0; i < kRounds; ++i) {
        // Rounds stay below 1000, so the threads' values never overlap: thread 2 writes 2000 to
        // 2024. A value from another thread's call would therefore be noticed.
        prefs.setInt(key, t * 1000 + i);
        if (prefs.getInt(key, -1) != t * 1000 + i) ++mismatches[t];
        if (prefs.getString(key, "none") != "none") ++mismatches[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(mismatches[t], 0) << "thread " << t;
    EXPECT_EQ(prefs.getInt("thread" + std::to_string(t)), t * 1000 + kRounds - 1);
  }
}

}  // namespace
}  // namespace engine
