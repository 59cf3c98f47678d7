#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class Renderer;
class Transform;
}  // namespace engine

namespace vorlane {

class FOWLightRevealer;

// A lamp post standing for one of the area's spawn points: walking into it makes that spawn
// point the player's respawn point and lights it. At most one is lit; its brightness and
// fog-of-war light follow whether fast travel is on.
class CheckPoint : public engine::Component {
  VORLANE_COMPONENT(CheckPoint)

 public:
  static constexpr float offIllumination = 0.15f;
  static constexpr float inactiveIllumination = 0.75f;
  static constexpr float activeIllumination = 1.6f;
  static constexpr float disabledRevealerRange = 0.5f;
  static constexpr float inactiveRevealerRange = 1.5f;
  static constexpr float activeRevealerRange = 2.6f;

  void Read(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // The lit checkpoint of the loaded area; none at first.
  static CheckPoint* activeCheckPoint();

  void MakeActive();
  void Deactivate();
  // Drawn again from its state, now with the effects when fast travel is on.
  void Refresh();
  void PlayActivationEffects();
  void ChangeLightIllumination(float val);
  void ChangeRevealerRange(float range);
  // The lamp's brightness as last set.
  float illumination() const { return illumination_; }

  int spawnPointIndex = 0;
  bool isPawnShop = false;
  engine::Ref<engine::Renderer> lampRenderer;
  engine::Ref<FOWLightRevealer> revealer;
  engine::Ref<engine::Collider> col;
  engine::Ref<engine::Transform> lightSourceTransform;

 private:
  // The pawn shop's lamp while fast travel is on and the player's respawn point is further
  // on: it only brightens while the player stands in it.
  bool OnlyBrightens() const;

  float illumination_ = 0.0f;
};

}  // namespace vorlane
