/*
 * Keeps typed preferences in one SQLite table, a row per key with a type tag beside the value.
 * Construction checks the file and prepares four statements that later calls reuse; a damaged file
 * is moved aside, and when no file can be used an in-memory database takes its place. Getters run
 * through lookup and setters through change, under mutex_ because they share those statements and
 * the connection. A failed write moves the session to memory and is tried again there. At the end,
 * a process-wide store is handed out under a separate mutex; open picks its folder, otherwise
 * shared creates it in the working directory.
 */
#include "engine/prefs/prefs.h"

#include <sqlite3.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <memory>
#include <system_error>
#include <utility>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// These tags are saved in the type column and compared on every typed read, so changing one makes
// values already stored under it read as defaults.
constexpr std::string_view kInt = "int";
constexpr std::string_view kFloat = "float";
constexpr std::string_view kString = "string";

// Another process (an editor, a second player) may hold the write lock briefly.
constexpr int kBusyTimeoutMs = 1000;

// The value column has no declared type, so SQLite converts nothing on insert: the text "12" stays
// text and an integer stays an integer. The getters' column type checks depend on that.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)";

// An empty string_view may carry a null pointer, which SQLite would store as NULL rather than "".
int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
  // SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the caller's text must stay
  // alive and unchanged until the statement has been stepped.
  return sqlite3_bind_text(statement, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                           SQLITE_STATIC);
}

// The view points into the statement's current row and dies at the next step, reset or finalize;
// copy it if it must live longer.
std::string_view columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (!text) return {};
  // The byte count is asked for after the text, so it measures the UTF-8 form just returned, and
  // text with embedded NULs keeps its full length.
  return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

std::string quoted(const fs::path& path) {
  // Built with append: GCC 12 warns (wrongly) about "'" + std::string in release builds.
  std::string text = "'";
  text.append(path.string());
  text.push_back('\'');
  return text;
}

fs::path withSuffix(const fs::path& path, const char* suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

// Integrity reports run to many lines; the log gets one short line.
std::string oneLine(std::string text) {
  constexpr std::size_t kLimit = 160;
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  if (text.size() > kLimit) text = text.substr(0, kLimit) + "...";
  return text;
}

// Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
// 0xff gives 11, SQLITE_CORRUPT. Busy, I/O and permission errors don't count, so a file that may
// be intact is not moved aside for them.
bool isBadFileCode(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

}  // namespace

Prefs::Prefs(fs::path file) : file_(std::move(file)) {
  try {
    std::lock_guard lock(mutex_);
    start();
  } catch (...) {
    try {
      report("Prefs: cannot open " + quoted(file_) +
             "; preferences are kept in memory for this session only");
      fallBackToMemory(false);
    } catch (...) {
      // Out of memory while failing: every call then returns its default.
    }
  }
}

Prefs::~Prefs() { release(); }

// Ends in one of three states: the file itself in use, a fresh file after the bad one was moved
// aside, or a memory store. The last two clear healthy_.
void Prefs::start() {
  std::string problem;
  std::error_code ec;
  const fs::path parent = file_.parent_path();
  // A bare file name has an empty parent, meaning the working directory, so there is no folder to
  // create.
  if (!parent.empty() && !fs::is_directory(parent, ec)) {
    fs::create_directories(parent, ec);
    if (ec) problem = "cannot create its folder " + quoted(parent) + ": " + ec.message();
  }

  if (problem.empty()) {
    bool badFile = false;
    if (openFile(problem, badFile)) {
      // SQLite opens a write-protected file read-only even when asked for read-write, and creating
      // a table that already exists still passes. The values are readable, so they are copied into
      // memory.
      if (sqlite3_db_readonly(db_, "main") == 1) {
        report("Prefs: " + quoted(file_) + " is read-only; changes are kept in memory for this session only");
        fallBackToMemory(true);
      }
      return;
    }
    if (fs::is_directory(file_, ec)) {
      problem = "it is a directory: " + problem;
    } else if (badFile && fs::is_regular_file(file_, ec)) {
      std::string moveProblem;
      if (moveAside(moveProblem)) {
        std::string again;
        if (openFile(again, badFile)) {
          // Writes to the fresh file do persist, but the earlier values are no longer in the
          // store, hence not healthy.
          healthy_ = false;
          report("Prefs: cannot read " + quoted(file_) + ": " + problem + "; moved it aside to " +
                 quoted(withSuffix(file_, ".corrupt")) + " and starting with empty preferences");
          return;
        }
        problem += "; a fresh store failed too: " + again;
      } else {
        problem += "; cannot move it aside: " + moveProblem;
      }
    }
  }

  report("Prefs: cannot use " + quoted(file_) + ": " + problem +
         "; starting with empty preferences kept in memory for this session only");
  fallBackToMemory(false);
}

// On true, db_ and the statements are ready. On false the connection is closed, reason is filled
// in, and badFile tells start whether moving the file aside could help.
bool Prefs::openFile(std::string& reason, bool& badFile) {
  badFile = false;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The text is taken by value so that SQLite's message is copied before closing the connection
  // frees it.
  auto fail = [&](int code, std::string text) {
    reason = std::move(text);
    badFile = isBadFileCode(code);
    if (db_ == db) {
      release();
    } else {
      sqlite3_close_v2(db);
    }
    return false;
  };
  // A failed open usually still yields a handle, which holds the message and must be closed; it is
  // null when SQLite could not allocate one.
  if (rc != SQLITE_OK) return fail(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  // Each committed write reaches the file before the setter returns, so a killed process keeps it.
  rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));

  // Garbage past a valid header only shows when the pages are walked.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
  rc = sqlite3_step(check);
  // quick_check reports damage as ordinary rows, with a single "ok" row for a sound file, so the
  // first row is enough. It is copied because finalize frees it.
  std::string verdict = rc == SQLITE_ROW ? std::string(columnText(check, 0)) : sqlite3_errmsg(db);
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) return fail(rc, verdict);
  // The step itself succeeded here, so SQLITE_CORRUPT is supplied by hand to make badFile true.
  if (verdict != "ok") return fail(SQLITE_CORRUPT, "database disk image is malformed (" + oneLine(verdict) + ")");

  // On failure use has already closed db, so this path must not go through fail, which would close
  // it again.
  rc = use(db, reason);
  if (rc != SQLITE_OK) {
    // A readable database whose prefs table is not ours is as unusable as a garbled one.
    badFile = isBadFileCode(rc) || (rc & 0xff) == SQLITE_ERROR;
    return false;
  }

  // Only now the file is known to be ours may its journal mode change, which rewrites its header.
  // Where WAL is unavailable (no shared memory, a lock held by another process) the rollback journal
  // with synchronous=FULL is just as durable, so that is no reason to give up the file.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  return true;
}

