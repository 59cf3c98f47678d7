#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "game/player/PlayerAction.h"

namespace engine {
class Fields;
}

namespace vorlane {

// The player's noise sphere: each of the player's actions reaches as far as its row says.
// So far it takes the events and keeps the reach of the last one.
class SoundField : public engine::Component {
  VORLANE_COMPONENT(SoundField)

 public:
  struct Row {
    PlayerAction action = PlayerAction::None;
    float range = 0.0f;
    void Read(engine::Fields& f);
  };

  void Read(engine::Fields& f) override;

  void OnPlayerEvent(PlayerAction action, float magnitude = 1.0f);
  void SetRange(PlayerAction action, float range);
  // The row's range, 0 for an action without a row.
  float RangeOf(PlayerAction action) const;

  std::vector<Row> rows;

  PlayerAction lastEvent() const { return lastEvent_; }
  float lastReach() const { return lastReach_; }
  int events() const { return events_; }

 private:
  PlayerAction lastEvent_ = PlayerAction::None;
  float lastReach_ = 0.0f;
  int events_ = 0;
};

}  // namespace vorlane
