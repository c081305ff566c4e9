#include "engine/physics/physics2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

struct Body {
  Collider2D* collider = nullptr;
  b2Body* body = nullptr;
  Vector2 scale{0, 0};
  bool dirty = true;
};

// One per world: the Box2D world, the colliders' bodies and the contacts of the last pass.
struct WorldPhysics {
  World* world = nullptr;
  b2World b2{b2Vec2(0, 0)};
  std::vector<Body> bodies;
  struct PairOrder {
    bool operator()(const std::pair<Collider2D*, Collider2D*>& x, const std::pair<Collider2D*, Collider2D*>& y) const {
      auto key = [](const std::pair<Collider2D*, Collider2D*>& p) {
        return std::make_pair(p.first->creationSequence(), p.second->creationSequence());
      };
      return key(x) < key(y);
    }
  };
  using Pair = std::pair<Collider2D*, Collider2D*>;
  using RefPairs = std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>>;
  // Touching pairs of the last pass, sorted by PairOrder; `now` is the pass in progress. The lists
  // below are reused from pass to pass, so that a steady contact does not allocate.
  std::vector<Pair> touching, now;
  RefPairs removedPairs, enter, stay, exit;
  std::vector<Ref<Component>> targets;
  bool simulating = false;
  int hookId = 0;

  ~WorldPhysics() {
    for (Body& b : bodies) {
      if (b.body) b2.DestroyBody(b.body);
    }
  }
};

std::vector<std::unique_ptr<WorldPhysics>>& allWorlds() {
  static std::vector<std::unique_ptr<WorldPhysics>> worlds;
  return worlds;
}

WorldPhysics* find(const World* world) {
  for (auto& p : allWorlds()) {
    if (p->world == world) return p.get();
  }
  return nullptr;
}

void simulate(WorldPhysics& p);

// The world's token hook outlives nothing: when the world drops its hooks, the state goes too.
struct Token {
  WorldPhysics* state;
  explicit Token(WorldPhysics* s) : state(s) {}
  Token(const Token&) = delete;
  Token& operator=(const Token&) = delete;
  ~Token() {
    auto& worlds = allWorlds();
    worlds.erase(std::remove_if(worlds.begin(), worlds.end(), [this](auto& w) { return w.get() == state; }),
                 worlds.end());
  }
};

WorldPhysics& forWorld(World& world) {
  if (WorldPhysics* p = find(&world)) return *p;
  auto owned = std::make_unique<WorldPhysics>();
  WorldPhysics* p = owned.get();
  p->world = &world;
  allWorlds().push_back(std::move(owned));
  // One pointer in the per-frame hook (no allocation when the world copies it); the token in a
  // hook that never runs ends the state with the world's hooks.
  p->hookId = world.addPhaseHook(FramePhase::FixedStep, [p] { simulate(*p); });
  world.addPhaseHook(static_cast<FramePhase>(std::numeric_limits<int>::max()),
                     [token = std::make_shared<Token>(p)] {});
  return *p;
}

// Pairs in creation order (older collider first), so that runs repeat event for event.
std::pair<Collider2D*, Collider2D*> ordered(Collider2D* a, Collider2D* b) {
  return a->creationSequence() < b->creationSequence() ? std::make_pair(a, b) : std::make_pair(b, a);
}

