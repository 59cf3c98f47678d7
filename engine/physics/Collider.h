#pragma once

#include <algorithm>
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

  // Surface: Bullet multiplies the two sides' friction; a body takes its colliders' lowest.
  float friction = 0.6f;
  // The physics material's name, a key for sounds and effects of the surface; empty: none.
  std::string sharedMaterial;
  // isTrigger and center: at the end, beside what the step compares them with.

  // ---- for the physics world -------------------------------------------------------------
  // The shape in the collider's own frame (centre and axis not applied), for this scale.
  virtual std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const = 0;
  // The shape's placement relative to the transform (centre, axis), scale not applied.
  virtual Quat ShapeRotation() const { return kIdentity; }
  // Bounds of the shape in the transform's local space (scale applied).
  virtual Bounds LocalBounds(Vec3 scale) const = 0;
  // Nearest point in the transform's local (scaled) space; kinds without a closed form use
  // their local bounds.
  virtual Vec3 LocalClosestPoint(Vec3 localPoint, Vec3 scale) const;
  // Volume for the centre of mass.
  virtual float Volume(Vec3 scale) const = 0;
  virtual bool convex() const { return true; }

 protected:
  // The kind's own parameters that require a new shape when they change (the centre is the
  // base's): `words` four-byte fields in a row, at most three, compared bit for bit on every
  // step (so a NaN equals itself). Kinds call it from their constructor.
  void WatchShape(const void* fields, int words) {
    const std::ptrdiff_t at =
        static_cast<const unsigned char*>(fields) - reinterpret_cast<const unsigned char*>(this);
    shapeOffset_ = at > 0 && at <= 0xFFFF ? static_cast<std::uint16_t>(at) : 0;
    shapeWords_ = static_cast<std::uint8_t>(shapeOffset_ ? std::clamp(words, 0, 3) : 0);
  }

 private:
  const unsigned char* shapeFields() const {
    return reinterpret_cast<const unsigned char*>(this) + shapeOffset_;
  }
  // Whether the shape fields, the centre and the trigger flag are still what was built.
  bool ShapeAsBuilt() const {
    if (isTrigger != builtTrigger_ || std::memcmp(&center, &builtCenter_, sizeof center) != 0)
      return false;
    // Sizes known here, so each compare is a load or two.
    switch (shapeWords_) {
      case 1:
        return std::memcmp(shapeFields(), builtWords_.data(), 4) == 0;
      case 2:
        return std::memcmp(shapeFields(), builtWords_.data(), 8) == 0;
      case 3:
        return std::memcmp(shapeFields(), builtWords_.data(), 12) == 0;
      default:
        return true;
    }
  }
  void NoteShapeBuilt() {
    builtTrigger_ = isTrigger;
    builtCenter_ = center;
    for (int i = 0; i < shapeWords_; ++i)
      std::memcpy(&builtWords_[static_cast<size_t>(i)], shapeFields() + 4 * i, 4);
  }

  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;  // set while registered
  Rigidbody* body_ = nullptr;        // resolved by the physics world
  // Which stay messages reach a component on its object or its body's (Component phase
  // bits), as of the World's live epoch and the body below: no component can start to listen
  // without a new epoch.
  std::uint8_t listens_ = 0;
  std::uint64_t listenEpoch_ = 0;
  const Rigidbody* listenBody_ = nullptr;
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // own object (static or trigger)
  int childIndex_ = -1;                        // in the body's compound, else -1
  bool placed_ = false;  // its own object's box was last given by a placement, not on adding
  Vec3 builtScale_{0.0f};
  Rigidbody* builtBody_ = nullptr;

  // What each side of a touching pair is asked when it is first met.
  std::uint64_t pairId_ = 0;  // the instance id, which orders a pair's sides
  int builtLayer_ = -1;

  // Last, on a line of their own with the kind's shape fields right after them: what the
  // collider pass reads of every collider on every step, with what it compares.
 public:
  alignas(64) Vec3 center{0.0f};

 private:
  Vec3 builtCenter_{0.0f};
  std::array<std::uint32_t, 3> builtWords_{};
  std::uint32_t poseVersion_ = 0xFFFFFFFFu;

 public:
  bool isTrigger = false;

 private:
  bool built_ = false;
  bool builtTrigger_ = false;
  // A solid part on its body's own object: it moves with the body, so its body's pass
  // looks at it when game code moves the transform, and the collider pass does not.
  bool followsBody_ = false;
  std::uint8_t shapeWords_ = 0;
  std::uint16_t shapeOffset_ = 0;  // from the collider's start
};

}  // namespace engine