// Takes ownership of db whatever the outcome: on failure it is closed along with any statements
// prepared so far. After the first error the remaining prepares are skipped, so the message read
// below belongs to that error.
int Prefs::use(sqlite3* db, std::string& reason) {
  db_ = db;
  int rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&select_, "SELECT type, value FROM prefs WHERE key = ?1"},
      {&upsert_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"},
      {&delete_, "DELETE FROM prefs WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM prefs"},
  };
  for (const auto& [statement, sql] : statements) {
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, sql, -1, statement, nullptr);
  }
  if (rc != SQLITE_OK) {
    reason = sqlite3_errmsg(db);
    release();
  }
  return rc;
}

// Finalize and close accept null, so this works on a half-prepared or already released store.
// Nulling the statements matters: lookup and change take a null one to mean there is no store.
void Prefs::release() {
  for (sqlite3_stmt** statement : {&select_, &upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void Prefs::fallBackToMemory(bool keepValues) {
  healthy_ = false;
  // Already in memory: reopening would throw away the session's values.
  if (inMemory_ && db_) return;
  auto openMemory = [] {
    sqlite3* memory = nullptr;
    if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      sqlite3_close_v2(memory);
      return static_cast<sqlite3*>(nullptr);
    }
    return memory;
  };

  // The new database is opened before the old one is released, because the copy reads from db_.
  sqlite3* memory = openMemory();
  if (memory && keepValues && db_) {
    // A failed copy rolls the destination back, leaving it empty.
    if (sqlite3_backup* copy = sqlite3_backup_init(memory, "main", db_, "main")) {
      // -1 copies all pages in a single step.
      sqlite3_backup_step(copy, -1);
      sqlite3_backup_finish(copy);
    }
  }
  release();
  inMemory_ = true;
  std::string ignored;
  if (memory && use(memory, ignored) == SQLITE_OK) return;
  // Second try with a blank database, in case the copied content was what made use fail; the old
  // values are lost but the session can still store new ones.
  memory = openMemory();
  if (memory && use(memory, ignored) == SQLITE_OK) return;
  // Nothing works at all: every call returns its default.
}

// Renames prefs.sqlite to prefs.sqlite.corrupt, replacing an earlier one, and its journal to
// prefs.sqlite.corrupt-wal, so the set still belongs together. If the first rename fails, nothing
// else is touched.
bool Prefs::moveAside(std::string& reason) {
  std::error_code ec;
  const fs::path aside = withSuffix(file_, ".corrupt");
  fs::rename(file_, aside, ec);
  if (ec) {
    reason = ec.message();
    return false;
  }
  // Journals beside the bad file belong to it; a fresh store must not replay them.
  for (const char* suffix : {"-wal", "-journal"}) {
    const fs::path side = withSuffix(file_, suffix);
    if (fs::exists(side, ec)) fs::rename(side, withSuffix(aside, suffix), ec);
  }
  fs::remove(withSuffix(file_, "-shm"), ec);
  return true;
}

void Prefs::report(const std::string& text) const {
  // One line per store: a broken store must not flood the log from every call.
  if (reported_) return;
  // Set before logging, so a logger that throws is not tried again.
  reported_ = true;
  try {
    Log::error(text);
  } catch (...) {
  }
}

// Calls onRow with the type tag and the statement, whose column 1 is the value, only when the key
// exists; otherwise the caller's preset default stands. The caller must hold mutex_.
template <class Fn>
void Prefs::lookup(std::string_view key, Fn&& onRow) const {
  if (!select_) return;
  if (bindText(select_, 1, key) == SQLITE_OK) {
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
      onRow(columnText(select_, 0), select_);
    } else if (rc != SQLITE_DONE) {
      report("Prefs: cannot read from " + quoted(file_) + ": " + sqlite3_errmsg(db_));
    }
  }
  // Reset ends the read, which would otherwise keep a lock on the database, and clearing drops the
  // pointer to the caller's key. Both come after onRow, since they invalidate the row.
  sqlite3_reset(select_);
  sqlite3_clear_bindings(select_);
}

// Takes a pointer to the member, not the statement itself, because falling back to memory
// finalizes the old statement and prepares a new one in the same member. On a full disk, round 0
// fails and copies the values to memory, then round 1 repeats the write there.
template <class Bind>
void Prefs::change(sqlite3_stmt* Prefs::*statement, Bind&& bind) {
  // Second round only after falling back to memory, so the session still sees the change.
  for (int round = 0; round < 2; ++round) {
    sqlite3_stmt* st = this->*statement;
    if (!st) return;
    int rc = bind(st);
    // A failed bind, such as text over INT_MAX bytes, is the value's fault and not the store's, so
    // the file stays in use.
    if (rc != SQLITE_OK) {
      report("Prefs: cannot store a value in " + quoted(file_) + ": " + sqlite3_errstr(rc));
      sqlite3_clear_bindings(st);
      return;
    }
    rc = sqlite3_step(st);
    // Read before the reset and the fallback, since later calls on the connection can replace the
    // message.
    const std::string reason = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc == SQLITE_DONE) return;
    if (inMemory_) {
      report("Prefs: cannot store a value in memory: " + reason);
      return;
    }
    report("Prefs: cannot write to " + quoted(file_) + ": " + reason +
           "; changes are kept in memory for this session only");
    fallBackToMemory(true);
  }
}

