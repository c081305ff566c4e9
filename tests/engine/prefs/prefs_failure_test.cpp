// A store that cannot be read must never fail the game: one error line, then an empty working store.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "tests/engine/prefs/prefs_fixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using prefs_test::PrefsFixture;
using prefs_test::readFile;
using prefs_test::writeFile;

// Adds a fixed script of calls and its expected values to the store folder, so that each failure
// test can show the store still works after its own kind of trouble.
class PrefsFailureTest : public PrefsFixture {
 protected:
  // Every kind of call a script makes, so a per-call error line would show in the count.
  static void useEverything(Prefs& prefs) {
    // Ends in the same state however often it runs, so a test can call it twice and count the
    // error lines over both rounds. Temp is set and then deleted to take in the delete path as
    // well.
    prefs.setInt("Level", 4);
    prefs.setFloat("Volume", 0.5f);
    prefs.setString("Name", "名字");
    prefs.setInt("Temp", 1);
    prefs.deleteKey("Temp");
    EXPECT_EQ(prefs.getInt("Level"), 4);
    EXPECT_EQ(prefs.getFloat("Volume"), 0.5f);
    EXPECT_EQ(prefs.getString("Name"), "名字");
    EXPECT_FALSE(prefs.hasKey("Temp"));
    EXPECT_EQ(prefs.getInt("Missing", 8), 8);
  }

  // Run on a store opened later, to show that the values of useEverything reached the file and not
  // just memory.
  static void expectUsedValues(const Prefs& prefs) {
    EXPECT_EQ(prefs.getInt("Level"), 4);
    EXPECT_EQ(prefs.getFloat("Volume"), 0.5f);
    EXPECT_EQ(prefs.getString("Name"), "名字");
  }
};

// Bytes that SQLite can open but not use, and the fragment of SQLite's reason the log must carry.
struct BadStore {
  // The maker gets the store path because some makers build a real database there first. They
  // return the bytes and remove the file; the test then writes the bytes back itself.
  const char* name;
  std::string (*make)(const fs::path& file);
  const char* reason;
};

// At 44 bytes this is shorter than SQLite's 100-byte header, yet not empty. An empty file would
// not do, as SQLite takes it for a new database.
std::string shortText(const fs::path&) { return "these are not the prefs you are looking for\n"; }

std::string randomBytes(const fs::path&) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string bytes(8192, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// A real store whose header survives but whose table pages were overwritten.
std::string damagedPages(const fs::path& file) {
  {
    // 200 values of 100 bytes make about 20000 bytes, far more than one page, so there are pages
    // to damage. The block closes the store before its file is read.
    Prefs prefs(file);
    for (int i = 0; i < 200; ++i) prefs.setString("key" + std::to_string(i), std::string(100, 'v'));
  }
  std::string bytes = prefs_test::readFile(file);
  // Starts after the first 4096 bytes, SQLite's usual page size. With the header intact the file
  // is still accepted as a database, and the trouble shows only when a table page is read:
  // "malformed" instead of "not a database".
  for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
  fs::remove(file);
  return bytes;
}

// A healthy SQLite file that belongs to something else.
std::string foreignDatabase(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // The table has the name the store uses but other columns, so looking for a table called prefs
  // is not enough; the mismatch appears when a missing column is used.
  sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, score INTEGER); INSERT INTO prefs VALUES('x', 1);", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);
  std::string bytes = prefs_test::readFile(file);
  fs::remove(file);
  return bytes;
}

class CorruptStoreTest : public PrefsFailureTest, public ::testing::WithParamInterface<BadStore> {};

TEST_P(CorruptStoreTest, IsReportedOnceMovedAsideAndReplacedByAWorkingStore) {
  // Must come before writeFile, since a maker may create and delete a file at this same path.
  const std::string badBytes = GetParam().make(storeFile());
  ASSERT_FALSE(badBytes.empty());
  writeFile(storeFile(), badBytes);
  {
    // Set up before the store opens, because the trouble is found in the constructor: healthy() is
    // already false when it returns.
    LogCapture log;
    Prefs prefs(storeFile());
    EXPECT_FALSE(prefs.healthy());
    useEverything(prefs);
    useEverything(prefs);
    ASSERT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(storeFile().string()));
    EXPECT_TRUE(log.contains(GetParam().reason)) << log.lines().front().text;
  }
  // Compared inside EXPECT_TRUE so that a mismatch does not print kilobytes of binary data.
  EXPECT_TRUE(readFile(dir_ / "prefs.sqlite.corrupt") == badBytes) << "the bad file must be kept as it was";

  LogCapture log;
  Prefs reopened(storeFile());
  EXPECT_TRUE(reopened.healthy());
  expectUsedValues(reopened);
  EXPECT_EQ(log.count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, CorruptStoreTest,
                         ::testing::Values(BadStore{"ShortText", shortText, "not a database"},
                                           BadStore{"RandomBytes", randomBytes, "not a database"},
                                           BadStore{"DamagedPages", damagedPages, "malformed"},
                                           BadStore{"ForeignDatabase", foreignDatabase, "no such column"}),
                         [](const auto& info) { return std::string(info.param.name); });

