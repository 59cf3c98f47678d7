#pragma once

#include <string_view>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/scene/Component.h"

namespace engine {

enum class Space { World, Self };

// Position, rotation and scale of a GameObject, relative to its parent.
// World position, rotation and scale are cached; writes mark the transform and its subtree
// changed, and the next read recomputes them.
class Transform final : public Component {
  VORLANE_COMPONENT(Transform)

 public:
  Transform() = default;

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const;
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  void SetLocalEulerAngles(Vec3 degrees);

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const;
  Vec3 lossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetEulerAngles(Vec3 degrees);
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;
  void SetForward(Vec3 dir);

  Vec3 TransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const;
  Vec3 TransformVector(Vec3 v) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 InverseTransformDirection(Vec3 d) const;
  Vec3 InverseTransformVector(Vec3 v) const;
  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;

  void LookAt(Vec3 worldPoint, Vec3 worldUp = vec3::up);
  void LookAt(const Transform& target, Vec3 worldUp = vec3::up);
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
  void RotateAround(Vec3 point, Vec3 axis, float degrees);
  void Translate(Vec3 delta, Space space = Space::Self);

  Transform* parent() const { return parent_; }
  // Keeps the world pose unless worldPositionStays is false (then the local pose is kept).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // A direct child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;
  void DetachChildren();

  // Set by every write to this transform or an ancestor; the reader clears it.
  bool hasChanged = false;
  // Bumped on every write that moves this transform or an ancestor.
  std::uint32_t version() const { return version_; }

 private:
  friend class GameObject;
  friend class World;
  void MarkChanged();
  void UpdateWorldPose() const;
  // Detaches without keeping the world pose or telling the object (destruction).
  void SetParentQuiet(Transform* parent);
  void RemoveChild(Transform* child);

  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint32_t version_ = 0;
  mutable bool worldDirty_ = true;
  mutable Vec3 worldPosition_{0.0f};
  mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable Vec3 worldScale_{1.0f};
  mutable bool matrixDirty_ = true;
  mutable Mat4 worldMatrix_{1.0f};
};

}  // namespace engine
