#pragma once
// Layout adaptation: panels scaled for the screen's aspect, and a text bubble that fits its text.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class UIAdaption : public engine::Behaviour {
 public:
  enum class AdapteType : int32_t { Width = 0, LoginScale = 1, WidthOrHeight = 2, role_bg = 3 };

  static inline engine::Vector2 defaultScreenSize{1920, 1080};
  static inline engine::Vector2 iosExScreenSize{2160, 1080};

  AdapteType type = AdapteType::Width;
  float scaleWeight = 1;
  bool autoStretch = true;  // kept for the content; the adaptation does not read it

  // Sizes and scales the own rect for the screen against the UI root's reference resolution.
  void Adapte();
  void start() override;
};

// A text bubble: the label takes the width its text wants (within bounds) and the background
// follows the label.
class PopVerticalAdaptive : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text1;
  engine::Ref<engine::Image> bg;
  int32_t textMaxWidth = 0;
  int32_t textMinWidth = 0;
  engine::Vector2 offset;
  engine::Vector2 bgOffset;

  // Shows `text`, sizes the label and the background, and returns the background's size.
  engine::Vector2 SetText(const std::string& text);
};
