#include "game/world/puzzles/InteractivePayPhone.h"

#include "engine/data/ComponentRegistry.h"
#include "game/player/PlayerManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(InteractivePayPhone)

void InteractivePayPhone::Init(const std::string& str) {
  if (str.size() <= 1 && str.find(lockedStateSeparator) == std::string::npos) {
    // Unlocked and uninspected, with the flag as the switch part.
    KeypadPuzzle::Init("00@" + str + "^");
    return;
  }
  KeypadPuzzle::Init(str);
}

bool InteractivePayPhone::OpensKeypad() const {
  return KeypadPuzzle::OpensKeypad() && !PlayerManager::inDarkArea();
}

}  // namespace vorlane
