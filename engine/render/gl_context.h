#pragma once
// The engine's one GL context: OpenGL ES 3 on EGL. Without a display (tests, CI, the headless
// player) it uses Mesa's surfaceless platform and draws only into framebuffer objects.
//
// Main thread only. Created on first use and kept for the life of the process.
#include <string>

namespace engine {

class GlContext {
 public:
  // The current context, created on first call; null when none can be made (error() says why).
  static GlContext* get();
  // True when get() gives a context; tries to make one.
  static bool available() { return get() != nullptr; }
  // Why there is no context; empty while there is one.
  static const std::string& error();

  const std::string& renderer() const { return renderer_; }
  const std::string& version() const { return version_; }
  int maxTextureSize() const { return maxTextureSize_; }

 private:
  GlContext() = default;
  bool init(std::string* error);

  void* display_ = nullptr;
  void* context_ = nullptr;
  std::string renderer_;
  std::string version_;
  int maxTextureSize_ = 0;
};

// Logs and returns false when GL reported an error since the last check.
bool glCheck(const char* where);

}  // namespace engine
