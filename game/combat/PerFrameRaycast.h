#pragma once

#include <cstdint>

#include "engine/physics/RaycastHit.h"
#include "engine/scene/Component.h"

namespace vorlane {

// One ray a frame along the node's forward axis, from a little behind it, against a mask;
// the laser sight beside it reads the last hit.
class PerFrameRaycast : public engine::Component {
  VORLANE_COMPONENT(PerFrameRaycast)

 public:
  void Read(engine::Fields& f) override;
  void Update() override;

  // Casts now; Update does the same once a frame.
  void Cast();
  void SetLayerMask(std::uint32_t mask) { layerMask_ = mask; }
  std::uint32_t layerMask() const { return layerMask_; }
  // The last hit; its collider is empty when the ray found nothing.
  const engine::RaycastHit& GetHitInfo() const { return hitInfo_; }

  float offset = 0.35f;
  float maxDistance = 15.0f;

 private:
  std::uint32_t layerMask_ = 0;
  engine::RaycastHit hitInfo_;
};

}  // namespace vorlane
