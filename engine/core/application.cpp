/*
 * Keeps application-wide settings in one static record and converts platform names. The
 * Application functions are plain reads and writes of that record, without locking or change
 * callbacks. Quit only records a request and its code, so the loop that runs the application has
 * to poll quitRequested. Platform names go both ways through one table, which toString searches by
 * value and parsePlatform by name.
 */
#include "engine/core/application.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

struct PlatformName {
  RuntimePlatform platform;
  const char* name;
};

// Each enumerator needs a row, or toString gives "Unknown" for it. The array size must equal the
// number of rows: a spare slot would hold a null name, which parsePlatform would try to compare.
constexpr std::array<PlatformName, 9> kPlatforms{{
    {RuntimePlatform::OSXEditor, "OSXEditor"},
    {RuntimePlatform::OSXPlayer, "OSXPlayer"},
    {RuntimePlatform::WindowsPlayer, "WindowsPlayer"},
    {RuntimePlatform::WindowsEditor, "WindowsEditor"},
    {RuntimePlatform::IPhonePlayer, "IPhonePlayer"},
    {RuntimePlatform::Android, "Android"},
    {RuntimePlatform::LinuxPlayer, "LinuxPlayer"},
    {RuntimePlatform::LinuxEditor, "LinuxEditor"},
    {RuntimePlatform::WebGLPlayer, "WebGLPlayer"},
}};

// Until setPaths or setPathsUnder runs, the four folders are relative to the current directory.
struct AppState {
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  std::filesystem::path persistent = "persistent";
  std::filesystem::path streaming = "streaming";
  std::filesystem::path data = "data";
  std::filesystem::path cache = "cache";
  int width = 1280;
  int height = 720;
  bool quit = false;
  int exitCode = 0;
};

// Built on first use, so static initializers in other files can call in at any point.
AppState& app() {
  static AppState s;
  return s;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values other than EOF, and plain char may be signed, hence
    // the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

const char* toString(RuntimePlatform platform) {
  for (const auto& p : kPlatforms) {
    if (p.platform == platform) return p.name;
  }
  return "Unknown";
}

// Case is ignored but the whole name must match: "WIN" gives WindowsPlayer, "windowseditor" is
// found in the table, and "win32" gives nullopt. The short names select player platforms; an
// editor needs its full name.
std::optional<RuntimePlatform> parsePlatform(std::string_view name) {
  // The player's short names, then the full ones.
  if (equalsIgnoreCase(name, "win") || equalsIgnoreCase(name, "windows")) return RuntimePlatform::WindowsPlayer;
  if (equalsIgnoreCase(name, "macos") || equalsIgnoreCase(name, "osx")) return RuntimePlatform::OSXPlayer;
  if (equalsIgnoreCase(name, "ios") || equalsIgnoreCase(name, "iphone")) return RuntimePlatform::IPhonePlayer;
  if (equalsIgnoreCase(name, "android")) return RuntimePlatform::Android;
  if (equalsIgnoreCase(name, "linux")) return RuntimePlatform::LinuxPlayer;
  for (const auto& p : kPlatforms) {
    if (equalsIgnoreCase(name, p.name)) return p.platform;
  }
  return std::nullopt;
}

namespace Application {

RuntimePlatform platform() { return app().platform; }
void setPlatform(RuntimePlatform platform) { app().platform = platform; }

// These references point into the static record, so one that is held shows the new value after
// setPaths.
const std::filesystem::path& persistentDataPath() { return app().persistent; }
const std::filesystem::path& streamingAssetsPath() { return app().streaming; }
const std::filesystem::path& dataPath() { return app().data; }
const std::filesystem::path& temporaryCachePath() { return app().cache; }

void setPaths(const std::filesystem::path& persistentData, const std::filesystem::path& streamingAssets,
              const std::filesystem::path& data, const std::filesystem::path& temporaryCache) {
  app().persistent = persistentData;
  app().streaming = streamingAssets;
  app().data = data;
  app().cache = temporaryCache;
}

void setPathsUnder(const std::filesystem::path& root) {
  setPaths(root / "persistent", root / "streaming", root / "data", root / "cache");
}

int screenWidth() { return app().width; }
int screenHeight() { return app().height; }
void setScreenSize(int width, int height) {
  app().width = width;
  app().height = height;
}

// Returns to the caller as usual; when called twice, the later exit code wins.
void Quit(int exitCode) {
  app().quit = true;
  app().exitCode = exitCode;
}
bool quitRequested() { return app().quit; }
int exitCode() { return app().exitCode; }
// Clears the code with the flag, so an old exit code cannot carry over into the next run.
void resetQuit() {
  app().quit = false;
  app().exitCode = 0;
}

}  // namespace Application
}  // namespace engine
