#pragma once
// Position, rotation and scale of a scene object, and its place in the tree.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/matrix.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class Transform : public Component {
 public:
  Transform();
  ~Transform() override;

  // Local pose, relative to the parent.
  const Vector3& localPosition() const { return localPosition_; }
  void setLocalPosition(const Vector3& p);
  const Quaternion& localRotation() const { return localRotation_; }
  void setLocalRotation(const Quaternion& q);
  const Vector3& localScale() const { return localScale_; }
  void setLocalScale(const Vector3& s);
  Vector3 localEulerAngles() const;
  void setLocalEulerAngles(const Vector3& euler);

  // World pose.
  Vector3 position() const;
  void setPosition(const Vector3& p);
  Quaternion rotation() const;
  void setRotation(const Quaternion& q);
  Vector3 eulerAngles() const;
  void setEulerAngles(const Vector3& euler);
  // Approximate world scale (exact without skewed parents).
  Vector3 lossyScale() const;

  Vector3 forward() const;
  Vector3 up() const;
  Vector3 right() const;

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const;  // rotation only
  Vector3 InverseTransformDirection(const Vector3& d) const;
  Vector3 TransformVector(const Vector3& v) const;  // rotation and scale
  Vector3 InverseTransformVector(const Vector3& v) const;

  void Translate(const Vector3& delta, bool relativeToSelf = true);
  void Rotate(const Vector3& euler, bool relativeToSelf = true);
  void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3::up());
  void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up());
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // keepWorldPose: the object keeps its world position, rotation and scale.
  // Returns false (and changes nothing) when the parent is this or a descendant.
  bool SetParent(Transform* parent, bool keepWorldPose = true);
  void setParent(Transform* parent) { SetParent(parent, true); }
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // A direct child by name, or a path of names "a/b/c" below this transform; inactive included.
  Transform* Find(std::string_view nameOrPath) const;
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling();
  void SetAsLastSibling();
  void DetachChildren();


 protected:
  // Subclasses (UI rects) recompute derived state when the pose changes.
  virtual void onPoseChanged() {}
  void destroyNow() override;

 private:
  friend class SceneObject;
  friend class World;

  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine
