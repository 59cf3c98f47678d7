#pragma once

#include "engine/base/Vec.h"
#include "game/combat/FallType.h"

namespace engine {
class Transform;
}

namespace vorlane {

// What a hittable body offers to its Health: the player's controller and the enemy brain.
class IMotion {
 public:
  virtual ~IMotion() = default;
  virtual void OnImpact(engine::Vec3 force, bool interrupt, bool crit) = 0;
  virtual void PlayImpactAnimation(int id, float weight) = 0;
  virtual void OnDeath(FallType type) = 0;
  virtual void Move(engine::Vec3 direction) = 0;
  virtual void Fall(FallType type) = 0;
  virtual void SetMovementPenalty(float value) = 0;
  virtual void SetStunned(bool value) = 0;
  virtual bool crawling() const = 0;
  virtual bool inCombat() const = 0;
  virtual engine::Transform* Xform() = 0;
};

}  // namespace vorlane
