#include "cutscene/runtime/stock_fades.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"

namespace VOvuvevuz {

// ---- the overlay ----

void ScreenOverlay::CoverScreen() {
  pixelInset = engine::Rect(0, 0, static_cast<float>(engine::Application::screenWidth()),
                            static_cast<float>(engine::Application::screenHeight()));
}

void ScreenOverlay::onEnable() {
  if (pass_ < 0) pass_ = engine::Graphics::addOverlayPass(kOverlayOrder, [this] { draw(); });
  if (engine::World* w = engine::World::currentOrNull()) engine::Graphics::ensureRenderStep(*w);
}

void ScreenOverlay::onDisable() {
  if (pass_ >= 0) engine::Graphics::removeOverlayPass(pass_);
  pass_ = -1;
}

void ScreenOverlay::onDestroy() { onDisable(); }

void ScreenOverlay::draw() {
  if (!texture || pixelInset.width <= 0 || pixelInset.height <= 0) return;
  if (!material_) material_ = std::make_shared<engine::Material>(engine::Shader::Find("UI/Default"));
  material_->SetColor("_Color", color);
  if (!engine::Graphics::bindTarget(nullptr, static_cast<int>(pixelInset.x), static_cast<int>(pixelInset.y),
                                    static_cast<int>(pixelInset.width), static_cast<int>(pixelInset.height))) {
    return;
  }
  engine::Graphics::DrawArgs a;
  a.mesh = engine::Mesh::quad().get();
  a.model = engine::Matrix4x4::Scale({2, 2, 1});
  a.material = material_.get();
  a.mainTexture = texture.get();
  a.identityST = true;
  a.noDepth = true;
  engine::Graphics::draw(a);
}

// ---- colour fades ----

ScreenOverlay* ColorTransition::Overlay() const { return sceneObject()->getComponent<ScreenOverlay>(); }

void ColorTransition::awake() {
  ScreenOverlay* overlay = Overlay();
  if (!overlay) {
    engine::Transform* t = transform();
    t->setPosition(engine::Vector3(0, 0, 0));
    t->setLocalScale(engine::Vector3(100, 100, 100));
    overlay = sceneObject()->addComponent<ScreenOverlay>();
    overlay->setEnabled(false);
    overlay->color = engine::Color::clear();
  }
  if (!overlay->texture) {
    overlay->texture = std::make_shared<engine::Texture2D>(1, 1, engine::TextureFormat::RGBA32, false);
    overlay->texture->SetPixel(0, 0, engine::Color(1, 1, 1, 1));
    overlay->texture->Apply(false);
  }
  overlay->CoverScreen();
}

void ColorTransition::show(const engine::Color& c) {
  ScreenOverlay* overlay = Overlay();
  if (!overlay) return;
  overlay->setEnabled(true);
  overlay->CoverScreen();
  overlay->color = c;
}

void ColorTransition::Trigger() { show(From); }

void ColorTransition::UpdateTime(float time, float) {
  ScreenOverlay* overlay = Overlay();
  if (!overlay) return;
  // A zero-length fade is at its end.
  const float k = Curver.Evaluate(duration > 0 ? time / duration : 1.0f);
  overlay->color = engine::Color::Lerp(From, To, k);
}

void ColorTransition::End() {
  if (ScreenOverlay* overlay = Overlay()) overlay->setEnabled(false);
}

void ColorTransition::Stop() { End(); }

void ColorTransition::ReverseEnd() { show(To); }

void ColorTransition::SetTime(float time, float deltaTime) {
  ScreenOverlay* overlay = Overlay();
  if (!overlay) return;
  if (time >= 0 && time <= duration) {
    overlay->setEnabled(true);
    UpdateTime(time, deltaTime);
  } else {
    overlay->setEnabled(false);
  }
}

// ---- frame capture ----

std::string ScreenshotCapture::ShotPath(int frame) const {
  char number[16];
  std::snprintf(number, sizeof number, "%04d", frame);
  return Folder + "/shot " + number + ".png";
}

namespace {
// The folder stays below the working directory: a script-set path cannot write elsewhere.
bool insideWorkingDirectory(const std::string& folder) {
  const std::filesystem::path p(folder);
  if (folder.empty() || p.is_absolute() || p.has_root_name()) return false;
  int depth = 0;
  for (const auto& part : p.lexically_normal()) {
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (part != "." && !part.empty()) {
      ++depth;
    }
  }
  return true;
}
}  // namespace

void ScreenshotCapture::start() {
  engine::World& world = engine::World::current();
  world.clock().captureFramerate = FrameRate;
  if (!insideWorkingDirectory(Folder)) {
    engine::Log::error("ScreenshotCapture: the folder must be a relative path below the working directory: " + Folder);
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(Folder, ec);
  if (ec) engine::Log::error("ScreenshotCapture: cannot make " + Folder + ": " + ec.message());
  engine::Graphics::ensureRenderStep(world);
  StartRoutine(capture());
}

engine::Routine ScreenshotCapture::capture() {
  while (true) {
    // After the frame's rendering, so the file shows the frame it is numbered by.
    co_await engine::WaitForEndOfFrame{};
    std::string error;
    const int frame = engine::World::current().frameCount();
    if (!engine::Graphics::saveScreenPNG(ShotPath(frame), &error)) {
      engine::Log::error("ScreenshotCapture: " + error);
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

}  // namespace VOvuvevuz
