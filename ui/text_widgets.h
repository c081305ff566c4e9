#pragma once
// Helpers for UI text: marquee scrollers for text wider than its masked box, width and end
// measurement of a label, truncation with an ellipsis, a counting-number animation, measuring
// and cutting strings against a label's font, letter spacing, no-wrap spaces and a colour keeper.
// Widths are UI units from the font's glyph advances at the label's size (and style, where said).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_mesh.h"
#include "ui/text_metrics.h"

namespace orvel {

// A label measured with its rich-text markup (FontResMgr's rich variants take it).
class RichText : public engine::Text {};

class TextScroller : public engine::Behaviour {
 public:
  float deltaLength = 200;
  float scrollSpeed = 1;
  engine::Ref<engine::Text> text1, text2;
  bool needScroll = false;
  int textLength = 0;

  void SetText(const std::string& text);
  void SetTextLine(const std::string& text);
  void update() override;

 protected:
  // The width of the mask on this object (its own rect's width when it has none).
  float maskWidth() const;
  engine::Vector2 maskSize() const;
  virtual float measure(const std::string& text) const;
  void setText(const std::string& text, int lines, bool fillMask);
};

class TextHorizonScroller : public TextScroller {
 public:
  TextHorizonScroller() { deltaLength = 100; }
  bool isRich = false;
  void SetText(const std::string& text);

 protected:
  float measure(const std::string& text) const override;
};

class TextLength : public engine::Behaviour {
 public:
  int CalculateLengthOfText();
  float CalculateTextEndX();

 private:
  engine::Text* label() const;
};

class BeyondBoxEllipsis : public engine::Behaviour {
 public:
  void SetTextWithEllipsis(const std::string& value);
};

class FontJump : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;
  int type = 0;
  void Anim(int num) { run(0, static_cast<float>(num)); }
  void IncreaseAnim(int currValue, int targetValue) { run(static_cast<float>(currValue), static_cast<float>(targetValue)); }
  void onDestroy() override;

 private:
  void run(float from, float to);
  void show(float v);
  float value_ = 0;
  std::shared_ptr<engine::Tween> tween_;
};

class FontResMgr {
 public:
  static float GetWidth(engine::Text* label, const std::string& str);
  static float GetWidth(RichText* label, const std::string& str);
  static float GetHeight(engine::Text* label, const std::string& str, float maxWidth);
  static float GetHeight(RichText* label, const std::string& str, float maxWidth);
  static std::string GetSubStringIndex(engine::Text* label, const std::string& str, float maxWidth);
  static std::string GetSubString(engine::Text* label, const std::string& str, float maxWidth);

 private:
  static size_t prefixLength(engine::Text* label, const std::u32string& str, float maxWidth);
};

// Moves every character quad of the label's mesh right by its index × _textSpacing.
class TextSpacing : public engine::Behaviour, public engine::IMeshModifier {
 public:
  float _textSpacing = 0;
  // `vertices` is a triangle list, six vertices per character quad in text order.
  void ModifyMesh(std::vector<text::TextVertex>& vertices) const;
  // A label's mesh of four vertices per character quad.
  void ModifyMesh(engine::UIMesh& mesh) override;
};

class NonBreakingSpaceTextComponent : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> mytext;
  static std::string no_breaking_space;
  void SetMyText();
};

// Keeps a UI skeletal graphic's colour.
class SpanHelp : public engine::Behaviour {
 public:
  engine::Ref<engine::Graphic> span;
  engine::Color color = engine::Color::white();
  void update() override;
};

}  // namespace orvel
