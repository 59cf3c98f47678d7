#pragma once

#include <string>
#include <vector>

#include "engine/data/EnumNames.h"
#include "engine/scene/Ref.h"
#include "game/world/puzzles/InteractiveInput.h"
#include "game/world/puzzles/PianoKey.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace vorlane {

enum class PianoType { Classical = 0, Keyboard = 1 };

// The one on-screen piano, owned by the UI manager: a classical piano that feeds a piano
// puzzle, or an electronic keyboard for free play over a random backing loop. A wrong tune
// disables the keys for `disableInputTime`; a right one switches their colliders off until
// the piano is next set up. Its waits are on the game's real-time clock and go on while the
// panel is closed.
class Piano : public InteractiveInput {
  VORLANE_COMPONENT(Piano)

 public:
  using Type = PianoType;

  void Read(engine::Fields& f) override;
  void OnEnable() override;

  void Init(Type type, bool returnIn);
  void Init(Type type) { Init(type, true); }
  // Passed on only while the piano feeds a puzzle.
  void InputValue(const std::string& keyValue) override;
  void ShowError(OnResetComplete callback) override;
  void ShowSuccess(OnResetComplete callback) override;
  void Enable(bool doEnable);

  std::vector<engine::Ref<PianoKey>> keys;
  engine::Ref<engine::GameObject> pianoBG, keyboardBG;
  float buttonDownDuration = 0.25f;
  float disableInputTime = 2.5f;
  std::vector<std::string> keyboardLoops;
  bool returnInput = true;

  engine::AudioSource* audioSource() const { return source_.Get(); }

 private:
  void EnableKeys(bool enable);

  engine::Ref<engine::AudioSource> source_;
  int disabled_ = 0;
  bool playLoop_ = false;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::PianoType, {"Classical", 0}, {"Keyboard", 1})
