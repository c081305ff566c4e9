#pragma once
// Application paths, the running platform, the screen and the quit request.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

enum class RuntimePlatform {
  OSXEditor,
  OSXPlayer,
  WindowsPlayer,
  WindowsEditor,
  IPhonePlayer,
  Android,
  LinuxPlayer,
  LinuxEditor,
  WebGLPlayer,
};

const char* toString(RuntimePlatform platform);
std::optional<RuntimePlatform> parsePlatform(std::string_view name);

namespace Application {

RuntimePlatform platform();
void setPlatform(RuntimePlatform platform);

// Writable folder kept between runs.
const std::filesystem::path& persistentDataPath();
// Read-only content shipped with the application.
const std::filesystem::path& streamingAssetsPath();
// The installed application's data.
const std::filesystem::path& dataPath();
// Writable folder the system may clear.
const std::filesystem::path& temporaryCachePath();
// All four at once: tests and the player point them at their own folders.
void setPaths(const std::filesystem::path& persistentData, const std::filesystem::path& streamingAssets,
              const std::filesystem::path& data, const std::filesystem::path& temporaryCache);
// Sets every path below one root: persistent/, streaming/, data/, cache/.
void setPathsUnder(const std::filesystem::path& root);

int screenWidth();
int screenHeight();
void setScreenSize(int width, int height);

// Scripts ask the application to quit; the player stops stepping and exits with the code.
void Quit(int exitCode = 0);
bool quitRequested();
int exitCode();
void resetQuit();

}  // namespace Application
}  // namespace engine
