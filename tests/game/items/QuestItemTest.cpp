/*
 * Tests the items that stay out of the ordinary inventory: keys, which go to the player's record,
 * and quest items, which go to the item manager's own list. Rewards enter through AddRewardItem,
 * which sends an item to the right place, while pickups enter through AddQuestItem. Both can
 * complete the current fetch objective, seen as a step of objIndex. Further tests cover the
 * delayed knockback of the crowbar, rewards that wait for room and the clearing of quest items and
 * keys.
 */
#include <gtest/gtest.h>

#include "tests/game/items/ItemTestWorld.h"

namespace vorlane::testing {
namespace {

class QuestItemTest : public ItemTestWorld {
 protected:
  static ObjectiveData Fetch(std::vector<int> ids, bool turnIn = false) {
    return {.fetchObjective = true, .fetchItemIds = std::move(ids), .requireTurnIn = turnIn};
  }
  // An empty objective follows the fetch one, so completing it has somewhere to go and shows as
  // objIndex 1.
  void FetchObjective(std::vector<int> ids, bool turnIn = false) {
    objectives->SetObjectives({Fetch(std::move(ids), turnIn), {}});
    objectives->objIndex = 0;
  }
};

TEST_F(QuestItemTest, KeysWithLimitedUsesRunOutAndUnlimitedOnesNever) {
  ASSERT_TRUE(items->AddRewardItem(80));  // Service Key, two uses
  ASSERT_TRUE(items->AddRewardItem(83));  // Crowbar, unlimited
  ASSERT_EQ(record().keys.size(), 2u);
  EXPECT_EQ(record().keys[0].uses, 2);
  // A count of -1 marks a key without a limit; a limited key counts down from its uses, here 2, 1,
  // then gone for HasKey.
  EXPECT_EQ(record().keys[1].uses, -1);
  EXPECT_TRUE(record().HasKey("Service Key"));
  EXPECT_TRUE(Logged("checking for key [Service Key] against [Service Key]"));
  EXPECT_TRUE(record().UseKey("Service Key"));
  EXPECT_EQ(record().keys[0].uses, 1);
  EXPECT_TRUE(record().UseKey("Service Key"));
  EXPECT_FALSE(record().HasKey("Service Key"));
  EXPECT_FALSE(record().UseKey("Service Key"));
  // Five uses are more than the limited key had, and the crowbar must still be there afterwards.
  for (int n = 0; n < 5; ++n) EXPECT_TRUE(record().UseKey("Crowbar"));
  EXPECT_TRUE(record().HasKey("Crowbar"));
  EXPECT_FALSE(record().HasKey(""));
  // Keys never take an inventory slot.
  EXPECT_EQ(items->GetFirstNullIndexOfInventory(), 0);
}

TEST_F(QuestItemTest, AKeyComesBackFromItsSavedIdString) {
  auto key = PlayerData::CreateKeyFromID(GameItem::CreateInternalId(83, -1));
  ASSERT_TRUE(key);
  EXPECT_EQ(key->name, "Crowbar");
  EXPECT_EQ(key->uses, -1);
  EXPECT_EQ(key->image, "icon - crowbar");
  // The string reads as item 080 followed by 01, the uses left; the same place in the string holds
  // the count of a stack.
  key = PlayerData::CreateKeyFromID("0800100");
  EXPECT_EQ(key->uses, 1);
  // A string cut off after the count is refused with an empty result instead of being read in
  // part.
  EXPECT_FALSE(PlayerData::CreateKeyFromID("08001"));
}

TEST_F(QuestItemTest, TheCrowbarGivesItsKnockbackTwoAndAHalfSecondsLater) {
  record().currentGunType = GunType::Shotgun;
  ASSERT_TRUE(items->AddRewardItem(83));
  EXPECT_TRUE(record().hasCrowbar);
  EXPECT_FALSE(record().hasBat);
  // The call is due at 2.5 s. At 2.4 s the old move must still stand, and 0.2 s more takes the
  // clock past the due time.
  AdvanceGameClock(2.4);
  EXPECT_EQ(motion->knockbackAttack(), &motion->pistolKnockbackMove);
  AdvanceGameClock(0.2);
  EXPECT_EQ(motion->knockbackAttack(), &motion->crowbarKnockbackMove);

  // Any later key schedules it again.
  record().hasCrowbar = false;
  // Without the crowbar the gun type picks the move, and a shotgun takes the rifle's. This moves
  // the state off the crowbar, so the last check can pass only if a new call has run.
  motion->SetKnockbackAttack(GunType::Shotgun);
  EXPECT_EQ(motion->knockbackAttack(), &motion->rifleKnockbackMove);
  record().hasCrowbar = true;
  // Key 82 is not the crowbar; hasCrowbar in the record is what makes it schedule the call.
  ASSERT_TRUE(items->AddRewardItem(82));
  AdvanceGameClock(2.6);
  EXPECT_EQ(motion->knockbackAttack(), &motion->crowbarKnockbackMove);
}

TEST_F(QuestItemTest, AnOrdinaryKeyWithoutMeleeWeaponsSchedulesNothing) {
  ASSERT_TRUE(items->AddRewardItem(82));
  AdvanceGameClock(3);
  EXPECT_EQ(motion->knockbackAttack(), &motion->pistolKnockbackMove);
  // By 3 s a call due at 2.5 s would already have run and left the queue, so the unchanged move
  // above is needed as well to show that none was made.
  EXPECT_EQ(world().System<GameClock>().pendingCalls(), 0);
}

TEST_F(QuestItemTest, QuestRewardsGoToTheQuestList) {
  ASSERT_TRUE(items->AddRewardItem(67));
  EXPECT_TRUE(items->HasQuestItem("Map"));
  // The first slot is still free, so the map took no room in the inventory.
  EXPECT_EQ(items->GetFirstNullIndexOfInventory(), 0);
  EXPECT_TRUE(Logged("Add Reward Item: Map"));
}

TEST_F(QuestItemTest, ARewardThatDoesNotFitWaitsForRoomAndIsSavedMeanwhile) {
  InitInventory({}, "", {0, 0, 0}, {}, 1);
  ASSERT_TRUE(items->AddRewardItem(13));
  // The result is true for a reward that has to wait, since it is accepted and kept; an id that
  // gives no item returns false and adds nothing to the queue.
  EXPECT_TRUE(items->AddRewardItem(14));
  EXPECT_TRUE(Logged("No room in the inventory for the reward Hunting Rifle; it waits"));
  ASSERT_EQ(items->pendingRewards().size(), 1u);
  EXPECT_FALSE(items->AddRewardItem(555));
  Step();
  EXPECT_EQ(items->pendingRewards().size(), 1u);  // still no room

  // A save and a load meanwhile keep it waiting.
  const std::vector<std::string> saved = items->inventoryItemIds();
  // The waiting reward is saved after the carried items, so the list can be longer than the
  // inventory has slots.
  EXPECT_EQ(saved, (std::vector<std::string>{"0130000", "0140000"}));
  // The one slot takes the first id and the second goes back to waiting, so loading with a smaller
  // size loses nothing here.
  InitInventory(saved, "", {0, 0, 0}, {}, 1);
  ASSERT_EQ(items->pendingRewards().size(), 1u);

  items->RemoveItem(items->GetInventoryItem(0));
  // The queue is tried again in a world step, not inside RemoveItem, so the reward arrives after
  // this call.
  Step();
  EXPECT_TRUE(items->pendingRewards().empty());
  ASSERT_NE(items->GetInventoryItem(0), nullptr);
  EXPECT_EQ(items->GetInventoryItem(0)->bItemID, 14);
}

TEST_F(QuestItemTest, APickupDuringAFetchObjectiveCompletesIt) {
  FetchObjective({62, 63});
  // One of the two wanted items is not enough; the objective moves on once both are held.
  items->AddQuestItem(Item(62));
  EXPECT_EQ(objectives->objIndex, 0);
  EXPECT_TRUE(Logged("Quest item NOT found!! "));
  items->AddQuestItem(Item(63));
  EXPECT_EQ(objectives->objIndex, 1);
  EXPECT_TRUE(Logged("All quest items found!!!  Needs turn-in: False"));
}

TEST_F(QuestItemTest, APickupOutsideAFetchObjectiveIsOnlyAdded) {
  objectives->SetObjectives({{}, Fetch({62}), {}});
  items->AddQuestItem(Item(62));
  EXPECT_EQ(objectives->objIndex, 0);
  EXPECT_EQ(items->questItems().size(), 1u);
  objectives->objIndex = 1;
  // This checks the items already held against the objective that is now current, so item 62,
  // picked up one objective too early, still counts.
  items->AlertQuestPickup();
  EXPECT_EQ(objectives->objIndex, 2);
}

TEST_F(QuestItemTest, AKeyNamedByTheObjectiveCompletesIt) {
  // fetchObjective is left unset here: a key completes an objective by being named in its ids,
  // without that flag.
  objectives->SetObjectives({{.fetchItemIds = {61}}, {}});
  ASSERT_TRUE(items->AddRewardItem(61));  // "Gas Can": a key that is also a quest item
  EXPECT_EQ(objectives->objIndex, 1);
  EXPECT_TRUE(record().HasKey("Gas Can"));
  // An item that is both a key and a quest item is kept as a key and does not appear twice.
  EXPECT_FALSE(items->HasQuestItem("Gas Can"));
}

TEST_F(QuestItemTest, RemovingQuestItemsById) {
  for (int id : {62, 63, 62, 60}) items->AddQuestItem(Item(id));
  // The id is given twice because two copies are held. What remains keeps its order: 62, 63, 62,
  // 60 becomes 63, 60.
  items->RemoveQuestItemsbyId({62, 62});
  ASSERT_EQ(items->questItems().size(), 2u);
  EXPECT_EQ(items->questItems()[0]->baseItemID(), 63);
  // An id that is not held leaves the list as it is.
  items->RemoveQuestItembyId(999);
  EXPECT_EQ(items->questItems().size(), 2u);
  EXPECT_EQ(items->questItemIds(), (std::vector<std::string>{"0630100", "0600100"}));
  EXPECT_TRUE(Logged("    quest item[1] Empty Gas Can"));
}

TEST_F(QuestItemTest, KeyItemsListQuestItemsFirst) {
  items->AddRewardItem(80);
  items->AddQuestItem(Item(62));
  items->AddQuestItem(Item(63));
  std::vector<int> ids;
  for (const GameItemPtr& i : items->GetKeyItems()) ids.push_back(i->baseItemID());
  // The key was added first and still comes last, so the order is by kind and not by time.
  EXPECT_EQ(ids, (std::vector<int>{62, 63, 80}));
}

TEST_F(QuestItemTest, ClearingWithoutTheHeadlampWornTakesEveryHeadlampOutOfTheInventory) {
  InitInventory({"0400300", "0300100", "0410100", "0300100", "0500100"}, "", {0, 0, 0},
                {"0620100"});
  items->AddRewardItem(80);
  // The flag is raised so that its clearing below can be seen.
  items->SetNewStoreItems(true);
  items->ClearQuestAndKeys();
  EXPECT_TRUE(record().keys.empty());
  EXPECT_TRUE(items->questItems().empty());
  EXPECT_FALSE(items->newStoreItems());
  EXPECT_EQ(items->inventoryItemIds(), (std::vector<std::string>{"0400300", "0410100", "0500100"}));
  EXPECT_EQ(inventory().size(), 15u);
  // Taking out both headlamps closes the gaps: three items fill slots 0 to 2, slot 3 is empty, and
  // the inventory keeps its 15 slots.
  EXPECT_NE(inventory()[2], nullptr);
  EXPECT_EQ(inventory()[3], nullptr);
}

TEST_F(QuestItemTest, ClearingWithTheHeadlampWornOnlyTakesItOff) {
  InitInventory({"0300100"}, "", {30, 0, 0});
  EXPECT_TRUE(items->usingMiningHelmet());
  items->ClearQuestAndKeys();
  EXPECT_FALSE(items->usingMiningHelmet());
  EXPECT_TRUE(hub->darknessWallsActive());
  EXPECT_EQ(items->armorBonus(), 0);
  // The headlamp is listed in the inventory and worn at once. Clearing ends the wearing, with its
  // armor bonus, but leaves the item in its slot.
  EXPECT_EQ(items->inventoryItemIds(), (std::vector<std::string>{"0300100"}));
}

}  // namespace
}  // namespace vorlane::testing
