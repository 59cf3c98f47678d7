#pragma once

#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/world/puzzles/InteractiveInput.h"

namespace engine {
class Animation;
}

namespace vorlane {

class SequencePuzzleInteractiveObject;

// A world switch with several positions, turned one position per use by the usable object in
// front of it; each position enters its value into the switch's own slot of its puzzle. Its
// state is the current position's value.
class SwitchInteractiveInput : public InteractiveInput {
  VORLANE_COMPONENT(SwitchInteractiveInput)

 public:
  struct InputObjectState {
    std::string inputValue;
    // The clip that turns the switch to this position.
    std::string animationName;
    void Read(engine::Fields& f);
  };

  void Read(engine::Fields& f) override;
  void Awake() override;

  std::string state() const override;
  // The saved position (the first with that value; another value keeps the current one),
  // shown at the end of its clip without playing it.
  void InitState(const std::string& state) override;
  void Disable() override;

  // One position on, wrapping after the last.
  void MakeInput(bool reactivateIObject);
  int currentStateIndex() const { return _currentStateIndex; }

  engine::Ref<SequencePuzzleInteractiveObject> switchObject;
  engine::Ref<engine::Animation> anim;
  std::string interactSound;
  float volume = 1.0f;
  float reenableDelay = 0.5f;
  std::vector<InputObjectState> inputStates;

 private:
  void Link();
  void DelayReenable();

  int _numStates = 0;
  int _currentStateIndex = 0;
};

}  // namespace vorlane