int Prefs::getInt(std::string_view key, int defaultValue) const {
  try {
    std::lock_guard lock(mutex_);
    int result = defaultValue;
    lookup(key, [&](std::string_view type, sqlite3_stmt* row) {
      if (type != kInt || sqlite3_column_type(row, 1) != SQLITE_INTEGER) return;
      const sqlite3_int64 value = sqlite3_column_int64(row, 1);
      // An integer outside int, such as 3000000000, gives the default instead of a truncated
      // number.
      if (value >= INT_MIN && value <= INT_MAX) result = static_cast<int>(value);
    });
    return result;
  } catch (...) {
    return defaultValue;
  }
}

float Prefs::getFloat(std::string_view key, float defaultValue) const {
  try {
    std::lock_guard lock(mutex_);
    float result = defaultValue;
    lookup(key, [&](std::string_view type, sqlite3_stmt* row) {
      if (type != kFloat || sqlite3_column_type(row, 1) != SQLITE_INTEGER) return;
      const sqlite3_int64 bits = sqlite3_column_int64(row, 1);
      // The bits were stored as an unsigned 32-bit number, so negative floats are positive here
      // too: -1.0f is 0xBF800000, stored as 3212836864.
      if (bits >= 0 && bits <= UINT32_MAX) result = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    });
    return result;
  } catch (...) {
    return defaultValue;
  }
}

