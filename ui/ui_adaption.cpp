#include "ui/ui_adaption.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/text_metrics.h"

using engine::Vector2;
using engine::Vector3;

namespace {
// Two decimals, cut rather than rounded: 2400 / 1080 counts as 2.22.
float hundredths(float v) { return std::floor(v * 100) / 100; }
}  // namespace

void UIAdaption::Adapte() {
  auto* rect = dynamic_cast<engine::RectTransform*>(transform());
  if (!rect) return;
  engine::SceneObject* root = engine::SceneObject::FindWithTag("UIRoot");
  if (!root) return;
  auto* scaler = root->getComponent<engine::CanvasScaler>();
  if (!scaler) return;

  const float w = static_cast<float>(engine::Application::screenWidth());
  const float h = static_cast<float>(engine::Application::screenHeight());
  const float rx = scaler->referenceResolution.x;
  const float ry = scaler->referenceResolution.y;
  const float g = hundredths(w / h);
  const float baseWidth = g >= 2.00f ? 2160.0f : 1920.0f;
  const float k = rx / baseWidth * scaleWeight;
  const float s = k < 1 ? scaleWeight : k;
  const float r = hundredths(rx / ry);

  Vector2 size(rx, ry);
  Vector3 scale = Vector3::one();
  switch (type) {
    case AdapteType::Width:
      break;
    case AdapteType::LoginScale:
      if (r > 1.77f) size = Vector2(1920 * 1.2f, 1080 * 1.2f);
      break;
    case AdapteType::WidthOrHeight:
      scale = Vector3(s, s, 1);
      if (r > g) {
        size = Vector2(w, h);
        scale = Vector3(1920 / w, 1920 / w, 1);
      }
      break;
    case AdapteType::role_bg:
      scale = Vector3(1, rx / 1920, 1);
      break;
  }
  rect->setSizeDelta(size);
  rect->setLocalScale(scale);
}

void UIAdaption::start() { Adapte(); }

namespace {
// The label's preferred sizes for what it shows: the widest line unwrapped, and the height of
// its lines wrapped at its current width.
float preferredWidth(const engine::Text& label) { return orvel::text::preferredWidth(label, label.text()); }
float preferredHeight(const engine::Text& label) {
  return orvel::text::preferredHeight(label, label.text(), label.rectTransform()->rect().width);
}
}  // namespace

Vector2 PopVerticalAdaptive::SetText(const std::string& text) {
  if (!text1) return Vector2::zero();
  engine::Text* label = text1.get();
  engine::RectTransform* rect = label->rectTransform();
  label->setText(text);
  float h = preferredHeight(*label);
  const float wd = preferredWidth(*label);
  float width = 0;
  float height = 0;
  if (textMaxWidth == 0) {
    width = rect->rect().width;
    height = h;
  } else {
    width = std::max(std::min(wd, static_cast<float>(textMaxWidth)), static_cast<float>(textMinWidth));
    // One line's height, measured on the first character alone; the bubble then shows its
    // whole text again.
    size_t first = 1;
    if (!text.empty()) {
      const unsigned char c = static_cast<unsigned char>(text[0]);
      first = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    }
    label->setText(text.substr(0, std::min(first, text.size())));
    h = preferredHeight(*label);
    label->setText(text);
    height = h * std::floor(width / static_cast<float>(textMaxWidth) + 1);
  }
  rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
  rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
  if (bg) {
    engine::RectTransform* bgRect = bg->rectTransform();
    const float sx = bgRect->localScale().x;
    const Vector2 size = sx != 0 ? (Vector2(width, height) + offset) / sx : Vector2(width, height) + offset;
    bgRect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, size.x);
    bgRect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, size.y);
    bgOffset = size;
  }
  return bgOffset;
}
