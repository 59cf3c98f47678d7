#pragma once

#include "engine/routine/Routine.h"
#include "game/world/InteractiveSwitch.h"

namespace vorlane {

// A switch that fires its receiver only when it is won. A puzzle already won ignores a
// further win: it stays on and fires nothing again.
class InteractivePuzzle : public InteractiveSwitch {
  VORLANE_COMPONENT(InteractivePuzzle)

 public:
  void Create() override;
  void OnOutOfRange() override {}
  // The receiver's firing, then the switch's completion at once: a won puzzle's icon comes
  // back (or a one-shot puzzle goes) as soon as the receiver is fired.
  void ActivationCall() override;

  // The cancel callback of the keypad and piano windows.
  virtual void OnCancel();
  virtual engine::Routine WinSequence();

 protected:
  void OnWin();
  // One frame, then the firing (DelayedActivate), once.
  void FireWin();
};

}  // namespace vorlane
