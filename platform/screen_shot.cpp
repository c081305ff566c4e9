#include "platform/screen_shot.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/java/java.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_codec.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "platform/share_manager.h"

namespace orvel {

namespace java = engine::java;

void ScreenShot::CaptureScreen(engine::Transform* transform, const std::string& filePath, onCaptureScreen callback,
                               beforeCaptureScreen beforecallback) {
  ShareManager::shareImagePath = filePath;
  StartRoutine(captureElement(transform, filePath, std::move(callback), std::move(beforecallback)));
}

void ScreenShot::CaptureScreen2(const engine::Rect& rect, const std::string& filePath, onCaptureScreen callback,
                                beforeCaptureScreen beforecallback) {
  ShareManager::shareImagePath = filePath;
  StartRoutine(captureRect(rect, filePath, std::move(callback), std::move(beforecallback)));
}

void ScreenShot::CleanScreenShotFile(const std::string& filePath) {
  std::error_code ec;
  if (std::filesystem::exists(filePath, ec)) std::filesystem::remove(filePath, ec);
}

bool ScreenShot::writeFile(const std::string& filePath, const std::vector<uint8_t>& png) {
  std::ofstream out(filePath, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out) {
    engine::Log::error("ScreenShot: cannot write " + filePath);
    return false;
  }
  return true;
}

void ScreenShot::ScanMedia(const std::string& filePath) {
  if (engine::Application::platform() != engine::RuntimePlatform::Android) return;
  if (!java::available()) {
    java::logUnavailableOnce("ScreenShot");
    return;
  }
  java::Object activity = java::currentActivity();
  java::callStatic("android.media.MediaScannerConnection", "scanFile",
                   {activity, std::vector<std::string>{filePath}, std::monostate{}, std::monostate{}});
}

engine::Routine ScreenShot::captureElement(engine::Ref<engine::Transform> element, std::string filePath,
                                           onCaptureScreen callback, beforeCaptureScreen beforecallback) {
  if (beforecallback) beforecallback();
  co_await engine::WaitForEndOfFrame{};

  engine::SceneObject* uiRoot = engine::SceneObject::Find("UIRoot(Clone)");
  if (!uiRoot || !element) co_return;
  auto* scaler = uiRoot->getComponentInChildren<engine::CanvasScaler>(true);
  if (!scaler) co_return;
  engine::Transform* camTransform = uiRoot->transform()->Find("UICamera");
  engine::Camera* uiCamera = camTransform ? camTransform->sceneObject()->getComponent<engine::Camera>() : nullptr;
  const float screenW = static_cast<float>(engine::Application::screenWidth());
  const float screenH = static_cast<float>(engine::Application::screenHeight());
  engine::Vector3 centre = uiCamera ? uiCamera->WorldToScreenPoint(element->position()) : element->position();
  engine::Vector2 size(0, 0);
  if (auto* rt = dynamic_cast<engine::RectTransform*>(element.get())) size = {rt->rect().width, rt->rect().height};
  const engine::Vector2 ref = scaler->referenceResolution;
  const float w = ref.x > 0 ? screenW / ref.x * size.x : 0;
  const float h = ref.y > 0 ? screenH / ref.y * size.y : 0;
  const int x = static_cast<int>(centre.x - w / 2);
  const int y = static_cast<int>(centre.y - h / 2);
  const int iw = static_cast<int>(w);
  const int ih = static_cast<int>(h);

  std::string error;
  std::shared_ptr<engine::Texture2D> screen = engine::Graphics::readPixels(nullptr, &error);
  if (!screen) {
    engine::Log::error("ScreenShot: " + error);
    co_return;
  }
  std::vector<uint8_t> png = engine::encodeToPNG(*screen, &error);
  co_await engine::WaitForEndOfFrame{};

  std::shared_ptr<engine::Texture2D> sprite;
  if (iw > 0 && ih > 0) {
    sprite = std::make_shared<engine::Texture2D>(iw, ih, engine::TextureFormat::RGBA32, false);
    for (int j = 0; j < ih; ++j) {
      for (int i = 0; i < iw; ++i) {
        const int sx = x + i, sy = y + j;
        if (sx >= 0 && sy >= 0 && sx < screen->width() && sy < screen->height()) {
          sprite->SetPixel(i, j, screen->GetPixel(sx, sy));
        }
      }
    }
    sprite->Apply(false);
  }
  co_await engine::WaitForEndOfFrame{};

  if (png.empty()) {
    engine::Log::error("ScreenShot: " + error);
  } else if (writeFile(filePath, png)) {
    ScanMedia(filePath);
  }
  if (callback) callback("", sprite);
}

engine::Routine ScreenShot::captureRect(engine::Rect rect, std::string filePath, onCaptureScreen callback,
                                        beforeCaptureScreen beforecallback) {
  if (beforecallback) beforecallback();
  co_await engine::WaitForEndOfFrame{};

  const int w = static_cast<int>(rect.width);
  const int h = static_cast<int>(rect.height);
  if (w <= 0 || h <= 0) {
    engine::Log::error("ScreenShot: empty capture rectangle");
    co_return;
  }
  engine::Texture2D texture(w, h, engine::TextureFormat::RGB24, false);
  auto previous = engine::RenderTexture::active();
  engine::RenderTexture::setActive(nullptr);  // the screen
  texture.ReadPixels(rect, 0, 0, false);
  engine::RenderTexture::setActive(previous);
  texture.Apply(false);
  std::string error;
  std::vector<uint8_t> png = engine::encodeToPNG(texture, &error);
  if (png.empty()) {
    engine::Log::error("ScreenShot: " + error);
  } else if (writeFile(filePath, png)) {
    ScanMedia(filePath);
  }
  if (callback) callback("", nullptr);
}

}  // namespace orvel
