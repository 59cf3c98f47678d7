/*
 * Tests the vendor's side of the item manager: what is in stock, what things cost, and how buying,
 * selling, trading and upgrading change the player's record and inventory. The stock is built by
 * InitStoreItems from the ammunition boxes, the lists of the game phases and the ids already
 * bought, and ChangeGamePhase adds to it later. The first fixture sets those lists by hand in a
 * small world, while the second loads the sample game, to check saving, loading and the delayed
 * message about new stock.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/GameClock.h"
#include "game/ui/UIManager.h"
#include "tests/game/core/ManagerFixture.h"
#include "tests/game/items/ItemTestWorld.h"

namespace vorlane::testing {
namespace {

// The expected stocks are put together from these lists. They have to agree with the sample game's
// own data as well, because VendorStockLoadTest compares the loaded game with them and does not
// set them.
const std::vector<int> kBoxes = {24, 25, 26, 27};
const std::vector<int> kPhase1 = {10, 31, 35, 50};
const std::vector<int> kPhase2 = {13, 32, 33, 51};
const std::vector<int> kPhase3 = {12, 11, 36};
const std::vector<int> kPhase4 = {15, 34};
const std::vector<int> kPhase5 = {16};

std::vector<int> Ids(const std::vector<GameItemPtr>& items) {
  std::vector<int> out;
  // An empty slot becomes -1, so it keeps its place in the comparison and is not dereferenced.
  for (const GameItemPtr& i : items) out.push_back(i ? i->bItemID : -1);
  return out;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> lists) {
  std::vector<int> out;
  for (const auto& l : lists) out.insert(out.end(), l.begin(), l.end());
  return out;
}

// The item manager with the sample game's boxes and phase lists.
class VendorStockTest : public ItemTestWorld {
 protected:
  // The base constructor has already set up the inventory. The stock is not built here, so each
  // test has to call InitStoreItems before it looks at it.
  VendorStockTest() {
    items->pistolAmmoBoxId = 24;
    items->rifleAmmoBoxId = 25;
    items->shotgunAmmoBoxId = 26;
    items->sniperAmmoBoxId = 27;
    items->gamePhaseItems = {kPhase1, kPhase2, kPhase3, kPhase4, kPhase5};
  }

  // Gives the very object the stock holds, which BuyItem needs: a new item with the same id counts
  // as sold out. Null means the id is not in stock.
  GameItemPtr InStock(int id) {
    for (const GameItemPtr& i : items->storeItems())
      if (i->bItemID == id) return i;
    return nullptr;
  }
  GameItemPtr Carry(int id, int count = 1) {
    GameItemPtr i = Item(id, count);
    // A failed add is reported, but the test goes on and still gets the item.
    EXPECT_TRUE(items->AddItemToInventory(i));
    return i;
  }
  int FilledSlots() {
    int n = 0;
    // Empty slots are null entries of the inventory, whose size does not show how full it is.
    for (const GameItemPtr& i : inventory()) n += i != nullptr;
    return n;
  }
};

TEST_F(VendorStockTest, TheStockFollowsTheGamePhaseWithoutWhatWasBought) {
  struct Case {
    int phase;
    std::vector<int> bought;
    std::vector<int> stock;
  };
  // Phases 1 to 5 each add their list to those before, and phases 6 and 7 keep them all. Phase 0
  // and phases 8 and 9 leave just the boxes. Bought ids are taken out: with 10 and 35 bought,
  // phase 1 still gives 31 and 50.
  const Case cases[] = {
      {1, {}, Join({kBoxes, kPhase1})},
      {3, {10, 35}, Join({kBoxes, {31, 50}, kPhase2, kPhase3})},
      {5, {16}, Join({kBoxes, kPhase1, kPhase2, kPhase3, kPhase4})},
      {6, {}, Join({kBoxes, kPhase1, kPhase2, kPhase3, kPhase4, kPhase5})},
      {7, {}, Join({kBoxes, kPhase1, kPhase2, kPhase3, kPhase4, kPhase5})},
      {8, {}, kBoxes},
      {9, {}, kBoxes},
      {0, {}, kBoxes},
  };
  for (const Case& c : cases) {
    // The last argument is the new-stock flag, which newStoreItems then reports.
    items->InitStoreItems(c.bought, c.phase, false);
    EXPECT_EQ(Ids(items->storeItems()), c.stock) << "phase " << c.phase;
    EXPECT_FALSE(items->newStoreItems());
  }
  EXPECT_TRUE(Logged("INIT STORE ITEMS"));
  EXPECT_TRUE(Logged("storeItems: 24, 25, 26, 27 add item - Box of 9mm"));
}

TEST_F(VendorStockTest, ARisingPhaseAddsItsList) {
  struct Case {
    int phase;
    std::vector<int> added;
  };
  const Case cases[] = {{2, kPhase2}, {3, kPhase3}, {4, kPhase4}, {5, kPhase5}, {6, {}}, {8, {}}};
  for (const Case& c : cases) {
    // Each case starts again from phase 1, so the jump to a phase is tested alone.
    items->InitStoreItems({}, 1, false);
    items->ChangeGamePhase(c.phase);
    // The flag goes up even for phases 6 and 8, which add no items.
    EXPECT_TRUE(items->newStoreItems()) << c.phase;
    // A change of phase adds the list of the new phase and skips those between: going from 1 to 3
    // adds kPhase3 without kPhase2. Nothing is taken away either, so phase 8 keeps the list of
    // phase 1, unlike a stock built for phase 8.
    EXPECT_EQ(Ids(items->storeItems()), Join({kBoxes, kPhase1, c.added})) << c.phase;
  }
  // Looking at the Buy view marks it as seen.
  items->GetNPCItems(NPCWindowState::Buy);
  EXPECT_FALSE(items->newStoreItems());
}

TEST_F(VendorStockTest, PricesOfPurchasesAndSales) {
  auto upgraded = Item(10);
  upgraded->UpgradeItem();
  upgraded->UpgradeItem();
  struct Case {
    GameItemPtr item;
    int value;
    int sells;
  };
  const Case cases[] = {
      {Item(24), 20, 20},             // Box of 9mm
      {Item(99), 250, 150},           // "Big Heater": a gun sells for 60 %, the fraction dropped
      {Item(10), 220, 132},           // Police Pistol
      {upgraded, 220, 132},           // its upgrades add nothing to the price
      {Item(36), 140, 84},            // Running Shoes
      {Item(30), 120, 72},            // Headlamp
      {Item(40, 8), 24, 24},          // 8 Scrap Metal: junk is priced by the count
      {Item(41, 5), 75, 75},          // 5 Wristwatches
      {Item(50, 5), 8, 8},            // a stack of 5 Bandage Rolls is priced as one
      {Item(45), 50, 50},             // an heirloom Vinyl
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.item);
    EXPECT_EQ(c.item->itemValue(), c.value) << c.item->name();
    // Guns and worn items sell for 60 %, as 220 * 0.6 = 132 for the pistol. Boxes, junk, bandages
    // and heirlooms bring their full value.
    EXPECT_EQ(ItemManager::SellPrice(*c.item), c.sells) << c.item->name();
  }
}

TEST_F(VendorStockTest, ABoxOfAmmunitionStaysOnSaleAndIsPaidEachTime) {
  items->InitStoreItems({}, 1, false);
  record().credits = 100;
  record().totalBullets = {0, 0, 0, 0};
  GameItemPtr box = InStock(24);
  ASSERT_TRUE(box);
  EXPECT_TRUE(items->BuyItem(box));
  EXPECT_TRUE(items->BuyItem(box));
  // Two boxes at 20 credits leave 60 of 100, and each brings 15 rounds.
  EXPECT_EQ(record().credits, 60);
  EXPECT_EQ(record().totalBullets[0], 30);
  // The same box object is still in stock and nothing is noted as bought, so it can be sold
  // without end.
  EXPECT_EQ(InStock(24), box);
  EXPECT_TRUE(record().boughtItems().empty());
  EXPECT_EQ(FilledSlots(), 0);
  // A box that does not fit whole fills the pool, at the full price.
  record().totalBullets[0] = 90;
  EXPECT_TRUE(items->BuyItem(box));
  // 90 + 15 would be 105, and the pool stops at 99.
  EXPECT_EQ(record().totalBullets[0], 99);
  EXPECT_EQ(record().credits, 40);
}

TEST_F(VendorStockTest, ABoughtItemLeavesTheStockForTheInventoryAndIsRemembered) {
  items->InitStoreItems({}, 1, false);
  record().credits = 220;  // exactly the price
  GameItemPtr pistol = InStock(10);
  ASSERT_TRUE(pistol);
  EXPECT_TRUE(items->BuyItem(pistol));
  EXPECT_EQ(record().credits, 0);
  EXPECT_EQ(InStock(10), nullptr);
  EXPECT_EQ(record().boughtItems(), std::vector<int>{10});
  // The object from the stock itself moves into the inventory; no copy is made.
  EXPECT_EQ(items->GetIndexOfInventory(pistol), 0);
  // The next load leaves it out.
  items->InitStoreItems(record().boughtItems(), 1, false);
  // The pistol belongs to phase 1 and would be back in stock if the bought ids were not passed in.
  EXPECT_EQ(InStock(10), nullptr);
}

TEST_F(VendorStockTest, SellingAndTradingEmptyTheSlotAndPay) {
  GameItemPtr bandages = Carry(50, 5);
  GameItemPtr pistol = Carry(10);
  GameItemPtr vinyl = Carry(45);
  record().credits = 0;
  record().attributePoints = 0;
  EXPECT_TRUE(items->SellItem(bandages));
  EXPECT_EQ(record().credits, 8);
  EXPECT_TRUE(items->SellItem(pistol));
  // The pistol adds 132 to the 8 credits for the bandages.
  EXPECT_EQ(record().credits, 140);
  EXPECT_TRUE(items->TradeHeirloom(vinyl));
  // A traded heirloom pays one attribute point and no credits.
  EXPECT_EQ(record().attributePoints, 1);
  EXPECT_EQ(record().credits, 140);
  EXPECT_EQ(FilledSlots(), 0);
  // A sold item does not return to the stock.
  items->InitStoreItems({}, 1, false);
  // The sold items 10 and 50 show up once each, from the list of phase 1; the sales added no
  // second copy.
  EXPECT_EQ(Ids(items->storeItems()), Join({kBoxes, kPhase1}));
}

TEST_F(VendorStockTest, UpgradesCostOneTwoAndThreeHundredAndRaiseTheIdString) {
  GameItemPtr heater = Item(2);
  items->EquipWeapon(heater, false);
  ASSERT_EQ(items->currentGun(), heater);
  record().credits = 650;
  const int costs[] = {100, 200, 300};
  // The digits after the three of the item id count the upgrades, so a saved gun brings its
  // upgrades back with its id string.
  const char* ids[] = {"0020100", "0020200", "0020300"};
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(ItemManager::UpgradeCost(*heater), costs[n]);
    EXPECT_TRUE(items->UpgradeGun(heater));
    EXPECT_EQ(heater->internalID, ids[n]);
  }
  // 650 - 100 - 200 - 300 leaves 50.
  EXPECT_EQ(record().credits, 50);
  // -1 means there is no further upgrade to buy; it is not a price.
  EXPECT_EQ(ItemManager::UpgradeCost(*heater), -1);
  // Fully upgraded, it is offered no more.
  EXPECT_TRUE(items->GetNPCItems(NPCWindowState::Upgrade).empty());
}

// Each refused trade leaves credits, inventory, stock and the gun as they were.
TEST_F(VendorStockTest, RefusedTradesChangeNothing) {
  items->InitStoreItems({}, 1, false);
  // This gun lends its id string to the cases below. InitInventory builds a new gun from it each
  // time, with both upgrades, so the cases look it up in slot 0.
  GameItemPtr gun = Carry(11);  // Silenced Pistol, two upgrades
  gun->UpgradeItem();
  gun->UpgradeItem();
  GameItemPtr stranger = Item(41);  // not the player's
  struct Case {
    const char* what;
    int credits;
    int freeSlots;
    int pistolRounds;
    // The trade is a function so that InStock and inventory() are looked up when it runs, after
    // the case has set its state.
    std::function<bool()> trade;
    const char* line;
  };
  // The credit limits are tested one below the price: 219 for a pistol at 220 and 19 for a box at
  // 20. A box needs no free slot but does need room in its pool, so that has a case of its own.
  const Case cases[] = {
      {"too few credits", 219, 10, 0, [&] { return items->BuyItem(InStock(10)); },
       "You can't afford that."},
      {"a full inventory", 1000, 0, 0, [&] { return items->BuyItem(InStock(10)); },
       "You've got no room for that."},
      {"an item not in the stock", 1000, 10, 0, [&] { return items->BuyItem(Item(13)); },
       "Sold out."},
      {"a full ammunition pool", 1000, 10, 99, [&] { return items->BuyItem(InStock(24)); },
       "You can't carry any more of that."},
      {"a box too dear", 19, 10, 0, [&] { return items->BuyItem(InStock(24)); },
       "You can't afford that."},
      {"selling what is not carried", 0, 10, 0, [&] { return items->SellItem(stranger); }, ""},
      {"trading what is not carried", 0, 10, 0, [&] { return items->TradeHeirloom(stranger); },
       ""},
      {"a gun with no upgrade left", 1000, 10, 0,
       [&] { return items->UpgradeGun(inventory()[0]); },
       "That's as good as it gets."},
      {"nothing at all", 1000, 10, 0, [&] { return items->BuyItem(nullptr); }, ""},
  };
  for (const Case& c : cases) {
    InitInventory({gun->internalID});
    // Fills slots until the wanted number is free. With 10 free of 15, the gun and four more items
    // are carried.
    while (FilledSlots() < Settings::defaultInventorySize - c.freeSlots)
      ASSERT_TRUE(items->AddItemToInventory(Item(31))) << c.what;
    record().credits = c.credits;
    record().totalBullets = {c.pistolRounds, 0, 0, 0};
    record().attributePoints = 0;
    // Stock and inventory are noted after the set-up and right before the trade, so a difference
    // below comes from the trade alone.
    const std::vector<int> stock = Ids(items->storeItems());
    const std::vector<std::string> held = items->inventoryItemIds();

    EXPECT_FALSE(c.trade()) << c.what;
    // An empty line means a refusal without words. Such cases follow ones that set a line, so an
    // old line must not linger.
    EXPECT_EQ(items->refusal(), c.line) << c.what;
    EXPECT_EQ(record().credits, c.credits) << c.what;
    EXPECT_EQ(record().totalBullets[0], c.pistolRounds) << c.what;
    EXPECT_EQ(record().attributePoints, 0) << c.what;
    EXPECT_TRUE(record().boughtItems().empty()) << c.what;
    EXPECT_EQ(Ids(items->storeItems()), stock) << c.what;
    EXPECT_EQ(items->inventoryItemIds(), held) << c.what;
  }
}

TEST_F(VendorStockTest, WhatEachViewLists) {
  GameItemPtr vinyl = Carry(45);
  GameItemPtr pistol = Carry(10);
  GameItemPtr watch = Carry(41);
  GameItemPtr boots = Carry(35);
  GameItemPtr scrap = Carry(40, 3);
  GameItemPtr full = Carry(11);
  full->UpgradeItem();
  full->UpgradeItem();
  // The list is grouped by kind and not by slot: junk first, then worn items, then guns, with the
  // carried order kept inside a group. The heirloom is left out, as it can be traded but not sold.
  EXPECT_EQ(items->GetNPCItems(NPCWindowState::Sell),
            (std::vector<GameItemPtr>{watch, scrap, boots, pistol, full}));
  EXPECT_EQ(items->GetNPCItems(NPCWindowState::Trade), std::vector<GameItemPtr>{vinyl});
  // Unarmed: the inventory's guns with upgrades left, and no gun in hand to read.
  ASSERT_EQ(items->currentGun(), nullptr);
  // The gun with both upgrades is missing here, though the Sell view lists it.
  EXPECT_EQ(items->GetNPCItems(NPCWindowState::Upgrade), std::vector<GameItemPtr>{pistol});
  ASSERT_TRUE(items->CreateAndEquipGun("0020000"));
  // The gun in hand is not in the inventory and comes after the guns that are.
  EXPECT_EQ(items->GetNPCItems(NPCWindowState::Upgrade),
            (std::vector<GameItemPtr>{pistol, items->currentGun()}));
  EXPECT_TRUE(items->GetNPCItems(NPCWindowState::Default).empty());
  EXPECT_TRUE(items->GetNPCItems(NPCWindowState::Talk).empty());
}

TEST_F(VendorStockTest, AStoreItemAddedAloneIsAppended) {
  // Phase 9 stocks just the four boxes, so the added item is easy to see at the end.
  items->InitStoreItems({}, 9, false);
  items->AddStoreItem(99);
  EXPECT_EQ(Ids(items->storeItems()), Join({kBoxes, {99}}));
  EXPECT_TRUE(Logged("Adding store item with id of: 99"));
  items->AddStoreItem(998);  // no such item: nothing is added
  EXPECT_EQ(items->storeItems().size(), 5u);
}

// The sample game's record, saved and loaded: the stock comes back from the phase and the
// bought items, with the new-stock flag.
class VendorStockLoadTest : public ManagerFixture {
 protected:
  void SetUp() override {
    // The game is loaded before the capture starts, so the lines of the first load are not in it.
    LoadMain();
    log().StartCapture();
  }
  void AdvanceGameClock(double seconds) {
    clock().Advance(seconds);
    world().System<GameClock>().Step();
  }
  static constexpr const char* kToldLine =
      "Queue message - I've got some new stock that might interest you.";
};

TEST_F(VendorStockLoadTest, NewStockIsToldTwentySecondsAfterALoadAndFiftyFiveAfterAPhase) {
  struct Case {
    bool loaded;
    int phase;
    double delay;
  };
  // New stock found on a load is told after 20 s, and a change of phase after 55 s. Phase 6 adds
  // no items, yet the message still comes.
  const Case cases[] = {{true, 1, 20.0}, {false, 2, 55.0}, {false, 6, 55.0}};
  ItemManager* items = Manager::itemManager();
  for (const Case& c : cases) {
    items->InitStoreItems({}, 1, c.loaded);
    if (!c.loaded) items->ChangeGamePhase(c.phase);
    // Clears the message of the case before, so the count of 1 below belongs to this case.
    log().ClearCaptured();
    // Stops 0.1 s short of the delay and then goes 0.1 s past it, which pins the time from both
    // sides.
    AdvanceGameClock(c.delay - 0.1);
    EXPECT_FALSE(Logged(kToldLine)) << c.phase;
    AdvanceGameClock(0.2);
    EXPECT_EQ(log().Count(kToldLine), 1) << c.phase;
  }
  // Without new stock a load says nothing.
  items->InitStoreItems({}, 1, false);
  log().ClearCaptured();
  // 60 s is longer than both delays, so a message still waiting would have come by now.
  AdvanceGameClock(60.0);
  EXPECT_FALSE(Logged(kToldLine));
}

TEST_F(VendorStockLoadTest, ANewGameAndALoadedGameRebuildTheStock) {
  PlayerData pd;
  // Loading a record also rebuilds the stock of the item manager, which is what the checks below
  // look at.
  ASSERT_TRUE(pd.Load(PlayerData::Slot::Default));
  ItemManager* items = Manager::itemManager();
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(Ids(items->storeItems()), Join({kBoxes, kPhase1}));
  EXPECT_FALSE(items->newStoreItems());

  pd.gamePhase = 3;
  pd.AddBoughtItem(10);
  pd.AddBoughtItem(35);
  // The flag is set on the item manager and not on pd, so Save has to pick it up from there.
  items->SetNewStoreItems(true);
  ASSERT_TRUE(pd.Save(PlayerData::Slot::Manual));
  // Puts the stock back to phase 1 and lowers the flag, so the checks after the load cannot pass
  // on what was left from before.
  items->InitStoreItems({}, 1, false);

  PlayerData back;
  ASSERT_TRUE(back.Load(PlayerData::Slot::Manual));
  EXPECT_EQ(Ids(items->storeItems()), Join({kBoxes, {31, 50}, kPhase2, kPhase3}));
  EXPECT_TRUE(items->newStoreItems());
}

}  // namespace
}  // namespace vorlane::testing
