#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/fx/FootType.h"
#include "game/fx/GroundType.h"
#include "game/player/PlayerAction.h"

namespace engine {
class AudioClip;
class AudioSource;
class Transform;
}  // namespace engine

namespace vorlane {

// Step sounds of the walk and run clips, chosen by the ground under the foot: a short ray
// straight down finds a ground marker, whose tag names the kind ("Indoor", "Dirt",
// "Pavement", "Gravel"; any other tag is pavement). Steps go through the shared pool, or
// through the handler's own source when it has one. The gun's casings read the last kind.
class FootstepHandler : public engine::Component {
  VORLANE_COMPONENT(FootstepHandler)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;

  // A sneaking step plays the walk clip at the given loudness; any other a run step.
  void MakeFootstep(PlayerAction movement, float magnitude);
  // Finds the ground kind under the foot; nothing struck keeps the last kind.
  void ProbeGround();
  GroundType GetGroundType() const { return groundType; }

  PlayerAction lastEvent() const { return lastEvent_; }
  float lastMagnitude() const { return lastMagnitude_; }
  int steps() const { return steps_; }

  FootType footType = FootType::Player;
  engine::Ref<engine::AudioSource> source;
  GroundType groundType = GroundType::Pavement;
  std::uint32_t groundLayerMask = 0xffffffffu;
  engine::Ref<engine::Transform> xform;

  // The ground ray's length, and how far above the foot it starts (a ray starting on the
  // ground's face may miss it).
  static constexpr float PROBE_LENGTH = 1.0f;
  static constexpr float PROBE_LIFT = 0.1f;

 private:
  void PlayOwn(const engine::AudioClip* clip, float volume);
  PlayerAction lastEvent_ = PlayerAction::None;
  float lastMagnitude_ = 0.0f;
  int steps_ = 0;
};

}  // namespace vorlane
