#pragma once

#include "game/world/InteractiveObject.h"

namespace vorlane {

class SwitchInteractiveInput;

// The usable object in front of a world switch: each use turns the switch one position,
// through a focus scene when it has one. It is ready again after every turn (the turn's clip
// and its re-enable delay, or the focus scene's end) and after every area load. Its part of
// the state string is kept as it came.
class SequencePuzzleInteractiveObject : public InteractiveObject {
  VORLANE_COMPONENT(SequencePuzzleInteractiveObject)

 public:
  void Create() override;
  void OnAreaLoadedComplete() override;
  void OnOutOfRange() override {}
  void OnInteract() override;

  void InitInput(SwitchInteractiveInput* input);
  void OnActivationComplete();
  void Deactivate();
  bool ready() const { return _allowInput; }

  float buttonReenableDelay = 1.0f;
  engine::Ref<SwitchInteractiveInput> iInput;

 private:
  bool _allowInput = false;
};

}  // namespace vorlane
