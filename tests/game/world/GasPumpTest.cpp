/*
 * Checks a pump that trades an empty gas can for a full one and tells the player about it in a
 * message window. Pump sets one up by hand, FireAndRead activates it and reads the window through,
 * and the tests then look at the items and at the reported activation. The activation has to
 * complete in all three outcomes: can exchanged, no empty can, and no full can to give.
 */
#include <string>

#include "game/items/GameItem.h"
#include "game/items/ItemManager.h"
#include "game/world/InteractiveGasPump.h"
#include "tests/game/world/WorldObjectFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

constexpr int EMPTY_GAS_CAN = 60;

class GasPumpTest : public testing::WorldObjectFixture {
 protected:
  InteractiveGasPump* Pump(const std::string& id) {
    engine::GameObject* go = Make(id, Vec3(0.0f, 0.0f, 6.0f));
    auto* p = go->AddComponent<InteractiveGasPump>();
    p->id = id;
    p->pumpSound = "SndPumpFill";
    p->fillGasCanMessage = {"The can fills, heavy and sloshing.", "Now get it to the <Generator>."};
    p->Init("0");
    // Turns the can names into ids, so it has to run again whenever a test changes a name.
    p->OnAreaLoadedComplete();
    return p;
  }
  ItemManager& items() { return *ItemManager::instance(); }
  // Fires the pump, reads its window to the end and lets it close.
  void FireAndRead(InteractiveGasPump& pump, size_t pages) {
    pump.OnActivate(nullptr);
    SlideIn();
    ASSERT_TRUE(WindowOpen());
    // A successful fill shows the two lines of fillGasCanMessage, while both refusals show one.
    ASSERT_EQ(window().messages.size(), pages);
    // The handle's activation completes only once the window is read.
    EXPECT_EQ(Reports(PlayerAction::Activate, pump.id), 0);
    // Starts at 1 because the last page is closed by Confirm: two pages need one OnAction.
    for (size_t i = 1; i < pages; ++i) {
      window().OnAction();
      SlideIn();
    }
    Confirm();
  }
};

TEST_F(GasPumpTest, TheEmptyCanBecomesTheFullOneAndTheActivationCompletes) {
  InteractiveGasPump* pump = Pump("Pump");
  EXPECT_EQ(pump->gasCanId, 61);
  EXPECT_EQ(pump->emptyGasCanId, EMPTY_GAS_CAN);
  items().AddQuestItem(GameItem::Create(EMPTY_GAS_CAN));
  ASSERT_TRUE(items().HasQuestItem("Empty Gas Can"));
  const int sounds = PlayedClip("SndPumpFill");
  FireAndRead(*pump, 2);
  EXPECT_FALSE(items().HasQuestItem("Empty Gas Can"));
  EXPECT_TRUE(hub().record.HasKey("Gas Can"));
  EXPECT_EQ(PlayedClip("SndPumpFill"), sounds + 1);
  EXPECT_GE(Reports(PlayerAction::Activate, "Pump"), 1);
}

TEST_F(GasPumpTest, WithoutTheEmptyCanItSaysSoAndStillCompletes) {
  InteractiveGasPump* pump = Pump("Pump");
  FireAndRead(*pump, 1);
  EXPECT_NE(window().messages[0].find("You do not have an "), std::string::npos);
  EXPECT_NE(window().messages[0].find("Empty Gas Can"), std::string::npos);
  EXPECT_EQ(window().messages[0].find('<'), std::string::npos);
  EXPECT_FALSE(hub().record.HasKey("Gas Can"));
  EXPECT_GE(Reports(PlayerAction::Activate, "Pump"), 1);
}

TEST_F(GasPumpTest, AFullCanThatCannotBeGivenLeavesTheEmptyOne) {
  InteractiveGasPump* pump = Pump("Pump");
  pump->gasCanName = "Jerry Can";
  // No item is called "Jerry Can", so the lookup gives -1 and the exchange must not take the empty
  // can.
  pump->OnAreaLoadedComplete();
  EXPECT_EQ(pump->gasCanId, -1);
  items().AddQuestItem(GameItem::Create(EMPTY_GAS_CAN));
  FireAndRead(*pump, 1);
  EXPECT_TRUE(items().HasQuestItem("Empty Gas Can"));
  EXPECT_GE(Reports(PlayerAction::Activate, "Pump"), 1);
}

}  // namespace
}  // namespace vorlane
