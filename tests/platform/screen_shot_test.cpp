// Screen capture: the PNG written is the screen (or the rectangle asked), the UI element's area
// comes back as a sprite, the share image path is recorded, and on Android the media scanner
// stand-in is asked to index the file through the Java bridge.
#include "platform/screen_shot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/application.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_codec.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "platform/share_manager.h"
#include "platform_fixture.h"
#include "tests/support/test_dir.h"

namespace orvel::platform_test {
namespace {

using engine::Color;
using engine::Color32;
namespace fs = std::filesystem;

bool near(Color32 a, Color32 b) {
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  return d(a.r, b.r) <= 3 && d(a.g, b.g) <= 3 && d(a.b, b.b) <= 3;
}

class ScreenShotTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(engine::GlContext::available()) << engine::GlContext::error();
    engine::Application::setScreenSize(64, 48);
    previousPlatform_ = engine::Application::platform();
    engine::Application::setPlatform(engine::RuntimePlatform::Android);
    dir_ = orvel::testing::freshTestDir("screen_shot");
    ShareManager::shareImagePath.clear();

    // "UIRoot(Clone)" with its scaler (reference twice the screen) and its camera, which paints
    // the screen blue with a red 10 x 10 pixel square centred at (42, 29).
    uiRoot_ = world().createObject("UIRoot(Clone)");
    uiRoot_->addComponent<engine::CanvasScaler>()->referenceResolution = {128, 96};
    engine::SceneObject* camObj = world().createObject("UICamera", uiRoot_->transform());
    camObj->transform()->setPosition({0, 0, -10});
    auto* cam = camObj->addComponent<engine::Camera>();
    cam->setClearFlags(engine::CameraClearFlags::SolidColor);
    cam->setBackgroundColor(Color(0, 0, 1, 1));
    cam->setOrthographic(true);
    cam->setOrthographicSize(2.4f);  // 10 pixels a unit
    engine::SceneObject* quad = world().createObject("square");
    quad->transform()->setPosition({1, 0.5f, 0});
    quad->addComponent<engine::MeshFilter>()->setSharedMesh(engine::Mesh::quad());
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Color"));
    m->SetColor("_Color", Color(1, 0, 0, 1));
    quad->addComponent<engine::MeshRenderer>()->setSharedMaterial(m);

    shot_ = world().createObject("ScreenShot")->addComponent<ScreenShot>();
  }
  void TearDown() override {
    engine::Application::setPlatform(previousPlatform_);
    PlatformTest::TearDown();
  }

  std::shared_ptr<engine::Texture2D> readFile(const fs::path& file) {
    std::string error;
    auto t = engine::loadImageFile(file, &error);
    EXPECT_TRUE(t) << error;
    return t;
  }
  bool isPng(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return engine::sniffImage(bytes) == engine::ImageFormat::Png;
  }

  engine::RuntimePlatform previousPlatform_{};
  fs::path dir_;
  engine::SceneObject* uiRoot_ = nullptr;
  ScreenShot* shot_ = nullptr;
};

TEST_F(ScreenShotTest, RectangleCaptureWritesThoseScreenPixelsAndScansTheFile) {
  const std::string file = (dir_ / "rect.png").string();
  std::vector<std::string> order;
  bool sprite = true;
  shot_->CaptureScreen2(
      engine::Rect(37, 24, 20, 15), file,
      [&](std::string path, std::shared_ptr<engine::Texture> s) {
        order.push_back("callback[" + path + "]");
        sprite = static_cast<bool>(s);
      },
      [&] { order.push_back("before"); });
  EXPECT_EQ(ShareManager::shareImagePath, file);
  EXPECT_EQ(order, std::vector<std::string>{"before"});
  step(2);
  ASSERT_EQ(order, (std::vector<std::string>{"before", "callback[]"}));
  EXPECT_FALSE(sprite);
  ASSERT_TRUE(isPng(file));
  auto t = readFile(file);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 20);
  EXPECT_EQ(t->height(), 15);
  EXPECT_TRUE(near(Color32(t->GetPixel(2, 2)), Color32(255, 0, 0, 255)));   // screen (39, 26)
  EXPECT_TRUE(near(Color32(t->GetPixel(15, 12)), Color32(0, 0, 255, 255)));  // screen (52, 36)
  EXPECT_EQ(takeCalls(),
            std::vector<std::string>{"MediaScannerConnection.scanFile(Activity(main), " + file + ", null, null)"});
}