// Ear clipping for simple polygons; Box2D shapes must be convex.
std::vector<std::array<Vector2, 3>> triangulate(std::vector<Vector2> pts) {
  std::vector<std::array<Vector2, 3>> tris;
  if (pts.size() < 3) return tris;
  double area = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vector2& a = pts[i];
    const Vector2& b = pts[(i + 1) % pts.size()];
    area += double(a.x) * b.y - double(b.x) * a.y;
  }
  if (area < 0) std::reverse(pts.begin(), pts.end());
  auto cross = [](const Vector2& o, const Vector2& a, const Vector2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  auto inside = [&](const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
  };
  while (pts.size() > 3) {
    bool clipped = false;
    for (size_t i = 0; i < pts.size(); ++i) {
      const Vector2& a = pts[(i + pts.size() - 1) % pts.size()];
      const Vector2& b = pts[i];
      const Vector2& c = pts[(i + 1) % pts.size()];
      if (cross(a, b, c) <= 1e-9f) continue;
      bool ear = true;
      for (size_t j = 0; j < pts.size() && ear; ++j) {
        const Vector2& q = pts[j];
        if (&q == &a || &q == &b || &q == &c) continue;
        if (inside(q, a, b, c)) ear = false;
      }
      if (!ear) continue;
      tris.push_back({a, b, c});
      pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // degenerate (self-intersecting or collinear): keep what was found
  }
  if (pts.size() == 3 && cross(pts[0], pts[1], pts[2]) > 1e-9f) tris.push_back({pts[0], pts[1], pts[2]});
  return tris;
}

bool finite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

void rebuildFixtures(Body& b, const Vector2& scale) {
  while (b2Fixture* f = b.body->GetFixtureList()) b.body->DestroyFixture(f);
  b2FixtureDef def;
  def.isSensor = true;  // contacts only: nothing is pushed
  def.density = 0;      // so no mass is worked out either (Box2D asserts on absurd shapes' mass)
  Collider2D* c = b.collider;
  const Vector2 off{c->offset().x * scale.x, c->offset().y * scale.y};
  // Numbers from scripts can be anything: a shape that is not finite has no fixtures, so it
  // touches nothing (Box2D aborts on such shapes).
  switch (c->kind()) {
    case Collider2D::Kind::Box: {
      const auto* box = static_cast<BoxCollider2D*>(c);
      float hx = std::abs(box->size().x * scale.x) / 2, hy = std::abs(box->size().y * scale.y) / 2;
      if (!finite(off) || !std::isfinite(hx) || !std::isfinite(hy)) break;
      if (hx <= b2_linearSlop || hy <= b2_linearSlop) break;
      b2PolygonShape shape;
      shape.SetAsBox(hx, hy, b2Vec2(off.x, off.y), 0);
      def.shape = &shape;
      b.body->CreateFixture(&def);
      break;
    }
    case Collider2D::Kind::Circle: {
      const auto* circle = static_cast<CircleCollider2D*>(c);
      b2CircleShape shape;
      shape.m_radius = circle->radius() * std::max(std::abs(scale.x), std::abs(scale.y));
      shape.m_p.Set(off.x, off.y);
      if (!(shape.m_radius > 0) || !std::isfinite(shape.m_radius) || !finite(off)) break;
      def.shape = &shape;
      b.body->CreateFixture(&def);
      break;
    }
    case Collider2D::Kind::Polygon: {
      std::vector<Vector2> pts;
      for (const Vector2& v : static_cast<PolygonCollider2D*>(c)->points()) {
        pts.push_back({(v.x + c->offset().x) * scale.x, (v.y + c->offset().y) * scale.y});
      }
      if (!std::all_of(pts.begin(), pts.end(), [](const Vector2& v) { return finite(v); })) break;
      for (const auto& t : triangulate(std::move(pts))) {
        b2Vec2 verts[3] = {{t[0].x, t[0].y}, {t[1].x, t[1].y}, {t[2].x, t[2].y}};
        // Box2D welds vertices closer than its slop and then falls back to a unit box: skip slivers.
        float area = b2Cross(verts[1] - verts[0], verts[2] - verts[0]) / 2;
        bool tiny = std::abs(area) < b2_linearSlop * b2_linearSlop;
        for (int i = 0; i < 3 && !tiny; ++i) tiny = b2Distance(verts[i], verts[(i + 1) % 3]) < b2_linearSlop;
        if (tiny) continue;
        b2PolygonShape shape;
        shape.Set(verts, 3);
        def.shape = &shape;
        b.body->CreateFixture(&def);
      }
      break;
    }
  }
  b.scale = scale;
  b.dirty = false;
}

void place(Body& b) {
  Transform* t = b.collider->transform();
  Vector3 pos = t->position();
  Vector3 s = t->lossyScale();
  Vector2 scale{s.x, s.y};
  if (b.dirty || scale.x != b.scale.x || scale.y != b.scale.y) rebuildFixtures(b, scale);
  const float angle = t->eulerAngles().z * kDegToRad;
  // Nowhere (a pose that is not finite) touches nothing: the body leaves the pass until it is back.
  const bool somewhere = std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(angle);
  if (b.body->IsEnabled() != somewhere) b.body->SetEnabled(somewhere);
  if (!somewhere) return;
  b.body->SetTransform(b2Vec2(pos.x, pos.y), angle);
  b.body->SetAwake(true);
}

template <void (TriggerListener2D::*Event)(Collider2D*)>
void notify(std::vector<Ref<Component>>& targets, Collider2D* self, Collider2D* other) {
  if (!self || !other) return;
  SceneObject* object = self->sceneObject();
  if (!object) return;
  // Listeners may add or remove components: call through handles taken first.
  targets.clear();
  for (const auto& c : object->components()) {
    if (dynamic_cast<TriggerListener2D*>(c.get())) targets.emplace_back(c.get());
  }
  Ref<Collider2D> otherRef(other);
  for (auto& ref : targets) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled() || !otherRef) continue;
    (dynamic_cast<TriggerListener2D*>(c)->*Event)(otherRef.get());
  }
}

