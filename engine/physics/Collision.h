#pragma once

#include <vector>

#include "engine/base/Vec.h"
#include "engine/scene/Ref.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// One point of a contact, seen from the receiving side: the normal points from the other
// collider toward this one.
struct ContactPoint {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float separation = 0.0f;  // negative while the shapes overlap
  Ref<Collider> thisCollider;
  Ref<Collider> otherCollider;
};

// A contact between two solid colliders, as one side receives it in OnCollisionEnter / Stay /
// Exit. `collider` and `rigidbody` are the other side's.
class Collision {
 public:
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;
  std::vector<ContactPoint> contacts;  // empty on exit
  // The other side's velocity minus this side's, as they met (before the step's solve).
  Vec3 relativeVelocity{0.0f};
  // Total impulse the solver applied to this side this step.
  Vec3 impulse{0.0f};

  GameObject* gameObject() const;
  Transform* transform() const;
  int contactCount() const { return static_cast<int>(contacts.size()); }
  // Index clamped; a zero point when there are none.
  ContactPoint GetContact(int index) const;
};

}  // namespace engine
