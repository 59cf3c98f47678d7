/*
 * Turns the release of a press into a call to Manager::OnPause, made `delay` seconds later; the
 * press itself does nothing.
 */
#include "game/ui/PauseButton.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "game/core/Manager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(PauseButton)

void PauseButton::Read(engine::Fields& f) {
  f.field("delay", delay);
}

void PauseButton::OnPress(bool isPressed) {
  if (isPressed) return;
  Manager::CallLater(*this, [] { Manager::OnPause(); }, delay);
}

}  // namespace vorlane