void simulate(WorldPhysics& p) {
  if (p.simulating) return;  // a listener asked for a pass during this one
  p.simulating = true;
  for (Body& b : p.bodies) place(b);
  float dt = p.world->clock().fixedDeltaTime > 0 ? p.world->clock().fixedDeltaTime : 1.0f / 50;
  p.b2.Step(dt, 1, 1);

  const WorldPhysics::PairOrder order;
  p.now.clear();
  for (b2Contact* contact = p.b2.GetContactList(); contact; contact = contact->GetNext()) {
    if (!contact->IsTouching()) continue;
    auto* a = reinterpret_cast<Collider2D*>(contact->GetFixtureA()->GetBody()->GetUserData().pointer);
    auto* b = reinterpret_cast<Collider2D*>(contact->GetFixtureB()->GetBody()->GetUserData().pointer);
    if (!a || !b || a == b || a->sceneObject() == b->sceneObject()) continue;
    if (!a->isTrigger() && !b->isTrigger()) continue;
    p.now.push_back(ordered(a, b));
  }
  std::sort(p.now.begin(), p.now.end(), order);
  p.now.erase(std::unique(p.now.begin(), p.now.end()), p.now.end());  // several fixtures, one pair
  // Handles first: a listener may destroy colliders while events are delivered.
  p.enter.clear();
  p.stay.clear();
  p.exit.clear();
  for (const auto& pair : p.now) {
    (std::binary_search(p.touching.begin(), p.touching.end(), pair, order) ? p.stay : p.enter)
        .emplace_back(pair.first, pair.second);
  }
  for (const auto& pair : p.touching) {
    if (!std::binary_search(p.now.begin(), p.now.end(), pair, order)) p.exit.emplace_back(pair.first, pair.second);
  }
  for (auto& pair : p.removedPairs) p.exit.push_back(std::move(pair));
  p.removedPairs.clear();
  p.touching.swap(p.now);
  for (auto& [a, b] : p.exit) {
    notify<&TriggerListener2D::onTriggerExit2D>(p.targets, a.get(), b.get());
    notify<&TriggerListener2D::onTriggerExit2D>(p.targets, b.get(), a.get());
  }
  for (auto& [a, b] : p.enter) {
    notify<&TriggerListener2D::onTriggerEnter2D>(p.targets, a.get(), b.get());
    notify<&TriggerListener2D::onTriggerEnter2D>(p.targets, b.get(), a.get());
  }
  for (auto& [a, b] : p.stay) {
    notify<&TriggerListener2D::onTriggerStay2D>(p.targets, a.get(), b.get());
    notify<&TriggerListener2D::onTriggerStay2D>(p.targets, b.get(), a.get());
  }
  p.targets.clear();
  p.simulating = false;
}

