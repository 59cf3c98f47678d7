#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Renderer;
}

namespace vorlane {

// A tracer flying from the muzzle along its forward axis. The shot gives it the struck
// distance, so its front stops at the impact; a shot into nothing leaves it its own reach and
// it lives half a second. It goes back to the pool by itself.
class SimpleBullet : public engine::Component {
  VORLANE_COMPONENT(SimpleBullet)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  void Update() override;
  void OnSpawned() override;
  // However it goes back (by itself or with its area), it comes out fresh.
  void OnDespawned() override;

  // The reach left: the struck distance minus half the mesh, so the mesh's front ends there.
  void SetDistance(float value) { distance_ = value - 0.5f * bulletMeshLength; }
  float distance() const { return distance_; }
  float lifeTime() const { return lifeTime_; }

  // A tracer lives at most this long.
  static constexpr float MAX_LIFE_SECONDS = 0.5f;

  float speed = 10.0f;
  float dist = 100.0f;
  float bulletMeshLength = 0.5f;
  engine::Ref<engine::Renderer> bulletRenderer;

 private:
  void Finish();

  float lifeTime_ = 0.0f;
  float distance_ = 100.0f;
};

}  // namespace vorlane
