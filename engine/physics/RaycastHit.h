#pragma once

#include "engine/base/Vec.h"
#include "engine/scene/Ref.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// What a ray or sphere cast struck. An empty `collider` means no hit.
class RaycastHit {
 public:
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  // From the cast's origin along its direction.
  float distance = 0.0f;
  Ref<Collider> collider;

  // The struck collider's object, transform and body; null without a hit.
  GameObject* gameObject() const;
  Transform* transform() const;
  Rigidbody* rigidbody() const;
};

}  // namespace engine
