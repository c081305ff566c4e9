#include "ui/text_widgets.h"

#include <cmath>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"

namespace orvel {

using engine::RectTransform;
using engine::Vector2;

namespace {
RectTransform* rectOf(const engine::Component* c) {
  return c && c->sceneObject() ? dynamic_cast<RectTransform*>(c->sceneObject()->transform()) : nullptr;
}
void setX(RectTransform* rt, float x) {
  if (rt) rt->setAnchoredPosition({x, rt->anchoredPosition().y});
}
}  // namespace

// ---- TextScroller ----

engine::Vector2 TextScroller::maskSize() const {
  RectTransform* rt = nullptr;
  if (auto* m = sceneObject()->getComponent<engine::RectMask2D>()) rt = m->rectTransform();
  else if (auto* m2 = sceneObject()->getComponent<engine::Mask>()) rt = m2->rectTransform();
  else rt = rectOf(this);
  return rt ? rt->rect().size() : Vector2::zero();
}

float TextScroller::maskWidth() const { return maskSize().x; }

float TextScroller::measure(const std::string& s) const {
  engine::Text* t1 = text1.get();
  return t1 ? text::measure(*t1, s, true) : 0;
}

void TextScroller::setText(const std::string& s, int lines, bool fillMask) {
  engine::Text* t1 = text1.get();
  engine::Text* t2 = text2.get();
  if (!t1 || !t2) return;
  RectTransform* r1 = rectOf(t1);
  RectTransform* r2 = rectOf(t2);
  setX(r1, 0);
  setX(r2, 0);
  t1->setText(s);
  const float measured = measure(s);
  float limit = maskWidth();
  if (lines > 0) {
    lines = static_cast<int>(measured) / 180 + 1;
    textLength = static_cast<int>(measured / static_cast<float>(lines));
    limit /= static_cast<float>(lines);
  } else {
    textLength = static_cast<int>(measured);
  }
  if (r1) r1->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, static_cast<float>(textLength));
  if (limit < static_cast<float>(textLength)) {
    if (r1 && r2) {
      r2->setAnchoredPosition(r1->anchoredPosition() + Vector2{static_cast<float>(textLength) + deltaLength, 0});
      r2->setSizeDelta(r1->sizeDelta());
    }
    t2->setText(s);
    needScroll = true;
  } else {
    t2->setText("");
    needScroll = false;
    if (fillMask && r1) {
      const Vector2 m = maskSize();
      r1->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, m.x);
      r1->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, m.y);
    }
  }
}

void TextScroller::SetText(const std::string& s) { setText(s, 0, false); }
void TextScroller::SetTextLine(const std::string& s) { setText(s, 1, false); }

void TextScroller::update() {
  if (!needScroll) return;
  RectTransform* r1 = rectOf(text1.get());
  RectTransform* r2 = rectOf(text2.get());
  if (!r1 || !r2) return;
  // The two copies chase each other: one that has left the box goes behind the other.
  for (auto [self, other] : {std::pair{r1, r2}, std::pair{r2, r1}}) {
    Vector2 p = self->anchoredPosition();
    p.x -= scrollSpeed;
    if (p.x < -self->rect().width) {
      const Vector2 o = other->anchoredPosition();
      p = {o.x + static_cast<float>(textLength) + deltaLength, o.y};
    }
    self->setAnchoredPosition(p);
  }
}

// ---- TextHorizonScroller ----

float TextHorizonScroller::measure(const std::string& s) const {
  engine::Text* t1 = text1.get();
  if (!t1) return 0;
  return isRich ? text::preferredWidth(*t1, s) : text::measure(*t1, s, true);
}

void TextHorizonScroller::SetText(const std::string& s) { setText(s, 0, true); }

// ---- TextLength ----

engine::Text* TextLength::label() const { return sceneObject()->getComponent<engine::Text>(); }

int TextLength::CalculateLengthOfText() {
  engine::Text* l = label();
  return l ? static_cast<int>(text::measure(*l, l->text(), false)) : 0;
}

float TextLength::CalculateTextEndX() {
  engine::Text* l = label();
  RectTransform* rt = rectOf(l);
  if (!l || !rt) return 0;
  return rt->anchoredPosition().x - rt->rect().width / 2 + text::measure(*l, l->text(), false);
}

// ---- BeyondBoxEllipsis ----

void BeyondBoxEllipsis::SetTextWithEllipsis(const std::string& value) {
  engine::Text* l = sceneObject()->getComponent<engine::Text>();
  RectTransform* rt = rectOf(l);
  if (!l || !rt) return;
  const size_t visible = text::visibleCharacters(*l, value, rt->rect().size());
  const std::u32string chars = text::decode(value);
  const size_t total = text::parseRich(*l, value, l->supportRichText()).size();
  if (visible < total) {
    l->setText(text::encode(std::u32string_view(chars).substr(0, std::min(visible, chars.size()))) + "...");
  } else {
    l->setText(value);
  }
}

