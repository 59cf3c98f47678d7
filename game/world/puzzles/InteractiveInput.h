#pragma once

#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace vorlane {

class SequencePuzzle;

// What a code puzzle offers its input devices.
class IInteractiveInputReceiver {
 public:
  virtual ~IInteractiveInputReceiver() = default;
  virtual void InputData(const std::string& input, int index) = 0;
  virtual int dataLength() const = 0;
};

// An input device of a code puzzle (the on-screen keypad and piano, world switches): it hands
// values to its puzzle, and shows the puzzle's error and success, calling back when the
// display is over.
class InteractiveInput : public engine::Component {
  VORLANE_COMPONENT(InteractiveInput)

 public:
  using OnResetComplete = std::function<void()>;

  void Read(engine::Fields& f) override;

  // The device's part of its puzzle's saved string.
  virtual std::string state() const { return std::string(); }
  virtual void InitState(const std::string& /*state*/) {}
  virtual void Disable() {}
  virtual void ShowError(OnResetComplete callback);
  // Stores the callback; a success without one clears what an earlier error left, so a
  // shared device never calls back a puzzle that is no longer its own.
  virtual void ShowSuccess(OnResetComplete callback);
  // Into the device's own slot, or the puzzle's next empty one.
  virtual void InputValue(const std::string& value);

  void Init(SequencePuzzle* puzzle);
  void Init(SequencePuzzle* puzzle, int index);
  SequencePuzzle* receiverPuzzle() const { return receiver_.Get(); }
  IInteractiveInputReceiver* receiver() const;

  int ioIndex = -1;
  OnResetComplete onResetComplete;

 protected:
  // Runs the stored callback once.
  void ResetComplete();

  engine::Ref<SequencePuzzle> receiver_;
};

}  // namespace vorlane
