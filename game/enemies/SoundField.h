#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/player/PlayerAction.h"

namespace engine {
class Fields;
class SphereCollider;
}  // namespace engine

namespace vorlane {

// The player's noise sphere: each noisy action swells it to its row's range for a moment;
// enemies hear the player when the swollen sphere reaches their detection spheres.
class SoundField : public engine::Component {
  VORLANE_COMPONENT(SoundField)

 public:
  struct Row {
    PlayerAction action = PlayerAction::None;
    float range = 0.0f;
    void Read(engine::Fields& f);
  };

  static constexpr float kRestRadius = 0.3f;

  void Read(engine::Fields& f) override;
  void Awake() override;
  void Start() override;

  void OnPlayerEvent(PlayerAction action, float magnitude = 1.0f);
  // The first row of `action` gets `range`; without one, nothing.
  void SetRange(PlayerAction action, float range);
  // The row's range, 0 for an action without a row.
  float RangeOf(PlayerAction action) const;
  float radius() const;

  std::vector<Row> rows;
  float soundDuration = 0.2f;
  engine::Ref<engine::SphereCollider> field;

  PlayerAction lastEvent() const { return lastEvent_; }
  float lastReach() const { return lastReach_; }
  int events() const { return events_; }

 private:
  engine::Routine Noise(float radius);
  void SetRadius(float r);

  PlayerAction lastEvent_ = PlayerAction::None;
  float lastReach_ = 0.0f;
  int events_ = 0;
};

}  // namespace vorlane
