// The five colour fades on their screen overlay, drawn by the GL renderer and read back, and the
// frame capture that writes numbered screen images.
#include <filesystem>

#include "cutscene/runtime/stock_fades.h"
#include "engine/core/application.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/graphics.h"
#include "engine/render/texture_codec.h"
#include "stock_fixture.h"
#include "tests/support/test_dir.h"

namespace cutscene_test {
namespace {

using engine::Color;

constexpr int kW = 16;
constexpr int kH = 8;

class FadeTest : public StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    engine::Application::setScreenSize(kW, kH);
    makeCutscene(10);
  }
  template <class T>
  T* fade(float firetime, float duration) {
    return addItem<T>(globalTrack_, "fade", firetime, duration);
  }
  static void expectColor(const Color& got, const Color& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-5) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5) << what;
    EXPECT_NEAR(got.a, want.a, 1e-5) << what;
  }
  // The screen's centre pixel after one rendered frame.
  engine::Color32 screenPixel() {
    world_->step(0.1f);
    auto shot = engine::Graphics::readPixels(nullptr);
    return shot ? engine::Color32(shot->GetPixel(kW / 2, kH / 2)) : engine::Color32();
  }
};

TEST_F(FadeTest, TheOverlayIsMadeOnWakeDisabledClearAndCoveringTheScreen) {
  auto* f = fade<FadeToBlack>(0, 1);
  ScreenOverlay* overlay = f->Overlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->enabled());
  EXPECT_EQ(overlay->color, Color::clear());
  ASSERT_NE(overlay->texture, nullptr);
  EXPECT_EQ(overlay->texture->width(), 1);
  EXPECT_EQ(f->transform()->localScale(), engine::Vector3(100, 100, 100));
  EXPECT_EQ(overlay->pixelInset.width, kW);
  EXPECT_EQ(overlay->pixelInset.height, kH);
}

TEST_F(FadeTest, EachFadeBlendsFromItsFromColourToItsToColourByItsCurve) {
  struct Case {
    const char* name;
    ColorTransition* item;
    Color from, to;
  };
  const Color black(0, 0, 0, 1), white(1, 1, 1, 1), clear = Color::clear();
  std::vector<Case> cases = {
      {"ColorTransition", fade<ColorTransition>(1, 2), black, clear},
      {"FadeFromBlack", fade<FadeFromBlack>(1, 2), black, clear},
      {"FadeFromWhite", fade<FadeFromWhite>(1, 2), white, clear},
      {"FadeToBlack", fade<FadeToBlack>(1, 2), clear, black},
      {"FadeToWhite", fade<FadeToWhite>(1, 2), clear, white},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColorTransition* f = c.item;
    ScreenOverlay* o = f->Overlay();
    expectColor(f->From, c.from, "default From");
    expectColor(f->To, c.to, "default To");
    f->Trigger();
    EXPECT_TRUE(o->enabled());
    expectColor(o->color, c.from, "on trigger");
    f->UpdateTime(0.5f, 0.5f);
    expectColor(o->color, Color::Lerp(c.from, c.to, 0.25f), "a quarter in");
    f->UpdateTime(1.0f, 0.5f);
    expectColor(o->color, Color::Lerp(c.from, c.to, 0.5f), "half way");
    f->End();
    EXPECT_FALSE(o->enabled());
    f->ReverseEnd();
    EXPECT_TRUE(o->enabled());
    expectColor(o->color, c.to, "re-entered from the end");
    f->ReverseTrigger();
    EXPECT_FALSE(o->enabled());
    f->SetTime(1.5f, 0);
    EXPECT_TRUE(o->enabled());
    expectColor(o->color, Color::Lerp(c.from, c.to, 0.75f), "jump inside");
    f->SetTime(2.5f, 0);
    EXPECT_FALSE(o->enabled()) << "jump past the end";
    f->SetTime(1.0f, 0);
    f->Stop();
    EXPECT_FALSE(o->enabled());
  }
  // A zero-length fade jumped onto shows its end colour.
  auto* instant = fade<FadeToBlack>(0, 0);
  instant->SetTime(0, 0);
  expectColor(instant->Overlay()->color, Color(0, 0, 0, 1), "zero length");
  // A curve other than the line: an ease that holds until the end.
  auto* held = fade<FadeToWhite>(0, 2);
  held->Curver = engine::AnimationCurve::Linear(0, 0, 1, 0);
  held->Trigger();
  held->UpdateTime(1.5f, 0.1f);
  expectColor(held->Overlay()->color, Color::clear(), "held by the curve");
}