std::string Prefs::getString(std::string_view key, std::string_view defaultValue) const {
  try {
    std::lock_guard lock(mutex_);
    std::string result(defaultValue);
    lookup(key, [&](std::string_view type, sqlite3_stmt* row) {
      if (type == kString && sqlite3_column_type(row, 1) == SQLITE_TEXT) result = columnText(row, 1);
    });
    return result;
  } catch (...) {
    try {
      return std::string(defaultValue);
    } catch (...) {
      return {};
    }
  }
}

// Ignores the type, so this can be true for a key whose getInt still returns the default because
// it holds a string.
bool Prefs::hasKey(std::string_view key) const {
  try {
    std::lock_guard lock(mutex_);
    bool found = false;
    lookup(key, [&](std::string_view, sqlite3_stmt*) { found = true; });
    return found;
  } catch (...) {
    return false;
  }
}

// The row is replaced whole, type included, so setting an int over a string key makes getString
// return its default from then on.
void Prefs::setInt(std::string_view key, int value) {
  try {
    std::lock_guard lock(mutex_);
    change(&Prefs::upsert_, [&](sqlite3_stmt* st) {
      int rc = bindText(st, 1, key);
      if (rc == SQLITE_OK) rc = bindText(st, 2, kInt);
      if (rc == SQLITE_OK) rc = sqlite3_bind_int64(st, 3, value);
      return rc;
    });
  } catch (...) {
  }
}

void Prefs::setFloat(std::string_view key, float value) {
  try {
    std::lock_guard lock(mutex_);
    // Stored as its bit pattern: SQLite turns NaN into NULL, and bits come back identical.
    const auto bits = static_cast<sqlite3_int64>(std::bit_cast<std::uint32_t>(value));
    change(&Prefs::upsert_, [&](sqlite3_stmt* st) {
      int rc = bindText(st, 1, key);
      if (rc == SQLITE_OK) rc = bindText(st, 2, kFloat);
      if (rc == SQLITE_OK) rc = sqlite3_bind_int64(st, 3, bits);
      return rc;
    });
  } catch (...) {
  }
}

void Prefs::setString(std::string_view key, std::string_view value) {
  try {
    std::lock_guard lock(mutex_);
    change(&Prefs::upsert_, [&](sqlite3_stmt* st) {
      int rc = bindText(st, 1, key);
      if (rc == SQLITE_OK) rc = bindText(st, 2, kString);
      if (rc == SQLITE_OK) rc = bindText(st, 3, value);
      return rc;
    });
  } catch (...) {
  }
}

// Deleting an absent key also ends in SQLITE_DONE, so it counts as success.
void Prefs::deleteKey(std::string_view key) {
  try {
    std::lock_guard lock(mutex_);
    change(&Prefs::delete_, [&](sqlite3_stmt* st) { return bindText(st, 1, key); });
  } catch (...) {
  }
}

void Prefs::deleteAll() {
  try {
    std::lock_guard lock(mutex_);
    change(&Prefs::deleteAll_, [](sqlite3_stmt*) { return SQLITE_OK; });
  } catch (...) {
  }
}

const fs::path& Prefs::file() const { return file_; }

// Locked because a setter on another thread may be falling back to memory, which clears the flag.
bool Prefs::healthy() const {
  std::lock_guard lock(mutex_);
  return healthy_;
}

namespace {

// A function-local static is built on first use. Callers lock this mutex before touching
// sharedStore, so it is built first and destroyed after the store.
std::mutex& sharedMutex() {
  static std::mutex mutex;
  return mutex;
}

std::unique_ptr<Prefs>& sharedStore() {
  static std::unique_ptr<Prefs> store;
  return store;
}

}  // namespace

// Destroys the previous store, so references from earlier open or shared calls must no longer be
// used.
Prefs& Prefs::open(const fs::path& dir) {
  std::lock_guard lock(sharedMutex());
  auto& store = sharedStore();
  store.reset();  // the new store may be the same file
  store = std::make_unique<Prefs>(dir / "prefs.sqlite");
  return *store;
}

// The lock covers only the lookup and creation; the returned reference is valid until the next
// open or close.
Prefs& Prefs::shared() {
  std::lock_guard lock(sharedMutex());
  auto& store = sharedStore();
  if (!store) store = std::make_unique<Prefs>(fs::path(".") / "prefs.sqlite");
  return *store;
}

// A later shared() creates a new store in the working directory, not in the folder last given to
// open.
void Prefs::close() {
  std::lock_guard lock(sharedMutex());
  sharedStore().reset();
}

}  // namespace engine
