#pragma once
// Screen capture for sharing: a UI element's area or a screen rectangle, written as PNG to the
// path the scripts give and handed to the phone's media index on Android.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/math/rect.h"
#include "engine/render/texture.h"

namespace orvel {

class ScreenShot : public engine::Behaviour {
 public:
  using onCaptureScreen = std::function<void(std::string, std::shared_ptr<engine::Texture>)>;
  using beforeCaptureScreen = std::function<void()>;

  static inline std::string tempImgPath;
  static inline std::string permanentImgPath;

  // The area of `transform` (a UI rect under "UIRoot(Clone)") cut out of the whole screen; the
  // file gets the whole screen.
  void CaptureScreen(engine::Transform* transform, const std::string& filePath, onCaptureScreen callback,
                     beforeCaptureScreen beforecallback);
  // The screen rectangle alone, in pixels from the lower left.
  void CaptureScreen2(const engine::Rect& rect, const std::string& filePath, onCaptureScreen callback,
                      beforeCaptureScreen beforecallback);
  static void CleanScreenShotFile(const std::string& filePath);

  // Asks the system media scanner to index the file (Android, through the Java bridge).
  static void ScanMedia(const std::string& filePath);

 private:
  engine::Routine captureElement(engine::Ref<engine::Transform> element, std::string filePath, onCaptureScreen callback,
                                 beforeCaptureScreen beforecallback);
  engine::Routine captureRect(engine::Rect rect, std::string filePath, onCaptureScreen callback,
                              beforeCaptureScreen beforecallback);
  static bool writeFile(const std::string& filePath, const std::vector<uint8_t>& png);
};

}  // namespace orvel
