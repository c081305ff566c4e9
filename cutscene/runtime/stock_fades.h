#pragma once
// Full-screen colour fades drawn as a screen overlay, and the frame capture that records a
// cutscene as numbered screen images.
#include <memory>
#include <string>

#include "cutscene/runtime/timeline.h"
#include "engine/anim/curve.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace VOvuvevuz {

// A textured, tinted rectangle of the screen (pixels from the lower left), drawn over the
// cameras and the UI while it is enabled: the overlay the colour fades draw with.
class ScreenOverlay : public engine::Behaviour {
 public:
  static constexpr int kOverlayOrder = 1000;  // above the UI's pass

  engine::Color color = engine::Color::clear();
  std::shared_ptr<engine::Texture2D> texture;
  engine::Rect pixelInset;

  void CoverScreen();
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void draw();
  int pass_ = -1;
  std::shared_ptr<engine::Material> material_;
};

class ColorTransition : public VOvuvevuzGlobalAction {
 public:
  engine::AnimationCurve Curver = engine::AnimationCurve::Linear(0, 0, 1, 1);
  engine::Color From = engine::Color(0, 0, 0, 1);
  engine::Color To = engine::Color::clear();

  // Adds the overlay (disabled, clear) when the object has none.
  void awake() override;
  void Trigger() override;
  void UpdateTime(float time, float deltaTime) override;
  void End() override;
  void Stop() override;
  void ReverseTrigger() override { End(); }
  void ReverseEnd() override;
  void SetTime(float time, float deltaTime) override;

  ScreenOverlay* Overlay() const;

 private:
  void show(const engine::Color& c);
};

class FadeFromBlack : public ColorTransition {
 public:
  FadeFromBlack() { From = engine::Color(0, 0, 0, 1); To = engine::Color::clear(); }
};
class FadeFromWhite : public ColorTransition {
 public:
  FadeFromWhite() { From = engine::Color(1, 1, 1, 1); To = engine::Color::clear(); }
};
class FadeToBlack : public ColorTransition {
 public:
  FadeToBlack() { From = engine::Color::clear(); To = engine::Color(0, 0, 0, 1); }
};
class FadeToWhite : public ColorTransition {
 public:
  FadeToWhite() { From = engine::Color::clear(); To = engine::Color(1, 1, 1, 1); }
};

// Fixes game time to 1 / FrameRate per frame and writes every frame's screen as
// "<Folder>/shot NNNN.png", numbered by the engine's frame count.
class ScreenshotCapture : public engine::Behaviour {
 public:
  std::string Folder = "CaptureOutput";
  int FrameRate = 24;

  void start() override;
  // The file of the frame numbered `frame`.
  std::string ShotPath(int frame) const;

 private:
  engine::Routine capture();
};

}  // namespace VOvuvevuz
