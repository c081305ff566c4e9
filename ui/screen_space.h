#pragma once
// Conversions between world, screen and UI rect space, through a camera or, without one, for
// overlay UI (whose world space is screen pixels).
#include "engine/math/vector.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace orvel::ScreenSpace {

// Pixels from the screen's lower left, z the distance in front of the camera; without a camera,
// the world point itself.
engine::Vector3 WorldToScreenPoint(const engine::Camera* camera, const engine::Vector3& world);

// Where the ray through screen point `screen` meets the plane of `rect`, in the rect's local
// space. False (and `local` untouched) when the ray runs along the plane.
bool ScreenPointToLocalPointInRectangle(const engine::RectTransform* rect, const engine::Vector2& screen,
                                        const engine::Camera* camera, engine::Vector2& local);

}  // namespace orvel::ScreenSpace
