#pragma once

#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/world/puzzles/SequencePuzzle.h"

namespace engine {
class Animation;
class Renderer;
}  // namespace engine

namespace vorlane {

// A row of world switches read together by a check lever with a success and an error light.
// Each switch owns one slot; pulling the lever plays its clip and checks the positions: a
// wrong combination says so and flashes the error light, the right one flashes the success
// light, fires the receiver and locks the switches. The lights show whether it is solved,
// also after a reload; a solved puzzle ignores further pulls.
class SwitchSequencePuzzle : public SequencePuzzle {
  VORLANE_COMPONENT(SwitchSequencePuzzle)

 public:
  static constexpr const char* GLOW = "_SelfIllumination";
  static constexpr float WIN_DELAY = 0.25f;

  void Read(engine::Fields& f) override;
  void Create() override;
  void OnAreaLoadedComplete() override;
  void OnInteract() override;
  engine::Routine WinSequence() override;
  bool CheckSequence(const std::string& toCheck) override;

  void FlashLight(bool flashSuccess);
  void DisableSwitches();
  void SetupLights(bool solved);
  static float Glow(const engine::Renderer* r);

  // --- Editor values ---
  std::vector<std::string> disabledMessage;
  bool autoCheckSequence = false;
  engine::Ref<engine::Renderer> successLightRenderer;
  engine::Ref<engine::Renderer> errorLightRenderer;
  float disabledLightEmission = 0.2f;
  float enabledLightEmission = 1.0f;
  float flashLightEmission = 2.0f;
  float lightFlashOnDuration = 1.0f;
  float lightFlashTransitionDuration = 0.5f;
  engine::Ref<engine::Animation> switchAnimation;
  std::string animationName;
  std::string correctInputSound;
  std::string incorrectInputSound;

  // --- State ---
  bool success = false;

 private:
  // Runs on the light itself: the firing's completion may switch the puzzle off, and the
  // flash must still hold, fall and bring the lever back.
  static engine::Routine FlashLightOnOff(engine::Ref<SwitchSequencePuzzle> self,
                                         engine::Ref<engine::Renderer> light, bool isSuccess);
  void Play2D(const std::string& clip);
  static void SetGlow(engine::Renderer* r, float value);
  // True while the lever's own pull runs the check: a win found by a switch turn has no
  // clip and no flash to fire it.
  bool pulling_ = false;
};

}  // namespace vorlane
