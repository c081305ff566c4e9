#pragma once
namespace engine::meta {
class Registry;
}

namespace engine {
// engine.Collider2D, engine.BoxCollider2D, engine.CircleCollider2D, engine.PolygonCollider2D,
// engine.Physics2D and engine.Input for scripts and content files.
void registerPhysicsTypes(meta::Registry& registry);
}  // namespace engine
