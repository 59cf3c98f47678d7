#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/input/ScriptedInputSource.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/WorldScriptHost.h"
#include "game/items/GameItem.h"
#include "game/items/ItemManager.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

constexpr int BANDAGE_ROLL = 50;
constexpr int HARD_HAT = 32;

using ScriptItemLocatorPlayTest = testing::MainStreetScenario<engine::testing::TestWorld>;

// A script drags an item by its name, wherever earlier pick-ups put it in the inventory: the
// Hard Hat goes from its slot onto the hat slot and is worn.
TEST_F(ScriptItemLocatorPlayTest, AnItemIsFoundInTheInventoryByItsName) {
  StartOnMainStreet();
  ItemManager& items = *ItemManager::instance();
  items.AddItemToInventory(GameItem::Create(BANDAGE_ROLL));
  items.AddItemToInventory(GameItem::Create(HARD_HAT));
  ASSERT_EQ(items.equippedHat(), nullptr);

  const auto path = dataDir() / "drag.json";
  std::ofstream(path) << R"({"events": [
      {"after": 0, "do": "tap", "button": "Pause"},
      {"after": 0, "do": "wait", "probe": "state", "equals": "PauseMenu"},
      {"after": 0.3, "do": "hold", "item": "Hard Hat"},
      {"after": 0.2, "do": "hold", "widget": "Manager/UI/PauseMenu/InventoryPanel/HatSlot"},
      {"after": 0.2, "do": "release", "widget": "Manager/UI/PauseMenu/InventoryPanel/HatSlot"},
      {"after": 0.5, "do": "tap", "item": "Nothing Of The Kind", "timeout": 1, "step": "absent"},
      {"after": 0, "do": "stop"}
    ]})";
  engine::ScriptedInputSource* script = StartScript(path, "");
  ASSERT_NE(script, nullptr);
  EXPECT_FALSE(RunScript(*script, 30 * 20));
  // The drag ran, then the press on an item nobody carries timed out naming it.
  EXPECT_NE(script->failure().find("(\"absent\")"), std::string::npos) << script->failure();
  ASSERT_NE(items.equippedHat(), nullptr);
  EXPECT_EQ(items.equippedHat()->name(), "Hard Hat");
}

}  // namespace
}  // namespace vorlane