TEST_F(ScreenShotTest, ElementCaptureGivesItsAreaAsSpriteAndTheWholeScreenAsFile) {
  engine::SceneObject* element = world().createObject("Card");
  auto* rt = element->addComponent<engine::RectTransform>();
  rt->setSizeDelta({40, 20});  // 20 x 10 screen pixels at this reference resolution
  rt->setPosition({1, 0.5f, 0});  // projects to (42, 29), the square's centre
  const std::string file = (dir_ / "card.png").string();
  std::shared_ptr<engine::Texture> got;
  int calls = 0;
  shot_->CaptureScreen(
      rt, file,
      [&](std::string path, std::shared_ptr<engine::Texture> s) {
        ++calls;
        EXPECT_EQ(path, "");
        got = s;
      },
      nullptr);
  step(4);
  ASSERT_EQ(calls, 1);
  auto sprite = std::dynamic_pointer_cast<engine::Texture2D>(got);
  ASSERT_TRUE(sprite);
  ASSERT_EQ(sprite->width(), 20);
  ASSERT_EQ(sprite->height(), 10);
  // The sprite starts at screen (32, 24): the square covers its columns 5..14, rows 0..9.
  EXPECT_TRUE(near(Color32(sprite->GetPixel(10, 5)), Color32(255, 0, 0, 255)));
  EXPECT_TRUE(near(Color32(sprite->GetPixel(2, 5)), Color32(0, 0, 255, 255)));
  EXPECT_TRUE(near(Color32(sprite->GetPixel(17, 5)), Color32(0, 0, 255, 255)));
  auto whole = readFile(file);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->width(), 64);
  EXPECT_EQ(whole->height(), 48);
  EXPECT_TRUE(near(Color32(whole->GetPixel(42, 29)), Color32(255, 0, 0, 255)));
  EXPECT_TRUE(near(Color32(whole->GetPixel(5, 5)), Color32(0, 0, 255, 255)));
  EXPECT_EQ(takeCalls(),
            std::vector<std::string>{"MediaScannerConnection.scanFile(Activity(main), " + file + ", null, null)"});
}

TEST_F(ScreenShotTest, WithoutTheUiRootOrItsScalerNothingIsCaptured) {
  engine::SceneObject* element = world().createObject("Card");
  auto* rt = element->addComponent<engine::RectTransform>();
  rt->setSizeDelta({40, 20});
  for (bool dropRoot : {false, true}) {
    if (dropRoot) {
      engine::Object::DestroyImmediate(uiRoot_);
    } else {
      engine::Object::DestroyImmediate(uiRoot_->getComponent<engine::CanvasScaler>());
    }
    const std::string file = (dir_ / (dropRoot ? "noroot.png" : "noscaler.png")).string();
    int calls = 0, before = 0;
    shot_->CaptureScreen(rt, file, [&](std::string, std::shared_ptr<engine::Texture>) { ++calls; }, [&] { ++before; });
    step(4);
    EXPECT_EQ(before, 1) << dropRoot;
    EXPECT_EQ(calls, 0) << dropRoot;
    EXPECT_FALSE(fs::exists(file)) << dropRoot;
  }
  EXPECT_TRUE(takeCalls().empty());
}

TEST_F(ScreenShotTest, OffAndroidTheFileIsNotScannedAndCleanDeletesIt) {
  engine::Application::setPlatform(engine::RuntimePlatform::LinuxPlayer);
  const std::string file = (dir_ / "desk.png").string();
  int calls = 0;
  shot_->CaptureScreen2(engine::Rect(0, 0, 8, 8), file, [&](std::string, std::shared_ptr<engine::Texture>) { ++calls; },
                        nullptr);
  step(2);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(isPng(file));
  EXPECT_TRUE(takeCalls().empty());
  ScreenShot::CleanScreenShotFile(file);
  EXPECT_FALSE(fs::exists(file));
  ScreenShot::CleanScreenShotFile(file);  // already gone: nothing happens
}

}  // namespace
}  // namespace orvel::platform_test
