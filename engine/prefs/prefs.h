#pragma once
// Small persistent settings for game scripts: integer, float and string values by key, kept in a SQLite
// file. Every setter is durable when it returns. A store that cannot be read never fails the game: the
// problem is logged once and the store carries on empty (see healthy()).
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Prefs {
 public:
  // Opens or creates the store file, creating missing parent folders.
  explicit Prefs(std::filesystem::path file);
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // A key holds one type; reading it as another type gives the default, no conversion.
  int getInt(std::string_view key, int defaultValue = 0) const;
  float getFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string getString(std::string_view key, std::string_view defaultValue = "") const;
  // Setting a key with another type replaces it.
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();

  const std::filesystem::path& file() const;
  // False once the store had to start empty (a bad file was moved aside as "<file>.corrupt") or could
  // not keep using its file, so values live in memory for this session only.
  bool healthy() const;

  // The process-wide store scripts use, at <dir>/prefs.sqlite. open() replaces it; shared() opens
  // "./prefs.sqlite" if nobody opened one. close() invalidates references handed out before.
  static Prefs& open(const std::filesystem::path& dir);
  static Prefs& shared();
  static void close();

 private:
  void start();
  bool openFile(std::string& reason, bool& badFile);
  int use(sqlite3* db, std::string& reason);
  void release();
  void fallBackToMemory(bool keepValues);
  bool moveAside(std::string& reason);
  void report(const std::string& text) const;
  template <class Fn>
  void lookup(std::string_view key, Fn&& onRow) const;
  template <class Bind>
  void change(sqlite3_stmt* Prefs::*statement, Bind&& bind);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  bool healthy_ = true;
  bool inMemory_ = false;
  mutable bool reported_ = false;
  // Keeps a bind-step-read sequence whole if a call comes from another thread. Recursive so a log
  // listener that reads preferences while an error is reported does not deadlock.
  mutable std::recursive_mutex mutex_;
};

namespace meta {
class Registry;
}
// engine.Prefs for scripts.
void registerPrefsTypes(meta::Registry& registry);

}  // namespace engine
