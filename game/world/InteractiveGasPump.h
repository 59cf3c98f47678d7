#pragma once

#include <string>
#include <vector>

#include "game/world/ButtonReceiver.h"

namespace vorlane {

// The gas station's pump: fired by its handle, it turns the player's empty gas can into a
// full one; without the empty can it says so. Either way the handle's activation completes
// when the window closes.
class InteractiveGasPump : public ButtonReceiver {
  VORLANE_COMPONENT(InteractiveGasPump)

 public:
  static constexpr float fillSoundDelay = 1.0f;

  void Read(engine::Fields& f) override;
  void OnAreaLoadedComplete() override;
  void OnActivate(InteractiveSwitch* btn) override;
  using ButtonReceiver::OnActivate;

  void PlayFillSound();
  void CloseWindowCallback();

  // --- Editor values ---
  std::string pumpSound;
  std::string noGasCanMessage = "You do not have an <Empty Gas Can>.";
  std::vector<std::string> fillGasCanMessage;
  std::string emptyGasCanName = "Empty Gas Can";
  std::string gasCanName = "Gas Can";
  // The two cans' base ids, looked up by name once the area has loaded (-1: no such item).
  int gasCanId = -1;
  int emptyGasCanId = -1;
};

}  // namespace vorlane
