#pragma once

#include <string>

#include "game/world/puzzles/Piano.h"
#include "game/world/puzzles/SequencePuzzle.h"

namespace vorlane {

// A code puzzle whose code is a tune on the shared on-screen piano. A wrong tune disables the
// keys for a moment; a right one closes the piano 2.65 s after the last note and fires.
class PianoPuzzle : public SequencePuzzle {
  VORLANE_COMPONENT(PianoPuzzle)

 public:
  static constexpr float SOUND_DELAY = 0.25f;
  static constexpr float CLOSE_DELAY = 2.4f;

  void Read(engine::Fields& f) override;
  void Create() override;
  void Init(const std::string& str) override;
  void OnInteract() override;
  engine::Routine ResetSequence() override;
  engine::Routine WinSequence() override;

  // The UI manager's piano, shared by every piano puzzle and the keyboard.
  static Piano* piano();

  std::string correctInputSound, incorrectInputSound;

 private:
  void PlaySound2D(const std::string& clip);
};

}  // namespace vorlane
