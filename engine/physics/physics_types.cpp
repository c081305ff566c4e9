#include "engine/physics/physics_types.h"

#include "engine/meta/builder.h"
#include "engine/physics/physics2d.h"

namespace engine {

namespace {
struct Physics2DApi {};
}  // namespace

void registerPhysicsTypes(meta::Registry& r) {
  using meta::arg;
  using meta::ClassBuilder;
  if (r.find("engine.Collider2D")) return;
  ClassBuilder<Collider2D, Behaviour>(r, "engine.Collider2D")
      .property("isTrigger", &Collider2D::isTrigger, &Collider2D::setIsTrigger)
      .property("offset", &Collider2D::offset, &Collider2D::setOffset)
      .method("OverlapPoint", &Collider2D::OverlapPoint, {arg("point")});
  ClassBuilder<BoxCollider2D, Collider2D>(r, "engine.BoxCollider2D")
      .property("size", &BoxCollider2D::size, &BoxCollider2D::setSize)
      .component();
  ClassBuilder<CircleCollider2D, Collider2D>(r, "engine.CircleCollider2D")
      .property("radius", &CircleCollider2D::radius, &CircleCollider2D::setRadius)
      .component();
  ClassBuilder<PolygonCollider2D, Collider2D>(r, "engine.PolygonCollider2D")
      .property("points", &PolygonCollider2D::points, &PolygonCollider2D::setPoints)
      .component();
  ClassBuilder<Physics2DApi>(r, "engine.Physics2D")
      .staticMethod("Simulate", &Physics2D::Simulate)
      .staticMethod("OverlapPointAll", &Physics2D::OverlapPointAll, {arg("point")});
}

}  // namespace engine
