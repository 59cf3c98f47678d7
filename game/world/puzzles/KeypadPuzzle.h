#pragma once

#include <string>

#include "game/world/puzzles/Keypad.h"
#include "game/world/puzzles/SequencePuzzle.h"

namespace vorlane {

// A code puzzle on the shared on-screen keypad, which it opens in the message window with its
// own skin. A wrong code flashes the red light and takes input again when the light is back;
// a right one flashes green, closes the keypad 2.65 s after the last key and fires.
class KeypadPuzzle : public SequencePuzzle {
  VORLANE_COMPONENT(KeypadPuzzle)

 public:
  static constexpr float SOUND_DELAY = 0.25f;
  static constexpr float CLOSE_DELAY = 2.4f;

  void Read(engine::Fields& f) override;
  void Create() override;
  void Init(const std::string& str) override;
  void OnInteract() override;
  engine::Routine ResetSequence() override;
  engine::Routine WinSequence() override;

  // The UI manager's keypad, shared by every keypad puzzle.
  static Keypad* keypad();

  std::string correctInputSound, incorrectInputSound;
  Keypad::Skin keypadSkin;

 protected:
  // Whether this use opens the keypad.
  virtual bool OpensKeypad() const;
  void PlaySound2D(const std::string& clip);
};

}  // namespace vorlane
