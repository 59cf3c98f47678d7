#pragma once

#include "game/world/puzzles/KeypadPuzzle.h"

namespace vorlane {

// A keypad puzzle that dials only where there is light. It saves like any keypad puzzle, so
// a dialled phone stays dialled; a one-character string ("0" or "1") is read as the on flag.
class InteractivePayPhone : public KeypadPuzzle {
  VORLANE_COMPONENT(InteractivePayPhone)

 public:
  void Init(const std::string& str) override;
  // The phone's receiver is a direct reference: its part restores the on flag only.
  void InitSwitchState(const std::string& /*str*/) override {}

 protected:
  bool OpensKeypad() const override;
};

}  // namespace vorlane
