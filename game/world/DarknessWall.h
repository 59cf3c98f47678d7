#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace vorlane {

class InspectableObject;

// The edge of an unlit area: fog, a blocker across the way and a barrier the player can
// inspect. Stepping out of its volume behind it puts the player in total darkness. The wall
// stands while the player has no lamp on.
class DarknessWall : public engine::Component {
  VORLANE_COMPONENT(DarknessWall)

 public:
  static constexpr float FOG_REFRESH_RANGE = 3.0f;

  void Read(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void OnTriggerExit(engine::Collider& other) override;

  void EnableWall(bool doEnable);
  void EnableFogParticles(bool doEnable);
  // True when the player stands behind the wall (against its forward direction).
  bool CheckPlayerOrientation() const;
  bool wallEnabled() const { return enabled_; }

  engine::Ref<engine::GameObject> particleEffectRoot;
  engine::Ref<InspectableObject> inspectableObject;
  engine::Ref<engine::GameObject> blocker;
  engine::Transform* xform = nullptr;

 private:
  bool enabled_ = true;
};

}  // namespace vorlane