void addCollider(Collider2D* c) {
  World* world = World::currentOrNull();
  if (!world) return;
  WorldPhysics& p = forWorld(*world);
  for (const Body& b : p.bodies) {
    if (b.collider == c) return;
  }
  b2BodyDef def;
  def.type = b2_dynamicBody;  // Box2D only reports contacts that involve a dynamic body
  def.gravityScale = 0;
  def.allowSleep = false;
  def.userData.pointer = reinterpret_cast<uintptr_t>(c);
  Body b;
  b.collider = c;
  b.body = p.b2.CreateBody(&def);
  p.bodies.push_back(b);
}

void removeCollider(Collider2D* c) {
  for (auto& owned : allWorlds()) {
    WorldPhysics& p = *owned;
    auto it = std::find_if(p.bodies.begin(), p.bodies.end(), [c](const Body& b) { return b.collider == c; });
    if (it == p.bodies.end()) continue;
    p.b2.DestroyBody(it->body);
    p.bodies.erase(it);
    // Contacts of a removed collider end: the other side hears the exit at the next pass.
    for (const auto& pair : p.touching) {
      if (pair.first == c || pair.second == c) p.removedPairs.emplace_back(pair.first, pair.second);
    }
    std::erase_if(p.touching, [c](const WorldPhysics::Pair& pair) { return pair.first == c || pair.second == c; });
    // A pass in progress must not meet the collider either.
    std::erase_if(p.now, [c](const WorldPhysics::Pair& pair) { return pair.first == c || pair.second == c; });
  }
}

bool pointInPolygon(const std::vector<Vector2>& pts, const Vector2& q) {
  bool in = false;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const Vector2& a = pts[i];
    const Vector2& b = pts[j];
    if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

}  // namespace

Collider2D::~Collider2D() { removeCollider(this); }

void Collider2D::setIsTrigger(bool v) { isTrigger_ = v; }

void Collider2D::setOffset(const Vector2& v) {
  offset_ = v;
  shapeChanged();
}

void Collider2D::shapeChanged() {
  for (auto& p : allWorlds()) {
    for (Body& b : p->bodies) {
      if (b.collider == this) b.dirty = true;
    }
  }
}

void Collider2D::onEnable() { addCollider(this); }
void Collider2D::onDisable() { removeCollider(this); }
void Collider2D::onDestroy() { removeCollider(this); }

bool Collider2D::OverlapPoint(const Vector2& point) const {
  if (!transform()) return false;
  Vector3 local3 = transform()->InverseTransformPoint(Vector3(point.x, point.y, transform()->position().z));
  Vector2 q{local3.x - offset_.x, local3.y - offset_.y};
  switch (kind()) {
    case Kind::Box: {
      const Vector2& s = static_cast<const BoxCollider2D*>(this)->size();
      return std::abs(q.x) <= std::abs(s.x) / 2 && std::abs(q.y) <= std::abs(s.y) / 2;
    }
    case Kind::Circle: {
      float r = static_cast<const CircleCollider2D*>(this)->radius();
      return q.x * q.x + q.y * q.y <= r * r;
    }
    case Kind::Polygon: {
      const auto& pts = static_cast<const PolygonCollider2D*>(this)->points();
      return pts.size() >= 3 && pointInPolygon(pts, q);
    }
  }
  return false;
}

void BoxCollider2D::setSize(const Vector2& v) {
  size_ = v;
  shapeChanged();
}

void CircleCollider2D::setRadius(float r) {
  radius_ = r < 0 ? 0 : r;
  shapeChanged();
}

void PolygonCollider2D::setPoints(std::vector<Vector2> points) {
  points_ = std::move(points);
  shapeChanged();
}

namespace Physics2D {

void Simulate() {
  if (World* world = World::currentOrNull()) simulate(forWorld(*world));
}

std::vector<Collider2D*> OverlapPointAll(const Vector2& point) {
  std::vector<Collider2D*> hits;
  if (WorldPhysics* p = find(World::currentOrNull())) {
    for (const Body& b : p->bodies) {
      if (b.collider->OverlapPoint(point)) hits.push_back(b.collider);
    }
  }
  return hits;
}

}  // namespace Physics2D

}  // namespace engine
