/*
 * Opens the on-screen keyboard for free play: a use that passes the darkness, action and lock
 * checks shows the window, and its cancel callback brings the action button back.
 */
#include "game/world/puzzles/InteractivePiano.h"

#include "engine/data/ComponentRegistry.h"
#include "game/core/Manager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(InteractivePiano)

void InteractivePiano::Create() {
  SetEnabled(false);
  action = PlayerAction::Press;
  InteractiveObject::Create();
}

void InteractivePiano::OnInteract() {
  InteractiveObject::OnInteract();
  // In the dark the use has shown the darkness message instead.
  if (displayDarkMessage && PlayerManager::inDarkArea()) return;
  if (!enableAction() || locked) return;
  // The callback tests a Ref, so a cancel that comes after the object is gone does nothing.
  engine::Ref<InteractivePiano> self(this);
  if (UIManager* u = Manager::ui())
    u->ShowKeyBoard(focus, [self] {
      if (self) self->OnCancel();
    });
}

void InteractivePiano::OnCancel() {
  UnhideActionButton(true);
}

}  // namespace vorlane
