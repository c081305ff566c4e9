#include "ui/ui_adaption.h"

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"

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
