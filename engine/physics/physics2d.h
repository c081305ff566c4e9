#pragma once
// 2D trigger contacts on Box2D. Colliders follow their transforms (x, y, rotation about z,
// scale); every fixed step the contacts between colliders of which at least one is a trigger
// are reported to the behaviours on both objects as enter, stay and exit.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

class Collider2D;

// Behaviours that want trigger contacts implement this.
class TriggerListener2D {
 public:
  virtual ~TriggerListener2D() = default;
  virtual void onTriggerEnter2D(Collider2D* other) {}
  virtual void onTriggerStay2D(Collider2D* other) {}
  virtual void onTriggerExit2D(Collider2D* other) {}
};

class Collider2D : public Behaviour {
 public:
  ~Collider2D() override;
  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool v);
  const Vector2& offset() const { return offset_; }
  void setOffset(const Vector2& v);
  // Whether the world point lies inside the collider as it is placed now.
  bool OverlapPoint(const Vector2& point) const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // Internal: the shape in the collider's local space (offset applied, unscaled).
  enum class Kind { Box, Circle, Polygon };
  virtual Kind kind() const = 0;
  void shapeChanged();

 protected:
  bool isTrigger_ = false;
  Vector2 offset_{0, 0};
};

class BoxCollider2D : public Collider2D {
 public:
  const Vector2& size() const { return size_; }
  void setSize(const Vector2& v);
  Kind kind() const override { return Kind::Box; }

 private:
  Vector2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  void setRadius(float r);
  Kind kind() const override { return Kind::Circle; }

 private:
  float radius_ = 0.5f;
};

class PolygonCollider2D : public Collider2D {
 public:
  const std::vector<Vector2>& points() const { return points_; }
  void setPoints(std::vector<Vector2> points);
  Kind kind() const override { return Kind::Polygon; }

 private:
  std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

namespace Physics2D {
// Runs a contact pass now (the fixed step does this on its own).
void Simulate();
// Colliders whose shape contains the world point, in no particular order.
std::vector<Collider2D*> OverlapPointAll(const Vector2& point);
}  // namespace Physics2D

}  // namespace engine
