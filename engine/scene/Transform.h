#pragma once

#include <string_view>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/scene/Component.h"

namespace engine {

enum class Space { World, Self };

// Position, rotation and scale of a GameObject, relative to its parent.
// World position, rotation, scale and matrix are cached; writes mark the transform and its
// subtree changed, and the next read recomputes them. A write that leaves the own world
// position alone (a turn, a scale) keeps it cached.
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

  Vec3 position() const {
    if (positionDirty_) UpdatePosition();
    return worldPosition_;
  }
  Quat rotation() const {
    if (turnDirty_) UpdateTurn();
    return worldRotation_;
  }
  Vec3 eulerAngles() const;
  Vec3 lossyScale() const {
    if (turnDirty_) UpdateTurn();
    return worldScale_;
  }
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetEulerAngles(Vec3 degrees);
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 forward() const { return rotation() * vec3::forward; }
  Vec3 right() const { return rotation() * vec3::right; }
  Vec3 up() const { return rotation() * vec3::up; }
  void SetForward(Vec3 dir);

  Vec3 TransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 TransformVector(Vec3 v) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 InverseTransformDirection(Vec3 d) const;
  Vec3 InverseTransformVector(Vec3 v) const;
  Mat4 localToWorldMatrix() const { return WorldMatrix(); }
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
  bool hasChanged() const { return hasChanged_; }
  void SetHasChanged(bool changed);
  // Moves on every write that moves this transform or an ancestor, between any two reads.
  std::uint32_t version() const {
    if (quiet_) Unquiet();
    return version_;
  }

 private:
  friend class GameObject;
  friend class World;
  enum Change : std::uint8_t { kMoved = 1, kTurned = 2, kAll = 3 };
  void MarkChanged(Change what = kAll);
  void MarkSubtree();
  void Unquiet() const;
  void UpdatePosition() const;
  void UpdateTurn() const;
  const Mat4& WorldMatrix() const {
    if (matrixDirty_) UpdateMatrix();
    return worldMatrix_;
  }
  void UpdateMatrix() const;
  // Detaches without keeping the world pose or telling the object (destruction).
  void SetParentQuiet(Transform* parent);
  void RemoveChild(Transform* child);

  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint32_t version_ = 0;
  bool hasChanged_ = false;
  mutable bool positionDirty_ = true;
  mutable bool turnDirty_ = true;  // world rotation and scale
  mutable bool matrixDirty_ = true;
  // This transform and its whole subtree are marked changed (every cache stale, hasChanged
  // set) and nobody has read any of their versions since: another write needs to mark
  // nothing. Cleared up the parent chain by a read.
  mutable bool quiet_ = false;
  mutable Vec3 worldPosition_{0.0f};
  mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable Vec3 worldScale_{1.0f};
  mutable Mat4 worldMatrix_{1.0f};
};

}  // namespace engine
