#include "ui/screen_space.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace orvel::ScreenSpace {

using engine::Vector2;
using engine::Vector3;

Vector3 WorldToScreenPoint(const engine::Camera* camera, const Vector3& world) {
  return camera ? camera->WorldToScreenPoint(world) : world;
}

bool ScreenPointToLocalPointInRectangle(const engine::RectTransform* rect, const Vector2& screen,
                                        const engine::Camera* camera, Vector2& local) {
  if (!rect) return false;
  Vector3 origin(screen.x, screen.y, 0);
  Vector3 dir(0, 0, 1);
  if (camera) {
    if (camera->orthographic()) {
      origin = camera->ScreenToWorldPoint(Vector3(screen.x, screen.y, 0));
      dir = camera->transform()->forward();
    } else {
      origin = camera->transform()->position();
      dir = camera->ScreenToWorldPoint(Vector3(screen.x, screen.y, 1)) - origin;
    }
  }
  const Vector3 normal = rect->forward();
  const float denom = Vector3::Dot(dir, normal);
  if (std::fabs(denom) < 1e-8f) return false;
  const float t = Vector3::Dot(rect->position() - origin, normal) / denom;
  const Vector3 hit = origin + dir * t;
  const Vector3 p = rect->InverseTransformPoint(hit);
  local = Vector2(p.x, p.y);
  return true;
}

}  // namespace orvel::ScreenSpace
