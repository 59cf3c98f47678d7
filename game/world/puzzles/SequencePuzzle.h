#pragma once

#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/world/puzzles/InteractiveInput.h"
#include "game/world/puzzles/InteractivePuzzle.h"

namespace vorlane {

// A code puzzle: it collects one value per slot from its input devices and compares the
// joined text with its code. One device feeding the slots in order (keypad, piano) is
// sequential: a wrong code empties the slots and a partly entered code is dropped after
// `resetTimeSeconds` without a value. World switches each own a slot and keep it as they
// stand. The code travels as the object's key name; the puzzle's part of the state string
// is the switch's with "+" and, with `saveState`, the devices' states joined by "/".
class SequencePuzzle : public InteractivePuzzle, public IInteractiveInputReceiver {
  VORLANE_COMPONENT(SequencePuzzle)

 public:
  static constexpr char inputStateSeparator = '+';
  static constexpr const char* inputSeparatorStr = "+";
  static constexpr char uniqueInputStateSeparator = '/';
  static constexpr const char* uniqueInputSeparatorStr = "/";

  void Read(engine::Fields& f) override;
  void Create() override;
  std::string state() const override;
  void Init(const std::string& str) override;
  void InitSwitchState(const std::string& str) override;
  void OnInteract() override;
  void OnCancel() override;

  // --- IInteractiveInputReceiver ---
  // A value out of the slots (a device past the last one) is dropped.
  void InputData(const std::string& keyValue, int index) override;
  // The filled slots before the first empty one: the next slot of a sequential device.
  int dataLength() const override;

  virtual bool CheckSequence(const std::string& toCheck);
  virtual engine::Routine ResetSequence();

  // The reset-complete callback handed to a device's error display.
  void EnableInput() { allowInput = true; }
  void Setup(const std::string& code);
  void InitInput(const std::vector<std::string>& values);

  // --- Editor values ---
  std::string sequence;
  float resetTimeSeconds = 3.5f;
  bool saveState = false;
  std::vector<engine::Ref<InteractiveInput>> inputDevice;
  std::string inputSound;
  bool runResetSequence = false;
  bool autoCheckInput = true;
  bool sequentialInput = true;

  // --- State ---
  int keyLength = 0;
  float keyTimer = 0.0f;
  bool runningTimer = false;
  bool allowInput = false;
  std::vector<std::string> input;
  std::string inputString;

 protected:
  // True while the input is incomplete.
  bool CheckInput();
  void ResetInput();
  void ClearSlots();
  engine::Routine TimeReset();
  // Waits `seconds` of the game's real-time clock, frame by frame.
  static engine::WaitUntil GameClockWait(float seconds);
};

}  // namespace vorlane