TEST_F(FadeTest, TheRendererDrawsTheOverlayOverTheCameras) {
  ASSERT_TRUE(engine::GlContext::available()) << engine::GlContext::error();
  engine::SceneObject* cam = world_->createObject("camera");
  auto* camera = cam->addComponent<engine::Camera>();
  camera->setClearFlags(engine::CameraClearFlags::SolidColor);
  camera->setBackgroundColor(Color(0, 0, 1, 1));
  cam->transform()->setPosition({0, 0, -10});
  engine::Graphics::ensureRenderStep(*world_);
  auto* f = fade<FadeToWhite>(1, 2);
  cutscene_->setDuration(10);
  run(globalTrack_, {0.5f});
  engine::Color32 p = screenPixel();
  EXPECT_EQ(p.b, 255) << "the camera's blue, no overlay yet";
  EXPECT_EQ(p.r, 0);
  run(globalTrack_, {1, 2});
  p = screenPixel();
  // Half way from clear to white is grey at alpha 0.5, blended over blue.
  EXPECT_NEAR(p.r, 64, 1);
  EXPECT_NEAR(p.g, 64, 1);
  EXPECT_NEAR(p.b, 191, 1);
  run(globalTrack_, {3});
  p = screenPixel();
  EXPECT_EQ(p.r, 0) << "ended: the overlay is off";
  f->ReverseEnd();
  p = screenPixel();
  EXPECT_EQ(p.r, 255) << "re-entered at its end: opaque white";
  EXPECT_EQ(p.b, 255);
}

TEST_F(FadeTest, ScreenshotCaptureFixesTheFrameTimeAndWritesNumberedShots) {
  ASSERT_TRUE(engine::GlContext::available()) << engine::GlContext::error();
  // The folder is relative to the working directory.
  const auto dir = orvel::testing::freshTestDir("stock_capture");
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  struct Back {
    std::filesystem::path to;
    ~Back() { std::filesystem::current_path(to); }
  } back{cwd};
  engine::SceneObject* holder = world_->createObject("capture");
  auto* capture = holder->addComponent<ScreenshotCapture>();
  EXPECT_EQ(capture->Folder, "CaptureOutput");
  EXPECT_EQ(capture->FrameRate, 24);
  capture->Folder = "takes/shots";
  capture->FrameRate = 10;
  auto* f = fade<FadeToWhite>(0, 1);
  f->ReverseEnd();  // the screen is white while it records
  world_->step(0.5f);  // starts it: the frame rate holds from the next frame on
  const float t0 = world_->clock().time;
  for (int i = 0; i < 3; ++i) world_->step(0.5f);
  EXPECT_NEAR(world_->clock().time - t0, 0.3f, 1e-5) << "every frame is 1 / FrameRate long";
  EXPECT_EQ(capture->ShotPath(7), capture->Folder + "/shot 0007.png");
  const int last = world_->frameCount();
  for (int frame = last - 2; frame <= last; ++frame) {
    const std::filesystem::path file = capture->ShotPath(frame);
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    std::string error;
    auto image = engine::loadImageFile(file, &error);
    ASSERT_NE(image, nullptr) << error;
    EXPECT_EQ(image->width(), kW);
    EXPECT_EQ(engine::Color32(image->GetPixel(3, 3)).r, 255) << "the frame's screen";
  }
  EXPECT_FALSE(std::filesystem::exists(capture->ShotPath(last + 1)));
  EXPECT_TRUE(std::filesystem::exists(dir / "takes" / "shots"));
  world_->clock().captureFramerate = 0;
}

TEST_F(FadeTest, ScreenshotCaptureWritesNothingOutsideTheWorkingDirectory) {
  const auto dir = orvel::testing::freshTestDir("stock_capture_outside");
  const auto cwd = std::filesystem::current_path();
  std::filesystem::create_directories(dir / "work");
  std::filesystem::current_path(dir / "work");
  struct Back {
    std::filesystem::path to;
    ~Back() { std::filesystem::current_path(to); }
  } back{cwd};
  for (const std::string& folder : std::vector<std::string>{"../escaped", (dir / "absolute").string(), "a/../../escaped2", ""}) {
    SCOPED_TRACE(folder);
    auto* capture = world_->createObject("capture")->addComponent<ScreenshotCapture>();
    capture->Folder = folder;
    world_->step(0.1f);
    world_->step(0.1f);
    EXPECT_EQ(linesContaining(engine::LogLevel::Error, "must be a relative path below the working directory"), 1);
    world_->destroyImmediate(capture->sceneObject());
    log_.clear();
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "escaped"));
  EXPECT_FALSE(std::filesystem::exists(dir / "absolute"));
  EXPECT_FALSE(std::filesystem::exists(dir / "escaped2"));
  auto* inside = world_->createObject("capture")->addComponent<ScreenshotCapture>();
  inside->Folder = "a/../kept";
  world_->step(0.1f);
  EXPECT_TRUE(std::filesystem::exists(dir / "work" / "kept"));
  world_->clock().captureFramerate = 0;
}

}  // namespace
}  // namespace cutscene_test
