#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace vorlane {

class EnemyArea;

// Owns and steps every live enemy; on the game manager's object.
class EnemySpawnManager : public engine::Component {
  VORLANE_COMPONENT(EnemySpawnManager)

 public:
  // Before another area's scene loads.
  void LoadNewScene() { ++sceneChanges_; }
  // Switches on the loaded scene's enemy areas of that phase (and those of every phase, 0),
  // switches the others off, and returns the kept ones in scene order.
  std::vector<EnemyArea*> ActivateEnemyAreas(int phase);
  // Once the player is enabled.
  void Init() { ++inits_; }

  int sceneChanges() const { return sceneChanges_; }
  int inits() const { return inits_; }

 private:
  int sceneChanges_ = 0;
  int inits_ = 0;
};

}  // namespace vorlane
