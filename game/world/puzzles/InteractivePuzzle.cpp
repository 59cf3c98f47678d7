/*
 * Fires a switch's receiver on a win: OnWin starts the WinSequence routine, which ends in FireWin,
 * where a puzzle that is already on stops. A derived puzzle can replace WinSequence with its own
 * display and timing and still finish through FireWin.
 */
#include "game/world/puzzles/InteractivePuzzle.h"

#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(InteractivePuzzle)

void InteractivePuzzle::Create() {
  SetEnabled(false);
  InteractiveSwitch::Create();
}

void InteractivePuzzle::ActivationCall() {
  InteractiveSwitch::ActivationCall();
  Cleanup();
}

void InteractivePuzzle::OnCancel() {
  UnhideActionButton(true);
}

void InteractivePuzzle::OnWin() {
  // WinSequence is virtual, so a derived puzzle's longer sequence starts here.
  StartRoutine(WinSequence(), "WinSequence");
}

engine::Routine InteractivePuzzle::WinSequence() {
  co_await engine::NextFrame{};
  FireWin();
}

void InteractivePuzzle::FireWin() {
  if (on) {
    // Firing again would switch the receiver back and save the puzzle as unsolved.
    engine::Log::Current().Infof("$N- {} is already solved", gameObject().name());
    return;
  }
  DelayedActivate();
}

}  // namespace vorlane
