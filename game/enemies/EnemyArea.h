#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace vorlane {

// A box of the level holding the enemies of one game phase, saved with its area as one state
// string under its `areaId`. So far it keeps the string as it came.
class EnemyArea : public engine::Component {
  VORLANE_COMPONENT(EnemyArea)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override { state_ = initialState; }

  virtual void Init(const std::string& initState) { state_ = initState; }
  virtual std::string state() const { return state_; }

  std::string areaId;
  // 0: every phase.
  int gamePhase = 0;
  // What the area holds before any save restores it.
  std::string initialState;

 protected:
  std::string state_;
};

}  // namespace vorlane
