#pragma once

#include "game/world/InteractiveObject.h"

namespace vorlane {

// A keyboard to play freely: its use opens the on-screen piano in the keyboard form, whose
// keys sound and enter nothing.
class InteractivePiano : public InteractiveObject {
  VORLANE_COMPONENT(InteractivePiano)

 public:
  void Create() override;
  void OnInteract() override;
  void OnCancel();
};

}  // namespace vorlane
