#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/Bounds.h"
#include "engine/base/Vec.h"
#include "engine/scene/Component.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Base of every collider kind. Its shape follows its transform (scale included). A collider
// under a Rigidbody (on its object or a parent's) belongs to that body; a trigger stays its
// own object even then, moved with the body. Switching the collider or its object off takes
// it out of the physics world.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  void Read(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The body this collider belongs to; null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // The collider's layer is its object's.
  int layer() const { return gameObject().layer(); }
  // True while it takes part in the physics world.
  bool inWorld() const { return physics_ != nullptr; }

  // World-space axis-aligned bounds of the shape.
  Bounds bounds() const;
  // The point of the shape nearest to position (the position itself inside the shape). Mesh
  // colliders answer with their bounds.
  Vec3 ClosestPoint(Vec3 position) const;
  Vec3 ClosestPointOnBounds(Vec3 position) const { return bounds().ClosestPoint(position); }

  bool isTrigger = false;
  Vec3 center{0.0f};
  // Surface: Bullet multiplies the two sides' friction; a body takes its colliders' lowest.
  float friction = 0.6f;
  // The physics material's name, a key for sounds and effects of the surface; empty: none.
  std::string sharedMaterial;

  // ---- for the physics world -------------------------------------------------------------
  // The shape in the collider's own frame (centre and axis not applied), for this scale.
  virtual std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const = 0;
  // The shape's placement relative to the transform (centre, axis), scale not applied.
  virtual Quat ShapeRotation() const { return kIdentity; }
  // Parameters that require a new shape when they change.
  using ShapeKey = std::array<float, 8>;
  virtual ShapeKey Key() const = 0;
  // Whether Key() would give `key`, bit for bit (a NaN field equals itself); kinds override it
  // to compare their fields in place, since the physics step asks it of every collider.
  virtual bool KeyIs(const ShapeKey& key) const {
    const ShapeKey k = Key();
    return std::memcmp(k.data(), key.data(), sizeof(ShapeKey)) == 0;
  }
  // Bounds of the shape in the transform's local space (scale applied).
  virtual Bounds LocalBounds(Vec3 scale) const = 0;
  // Nearest point in the transform's local (scaled) space; kinds without a closed form use
  // their local bounds.
  virtual Vec3 LocalClosestPoint(Vec3 localPoint, Vec3 scale) const;
  // Volume for the centre of mass.
  virtual float Volume(Vec3 scale) const = 0;
  virtual bool convex() const { return true; }

 private:
  friend class PhysicsWorld;
  // What the step reads of every touching collider comes first, together.
  PhysicsWorld* physics_ = nullptr;  // set while registered
  Rigidbody* body_ = nullptr;        // resolved by the physics world
  bool builtTrigger_ = false;
  int builtLayer_ = -1;
  // Which stay messages reach a component on its object or its body's (Component phase
  // bits), as of the World's live epoch and the body below: no component can start to listen
  // without a new epoch.
  std::uint8_t listens_ = 0;
  std::uint64_t listenEpoch_ = 0;
  const Rigidbody* listenBody_ = nullptr;
  std::uint32_t poseVersion_ = 0xFFFFFFFFu;
  bool built_ = false;
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // own object (static or trigger)
  int childIndex_ = -1;                        // in the body's compound, else -1
  ShapeKey builtKey_{};
  Vec3 builtScale_{0.0f};
  Rigidbody* builtBody_ = nullptr;
};

}  // namespace engine