// ---- FontJump ----

void FontJump::show(float v) {
  value_ = v;
  engine::Text* t = text.get();
  if (!t) return;
  const long n = static_cast<long>(std::floor(v));
  t->setText((type == 1 ? "+" : "") + std::to_string(n));
}

void FontJump::run(float from, float to) {
  if (tween_) tween_->Kill();
  value_ = from;
  show(from);
  engine::Ref<FontJump> self(this);
  tween_ = engine::Tweens::To([self] { return self.get() ? self.get()->value_ : 0.0f; },
                              [self](float v) {
                                if (FontJump* j = self.get()) j->show(v);
                              },
                              to, 2.0f);
  tween_->SetTarget(this);
}

void FontJump::onDestroy() {
  if (tween_) tween_->Kill();
}

// ---- FontResMgr ----

float FontResMgr::GetWidth(engine::Text* label, const std::string& str) {
  return label ? text::measure(*label, str, true) : 0;
}

float FontResMgr::GetWidth(RichText* label, const std::string& str) {
  return label ? text::preferredWidth(*label, str) : 0;
}

float FontResMgr::GetHeight(engine::Text* label, const std::string& str, float maxWidth) {
  if (!label) return -1;
  const int size = text::sizeOf(*label);
  const engine::FontStyle style = label->fontStyle();
  float w = 0, h = -1;
  for (char32_t c : text::decode(str)) {
    const float a = text::advance(*label, c, size, style);
    w += a;
    if (h < 0) h = text::glyphHeight(*label, c, size, style);
    if (w > maxWidth) {
      // It starts the next line.
      h += text::glyphHeight(*label, c, size, style);
      w = a;
    }
  }
  return h;
}

float FontResMgr::GetHeight(RichText* label, const std::string& str, float maxWidth) {
  return label ? text::preferredHeight(*label, str, maxWidth) : -1;
}

size_t FontResMgr::prefixLength(engine::Text* label, const std::u32string& str, float maxWidth) {
  if (!label) return 0;
  const int size = text::sizeOf(*label);
  float s = 0;
  for (size_t i = 0; i < str.size(); ++i) {
    const float a = text::advance(*label, str[i], size);
    if (s + a > maxWidth) {
      // The overflowing character stays when it overflows by no more than the room it had.
      return (s + a - maxWidth) <= (maxWidth - s) ? i + 1 : i;
    }
    s += a;
  }
  return str.size();
}

std::string FontResMgr::GetSubStringIndex(engine::Text* label, const std::string& str, float maxWidth) {
  const std::u32string chars = text::decode(str);
  return text::encode(std::u32string_view(chars).substr(0, prefixLength(label, chars, maxWidth)));
}

std::string FontResMgr::GetSubString(engine::Text* label, const std::string& str, float maxWidth) {
  const std::u32string chars = text::decode(str);
  return text::encode(std::u32string_view(chars).substr(prefixLength(label, chars, maxWidth)));
}

// ---- TextSpacing ----

void TextSpacing::ModifyMesh(std::vector<text::TextVertex>& vertices) const {
  if (!isActiveAndEnabled()) return;
  for (size_t i = 0; i < vertices.size(); ++i) {
    const auto quad = static_cast<float>(i / 6);
    vertices[i].position.x += quad * _textSpacing;
  }
}

void TextSpacing::ModifyMesh(engine::UIMesh& mesh) {
  if (!isActiveAndEnabled()) return;
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    mesh.vertices[i].position.x += static_cast<float>(i / 4) * _textSpacing;
  }
}

// ---- NonBreakingSpaceTextComponent ----

std::string NonBreakingSpaceTextComponent::no_breaking_space = "\u00A0";

void NonBreakingSpaceTextComponent::SetMyText() {
  mytext = sceneObject()->getComponent<engine::Text>();
  engine::Text* t = mytext.get();
  if (!t || t->text().find(' ') == std::string::npos) return;
  std::string s = t->text();
  std::string out;
  for (char c : s) {
    if (c == ' ') out += no_breaking_space;
    else out.push_back(c);
  }
  t->setText(out);
}

// ---- SpanHelp ----

void SpanHelp::update() {
  if (!span.get()) {
    for (engine::Transform* child : transform()->children()) {
      if (!child->sceneObject()->activeSelf()) continue;
      // The first active child's graphic; without one, try again next frame.
      span = child->sceneObject()->getComponent<engine::Graphic>();
      break;
    }
  }
  engine::Graphic* g = span.get();
  if (g && g->color() != color) g->setColor(color);
}

}  // namespace orvel
