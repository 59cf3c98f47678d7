/*
 * Builds a small world for item tests: one object with the database and item manager, a hub object
 * with the player and objective managers, and a player object whose motion the hub refers to. The
 * constructor steps the world once before it fills the inventory, and a test may call
 * InitInventory again for a state of its own. The pointers kept here are plain ones to components
 * that belong to the world's objects.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/testing/TestWorld.h"
#include "game/core/GameClock.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/PlayerData.h"
#include "game/core/Settings.h"
#include "game/items/GameItem.h"
#include "game/items/ItemDatabase.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"

namespace vorlane::testing {

// A World with the sample game's item database, the item manager and a player hub, and an
// empty inventory of the default size.
class ItemTestWorld : public engine::testing::TestWorld {
 protected:
  ItemTestWorld() {
    // Capture starts before the objects are made, so their set-up lines can be matched too.
    log().StartCapture();
    engine::GameObject* root = Make("ItemManager");
    root->SetTag("ItemManager");
    database = root->AddComponent<ItemDatabase>();
    items = root->AddComponent<ItemManager>();
    items->crowbarId = 83;
    items->baseballBatId = 84;
    engine::GameObject* hubObject = Make("PlayerHub");
    hub = hubObject->AddComponent<PlayerManager>();
    objectives = hubObject->AddComponent<ObjectiveManager>();
    motion = Make("Player")->AddComponent<PlayerMotion>();
    hub->playerMotion.Reset(motion);
    Step();
    InitInventory({});
  }

  void InitInventory(const std::vector<std::string>& ids, const std::string& gun = "",
                     const std::vector<int>& worn = {0, 0, 0},
                     const std::vector<std::string>& quest = {},
                     int size = Settings::defaultInventorySize) {
    // motion must exist by now, because its transform is handed on.
    ItemManager::Init(ids, gun, worn, quest, size, &motion->transform());
  }

  GameItemPtr Item(int id) { return GameItem::Create(id); }
  GameItemPtr Item(int id, int count) { return GameItem::Create(id, count); }

  // Runs the game clock's due calls after `seconds` of real time.
  void AdvanceGameClock(double seconds) {
    // Moving the clock runs no calls by itself; the GameClock step after it does.
    clock().Advance(seconds);
    world().System<GameClock>().Step();
  }

  PlayerData& record() { return hub->record; }
  const std::vector<GameItemPtr>& inventory() { return items->fixedInventory(); }

  ItemDatabase* database = nullptr;
  ItemManager* items = nullptr;
  PlayerManager* hub = nullptr;
  ObjectiveManager* objectives = nullptr;
  PlayerMotion* motion = nullptr;
};

}  // namespace vorlane::testing