// When the file cannot be replaced the session still works, from memory, and the obstacle is untouched.
TEST_F(PrefsFailureTest, StorePathThatIsADirectoryKeepsValuesInMemory) {
  fs::create_directories(storeFile());
  // A file inside keeps the folder from being removed as if it were empty, and shows afterwards
  // that nothing was deleted.
  writeFile(storeFile() / "keep.txt", "mine");
  {
    LogCapture log;
    Prefs prefs(storeFile());
    EXPECT_FALSE(prefs.healthy());
    useEverything(prefs);
    useEverything(prefs);
    ASSERT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(storeFile().string()));
    EXPECT_TRUE(log.contains("directory"));
    EXPECT_TRUE(log.contains("unable to open")) << log.lines().front().text;
  }
  EXPECT_TRUE(fs::is_directory(storeFile()));
  EXPECT_EQ(readFile(storeFile() / "keep.txt"), "mine");
  // Only a corrupt file is moved aside; an obstacle of another kind stays where it is.
  EXPECT_FALSE(fs::exists(dir_ / "prefs.sqlite.corrupt"));
}

TEST_F(PrefsFailureTest, FolderThatCannotBeCreatedKeepsValuesInMemory) {
  // A plain file stands where the parent folder should be, so creating that folder must fail.
  writeFile(dir_ / "blocker", "a file where a folder should be");
  LogCapture log;
  Prefs prefs(dir_ / "blocker" / "prefs.sqlite");
  EXPECT_FALSE(prefs.healthy());
  useEverything(prefs);
  EXPECT_EQ(log.count(LogLevel::Error), 1);
  EXPECT_TRUE(log.contains((dir_ / "blocker" / "prefs.sqlite").string()));
  EXPECT_EQ(readFile(dir_ / "blocker"), "a file where a folder should be");
}

// Root ignores file modes, so these only run for an ordinary user.
TEST_F(PrefsFailureTest, UnreadableStoreIsLeftInPlaceAndTheSessionRunsFromMemory) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  {
    Prefs prefs(storeFile());
    prefs.setInt("Saved", 11);
  }
  ASSERT_EQ(::chmod(storeFile().c_str(), 0), 0);
  {
    LogCapture log;
    Prefs prefs(storeFile());
    EXPECT_FALSE(prefs.healthy());
    useEverything(prefs);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(storeFile().string()));
  }
  // The mode is given back so that the file can be opened again. Saved is still 11, and Level is
  // missing because that session's writes stayed in memory.
  ASSERT_EQ(::chmod(storeFile().c_str(), 0600), 0);
  EXPECT_FALSE(fs::exists(dir_ / "prefs.sqlite.corrupt"));
  Prefs restored(storeFile());
  EXPECT_EQ(restored.getInt("Saved"), 11);
  EXPECT_FALSE(restored.hasKey("Level"));
}

TEST_F(PrefsFailureTest, ReadOnlyStoreKeepsItsValuesReadableAndChangesInMemory) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes every file";
  {
    Prefs prefs(storeFile());
    prefs.setInt("Saved", 11);
  }
  // Taken before the file becomes read-only, to show at the end that not one byte changed.
  const std::string before = readFile(storeFile());
  ASSERT_EQ(::chmod(storeFile().c_str(), 0400), 0);
  {
    LogCapture log;
    Prefs prefs(storeFile());
    EXPECT_FALSE(prefs.healthy());
    // Old values have to be carried into memory, or making the store unwritable would look like
    // losing the player's data.
    EXPECT_EQ(prefs.getInt("Saved"), 11);
    useEverything(prefs);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(storeFile().string()));
  }
  EXPECT_TRUE(readFile(storeFile()) == before);
}

// Another process holding the write lock past the timeout: the write must not vanish for this session.
TEST_F(PrefsFailureTest, WriteThatCannotReachTheFileIsKeptInMemoryWithOneErrorLine) {
  Prefs prefs(storeFile());
  prefs.setInt("Before", 5);

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(storeFile().c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once without writing anything. The lock stays until
  // the ROLLBACK, so the next setter runs into it.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  LogCapture log;
  prefs.setInt("During", 6);
  EXPECT_EQ(log.count(LogLevel::Error), 1);
  EXPECT_TRUE(log.contains(storeFile().string()));
  EXPECT_TRUE(log.contains("locked")) << log.lines().at(0).text;
  EXPECT_FALSE(prefs.healthy());

  // The clock starts after the setter that had to wait out the lock, so only later calls are
  // timed.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(prefs.getInt("During"), 6);
  // Written to the file before the lock, so the switch to memory must bring the earlier values
  // along.
  EXPECT_EQ(prefs.getInt("Before"), 5);
  useEverything(prefs);
  EXPECT_EQ(log.count(LogLevel::Error), 1);
  // In memory now: later calls no longer wait for the lock.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}

}  // namespace
}  // namespace engine
