#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/enemies/EnemyArea.h"

namespace engine {
class Animation;
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace vorlane {

class FOWLightRevealer;

// The effect group of an Attack area: a clip, a sound, emitters and a fog-of-war light,
// played the first time the area is entered, or shown finished when a triggered area is
// restored.
class ActivationEffect : public engine::Component, public AreaActivationEffect {
  VORLANE_COMPONENT(ActivationEffect)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  void Activate() override;
  void InitAnimation() override;
  void ActivateRevealer();

  engine::Ref<engine::Animation> animationEffect;
  std::string audioEffect;
  float volume = 1.0f;
  engine::Ref<engine::GameObject> particleSystem;
  engine::Ref<FOWLightRevealer> revealer;
  bool turnOn = true;
  float revealerDelay = 0.0f;
  std::vector<engine::Ref<engine::ParticleSystem>> pSystem;
  std::string animationName;

 private:
  // The emitters and the clip's name; also when asked before the object woke (a restore).
  void Collect();
  bool collected_ = false;
};

}  // namespace vorlane
