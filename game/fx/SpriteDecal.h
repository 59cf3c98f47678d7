#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ParticleSystem;
class Widget;
}  // namespace engine

namespace vorlane {

// A timed sprite mark with particles: shown on each spawn, faded after decalDuration seconds
// of game time, and returned to the pool once the sprite is invisible.
class SpriteDecal : public engine::Component {
  VORLANE_COMPONENT(SpriteDecal)

 public:
  static constexpr float ALIVE_CHECK_INTERVAL = 0.5f;

  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnSpawned() override;

  void SetColor(engine::Widget* target, engine::Color c, bool immediate);
  void FadeDecal();

  engine::Ref<engine::Widget> decalSprite;
  engine::Color spriteColor;
  float decalDuration = 10.0f;
  bool fadeDecal = false;
  float fadeDuration = 2.0f;
  std::vector<engine::Ref<engine::ParticleSystem>> emitters;

 private:
  engine::Routine FadeAfter();
  engine::Routine AliveCheck();
};

}  // namespace vorlane
