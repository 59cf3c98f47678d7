// What a new game phase means for the inventory's side: the vendor's new stock.
#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/items/ItemManager.h"
#include "game/ui/UIManager.h"

namespace vorlane {

void ItemManager::ChangeGamePhase(int phase) {
  world().log().Infof("New vendor stock for game phase {}", phase);
  SetNewStoreItems(true);
  Manager::CallLater(
      *this,
      [] {
        if (UIManager* u = Manager::ui())
          u->QueueObjectiveMessage("I've got some new stock that might interest you.");
      },
      NEW_STOCK_MESSAGE_DELAY);
}

}  // namespace vorlane
