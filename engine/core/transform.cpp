/*
 * Computes world poses from local ones and edits the scene tree. Only the local pose is stored;
 * world values are worked out on each call by recursing through the parents, so nothing cached can
 * go stale, but the cost grows with depth. World setters convert into the parent's space and end
 * in the local setters, which call onPoseChanged. Tree edits keep parent_ and children_ in step,
 * while the order of objects without a parent is kept by the World.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// A zero scale has no inverse; using 0 avoids infinities, so a flattened axis maps back to 0.
// Scale (2, 0, 4) gives (0.5, 0, 0.25).
float safeInverse(float v) { return v == 0.0f ? 0.0f : 1.0f / v; }
Vector3 inverseScale(const Vector3& s) { return {safeInverse(s.x), safeInverse(s.y), safeInverse(s.z)}; }
}  // namespace

Transform::Transform() = default;
Transform::~Transform() = default;

void Transform::setLocalPosition(const Vector3& p) {
  localPosition_ = p;
  onPoseChanged();
}

void Transform::setLocalRotation(const Quaternion& q) {
  // Normalizing here keeps rounding errors from building up when rotations are multiplied
  // repeatedly.
  localRotation_ = q.normalized();
  onPoseChanged();
}

void Transform::setLocalScale(const Vector3& s) {
  localScale_ = s;
  onPoseChanged();
}

Vector3 Transform::localEulerAngles() const { return localRotation_.eulerAngles(); }
void Transform::setLocalEulerAngles(const Vector3& euler) { setLocalRotation(Quaternion::Euler(euler)); }

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::setPosition(const Vector3& p) {
  setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::setRotation(const Quaternion& q) {
  // Solves parent * local = q for local, so the parent's inverse goes on the left.
  setLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::eulerAngles() const { return rotation().eulerAngles(); }
void Transform::setEulerAngles(const Vector3& euler) { setRotation(Quaternion::Euler(euler)); }

Vector3 Transform::lossyScale() const {
  // Multiplies axis by axis and ignores rotations, which is why it is approximate under rotated,
  // unevenly scaled parents.
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::forward() const { return rotation() * Vector3::forward(); }
Vector3 Transform::up() const { return rotation() * Vector3::up(); }
Vector3 Transform::right() const { return rotation() * Vector3::right(); }

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

Vector3 Transform::TransformPoint(const Vector3& p) const {
  // Scale, then rotate, then move, then the same in each ancestor. With position (1, 0, 0), scale
  // 2 and no rotation or parent, (3, 0, 0) becomes (7, 0, 0).
  Vector3 v = localRotation_ * Vector3::Scale(localScale_, p) + localPosition_;
  return parent_ ? parent_->TransformPoint(v) : v;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  // Undoes TransformPoint in reverse order, outermost ancestor first: (7, 0, 0) minus (1, 0, 0),
  // times 0.5, is (3, 0, 0) again.
  Vector3 v = parent_ ? parent_->InverseTransformPoint(p) : p;
  return Vector3::Scale(inverseScale(localScale_), Quaternion::Inverse(localRotation_) * (v - localPosition_));
}

Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }

Vector3 Transform::TransformVector(const Vector3& v) const {
  // Like TransformPoint without the positions, as a vector has a length and direction but no
  // place.
  Vector3 out = localRotation_ * Vector3::Scale(localScale_, v);
  return parent_ ? parent_->TransformVector(out) : out;
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  Vector3 in = parent_ ? parent_->InverseTransformVector(v) : v;
  return Vector3::Scale(inverseScale(localScale_), Quaternion::Inverse(localRotation_) * in);
}

void Transform::Translate(const Vector3& delta, bool relativeToSelf) {
  // The delta is turned but not scaled, so moving by 1 covers one world unit whatever the object's
  // scale.
  setPosition(position() + (relativeToSelf ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& euler, bool relativeToSelf) {
  Quaternion q = Quaternion::Euler(euler);
  if (relativeToSelf) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    setLocalRotation(localRotation_ * q);
  } else {
    setRotation(q * rotation());
  }
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
  Vector3 dir = worldTarget - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
  if (dir.sqrMagnitude() < 1e-12f) return;
  setRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform& target, const Vector3& worldUp) { LookAt(target.position(), worldUp); }

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  setPosition(p);
  setRotation(q);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == ancestor) return true;
  }
  return false;
}

bool Transform::SetParent(Transform* parent, bool keepWorldPose) {
  if (parent == parent_) return true;
  // Refusing descendants keeps the tree free of cycles, which would make the climbs to the root
  // endless.
  if (parent && parent->IsChildOf(this)) {
    Log::error("Cannot parent '" + name() + "' under itself or one of its children");
    return false;
  }
  SceneObject* object = sceneObject();
  World& world = World::current();
  // World values depend on parent_, so they are read before the links change.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  // Taken from the old root, because a child that becomes a root needs a scene_ of its own.
  int scene = object->scene();

  if (parent_) {
    std::erase(parent_->children_, this);
  } else {
    world.rootRemoved(object);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    object->scene_ = scene;
    world.rootAdded(object);
  }

  if (keepWorldPose) {
    localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * worldRot : worldRot;
    // A world scale of 6 under a parent scale of 3 gives a local scale of 2.
    localScale_ = parent_ ? Vector3::Scale(worldScale, inverseScale(parent_->lossyScale())) : worldScale;
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
  }
  // The fields were written directly, so the hook runs once here. It is also due when the local
  // pose was kept, since the world pose may have moved.
  onPoseChanged();
  // Activity depends on the ancestors: moving under an inactive parent switches the object off,
  // and moving out can switch it on.
  object->updateActiveInHierarchy(parent_ ? parent_->sceneObject()->activeInHierarchy() : true);
  return true;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Log::error("Transform child out of bounds");
    return nullptr;
  }
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : at->children_) {
      // The first child with a matching name is taken for good; a later sibling of the same name
      // is not tried if the rest of the path fails.
      if (child->sceneObject()->name() == part) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // An empty path never leaves the start and gives null rather than this transform.
  return at == this ? nullptr : const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    const auto& roots = World::current().roots();
    auto it = std::find(roots.begin(), roots.end(), sceneObject());
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
  }
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    World::current().setRootIndex(sceneObject(), index);
    return;
  }
  auto& list = parent_->children_;
  std::erase(list, this);
  // The index counts the list without this entry: moving A to 1 in A, B, C leaves B, C and then
  // gives B, A, C. Values out of range go to the nearest end.
  int to = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + to, this);
}

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
// For a child, the large index is clamped to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// SetParent removes each child from children_, so the loop takes the last one until the list is
// empty instead of iterating over it.
void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

// Sets the dead mark only; the owning object's component list still holds the memory.
void Transform::destroyNow() { markDead(); }

}  // namespace engine
