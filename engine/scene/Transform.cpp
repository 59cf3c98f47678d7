#include "engine/scene/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
Vec3 SafeDivide(Vec3 v, Vec3 s) {
  auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}
}  // namespace

void Transform::MarkChanged(Change what) {
  // Everything below is stale already and nobody has looked since.
  if (quiet_) return;
  hasChanged_ = true;
  ++version_;
  matrixDirty_ = true;
  if (what & kMoved) positionDirty_ = true;
  if (what & kTurned) turnDirty_ = true;
  for (Transform* c : children_) c->MarkSubtree();
  quiet_ = positionDirty_ && turnDirty_;
}

void Transform::MarkSubtree() {
  if (quiet_) return;
  hasChanged_ = true;
  ++version_;
  positionDirty_ = turnDirty_ = matrixDirty_ = true;
  for (Transform* c : children_) c->MarkSubtree();
  quiet_ = true;
}

// A quiet transform's ancestors up to the first one that is not quiet are quiet too, and a
// quiet one has only quiet descendants: so the walk stops there.
void Transform::Unquiet() const {
  for (const Transform* t = this; t && t->quiet_; t = t->parent_) t->quiet_ = false;
}

void Transform::SetHasChanged(bool changed) {
  if (!changed) Unquiet();
  hasChanged_ = changed;
}

// The same sums as walking the parent chain on each read, done once per change. The world
// position needs only the local values up the chain; the rotation and scale build on the
// parent's cached ones.
void Transform::UpdatePosition() const {
  if (quiet_) Unquiet();
  worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
  positionDirty_ = false;
}

void Transform::UpdateTurn() const {
  if (quiet_) Unquiet();
  if (parent_) {
    if (parent_->turnDirty_) parent_->UpdateTurn();
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  turnDirty_ = false;
}

Vec3 Transform::localEulerAngles() const { return EulerAngles(localRotation_); }

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkChanged(kMoved);
}
void Transform::SetLocalRotation(Quat q) {
  localRotation_ = Normalize(q);
  MarkChanged(kTurned);
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkChanged(kTurned);
}
void Transform::SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Euler(degrees)); }

Vec3 Transform::eulerAngles() const { return EulerAngles(rotation()); }

void Transform::SetPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkChanged(kMoved);
}

void Transform::SetRotation(Quat q) {
  localRotation_ = Normalize(parent_ ? Inverse(parent_->rotation()) * q : q);
  MarkChanged(kTurned);
}

void Transform::SetEulerAngles(Vec3 degrees) { SetRotation(Euler(degrees)); }

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  // Both writes, then one walk down the subtree.
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = Normalize(parent_ ? Inverse(parent_->rotation()) * q : q);
  MarkChanged();
}

void Transform::SetForward(Vec3 dir) { SetRotation(LookRotation(dir, vec3::up)); }

Vec3 Transform::TransformPoint(Vec3 p) const {
  for (const Transform* t = this; t; t = t->parent_)
    p = t->localPosition_ + engine::Rotate(t->localRotation_, t->localScale_ * p);
  return p;
}

Vec3 Transform::TransformVector(Vec3 v) const {
  for (const Transform* t = this; t; t = t->parent_)
    v = engine::Rotate(t->localRotation_, t->localScale_ * v);
  return v;
}

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
  // From the root down: the chain is gathered first, on the stack while it is short.
  constexpr int kShort = 32;
  const Transform* chain[kShort];
  int n = 0;
  for (const Transform* t = this; t; t = t->parent_) {
    if (n == kShort) {
      // Deeper than that: the part above the gathered links goes first, the same way.
      p = t->InverseTransformPoint(p);
      break;
    }
    chain[n++] = t;
  }
  while (n > 0) {
    const Transform* t = chain[--n];
    p = SafeDivide(engine::Rotate(Inverse(t->localRotation_), p - t->localPosition_), t->localScale_);
  }
  return p;
}

Vec3 Transform::InverseTransformDirection(Vec3 d) const { return engine::Rotate(Inverse(rotation()), d); }

Vec3 Transform::InverseTransformVector(Vec3 v) const {
  Vec3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
  return SafeDivide(engine::Rotate(Inverse(localRotation_), inParent), localScale_);
}

void Transform::UpdateMatrix() const {
  if (quiet_) Unquiet();
  // translate * rotate * scale written out: the products with the identity's zeros and ones
  // left out give the same numbers.
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  const Vec3 axes[3] = {r[0] * localScale_.x, r[1] * localScale_.y, r[2] * localScale_.z};
  if (!parent_) {
    worldMatrix_ = Mat4(Vec4(axes[0], 0.0f), Vec4(axes[1], 0.0f), Vec4(axes[2], 0.0f),
                        Vec4(localPosition_, 1.0f));
  } else {
    // Both matrices keep (0, 0, 0, 1) as their last row: the parent's translation only moves
    // the origin.
    const Mat4& p = parent_->WorldMatrix();
    const Vec3 p0(p[0]), p1(p[1]), p2(p[2]), p3(p[3]);
    for (int j = 0; j < 3; ++j)
      worldMatrix_[j] = Vec4(p0 * axes[j].x + p1 * axes[j].y + p2 * axes[j].z, 0.0f);
    worldMatrix_[3] =
        Vec4(p0 * localPosition_.x + p1 * localPosition_.y + p2 * localPosition_.z + p3, 1.0f);
  }
  matrixDirty_ = false;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::LookAt(Vec3 worldPoint, Vec3 worldUp) {
  Vec3 dir = worldPoint - position();
  if (SqrMagnitude(dir) < 1e-12f) return;
  SetRotation(LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform& target, Vec3 worldUp) { LookAt(target.position(), worldUp); }

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
  Quat q = Euler(eulerDegrees);
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * AngleAxis(degrees, axis));
  } else {
    SetRotation(AngleAxis(degrees, axis) * rotation());
  }
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat q = AngleAxis(degrees, axis);
  SetPosition(point + engine::Rotate(q, position() - point));
  SetRotation(q * rotation());
}

void Transform::Translate(Vec3 delta, Space space) {
  if (space == Space::Self) {
    SetPosition(position() + TransformDirection(delta));
  } else {
    SetPosition(position() + delta);
  }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (Transform* p = newParent; p; p = p->parent_) {
    if (p == this) return;  // would make a cycle
  }
  Vec3 pos = position();
  Quat rot = rotation();
  Vec3 scale = lossyScale();
  // A new root stays in the scene it was part of; a child belongs to its new parent's.
  Scene* scene = newParent ? newParent->gameObject().scene() : gameObject().scene();
  if (parent_) parent_->RemoveChild(this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  gameObject().scene_ = scene;
  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(pos) : pos;
    localRotation_ = Normalize(parent_ ? Inverse(parent_->rotation()) * rot : rot);
    localScale_ = parent_ ? SafeDivide(scale, parent_->lossyScale()) : scale;
  }
  MarkChanged();
  gameObject().OnParentChanged();
}

void Transform::SetParentQuiet(Transform* newParent) {
  if (parent_) parent_->RemoveChild(this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  MarkSubtree();
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty() && at) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_) {
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at == this ? nullptr : at);
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* p = this; p; p = p->parent_) {
    if (p == &other) return true;
  }
  return false;
}

void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr);
}

void Transform::RemoveChild(Transform* child) {
  // From the back: destruction takes the last child first.
  auto it = std::find(children_.rbegin(), children_.rend(), child);
  if (it != children_.rend()) children_.erase(std::next(it).base());
}

}  // namespace engine
