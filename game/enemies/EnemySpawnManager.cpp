#include "game/enemies/EnemySpawnManager.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/enemies/EnemyArea.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(EnemySpawnManager)

std::vector<EnemyArea*> EnemySpawnManager::ActivateEnemyAreas(int phase) {
  std::vector<EnemyArea*> kept;
  for (EnemyArea* area : world().FindObjectsOfType<EnemyArea>(true)) {
    // Templates and pooled objects live in the persistent scene; only the area's own count.
    if (area->gameObject().scene() == &world().persistentScene()) continue;
    const bool keep = area->gamePhase == 0 || area->gamePhase == phase;
    area->gameObject().SetActive(keep);
    if (keep) kept.push_back(area);
  }
  return kept;
}

}  // namespace vorlane
