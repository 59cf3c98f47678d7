#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullMixer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameClock.h"
#include "game/items/ItemManager.h"
#include "game/ui/ItemUISlot.h"
#include "game/ui/NPCWindow.h"
#include "game/ui/SelectionBoxIcon.h"
#include "tests/game/player/PlayerFixture.h"

namespace vorlane {
namespace {

constexpr const char* kWindow = "Manager/UI/VendorWindow/Root/";

// The sample game's vendor window over a player in play with the new game's record: 450
// credits, 3 Scrap Metal, a Wristwatch and a Bandage Roll, and the phase-1 stock.
class VendorWindowTest : public testing::PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    log().StartCapture();
    ASSERT_NE(ui().npcWindow.Get(), nullptr);
    ui().npcWindow->Open([this] { ++closes; });
  }

  NPCWindow& window() { return *ui().npcWindow; }
  ItemManager& items() { return *Manager::itemManager(); }
  PlayerData& record() { return hub().record; }
  engine::Label* LabelAt(const std::string& path) {
    engine::GameObject* go = world().FindIncludingInactive(kWindow + path);
    return go ? go->GetComponent<engine::Label>() : nullptr;
  }
  bool Shown(const std::string& path) {
    engine::GameObject* go = world().FindIncludingInactive(kWindow + path);
    return go && go->activeInHierarchy();
  }
  void Tap(const std::string& path) {
    engine::GameObject* go = world().Find(kWindow + path);
    ASSERT_NE(go, nullptr) << path;
    const engine::Vec2 at = world().System<engine::UiSystem>().UiToScreen(go->transform().position());
    input().SetMousePosition(at);
    input().SetMouseButton(0, true);
    Step();
    input().SetMouseButton(0, false);
    Step();
  }
  ItemUISlot* Slot(size_t i) { return window().slots[i].Get(); }
  std::vector<int> Listed() {
    std::vector<int> ids;
    for (auto& s : window().slots)
      if (s && s->gameItem()) ids.push_back(s->gameItem()->bItemID);
    return ids;
  }
  ItemUISlot* SlotOf(int baseId) {
    for (auto& s : window().slots)
      if (s && s->gameItem() && s->gameItem()->bItemID == baseId) return s.Get();
    return nullptr;
  }
  // Presses a vendor slot as the slot's own message does.
  void Pick(ItemUISlot* slot) {
    engine::GameObject* manager = world().FindWithTag("Manager");
    ASSERT_NE(manager, nullptr);
    manager->SendMessage("OnSelectSlot", engine::Ref<engine::Object>(slot), true);
  }
  void WaitGameClock(float seconds) { RunFor(seconds); }
  int Played(const std::string& clip) {
    int n = 0;
    for (const auto& v : world().System<engine::AudioSystem>().nullMixer()->started())
      if (v.clip == clip) ++n;
    return n;
  }
  GameItemPtr Carry(int id, int count = 1) {
    GameItemPtr i = GameItem::Create(id, count);
    EXPECT_TRUE(items().AddItemToInventory(i));
    return i;
  }

  int closes = 0;
};

// A window of its own, as made: the greeting shown last is line 0.
TEST_F(VendorWindowTest, GreetingsNeverRepeatTheLastOneAndASingleLineIsThatLine) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      // Every draw from 0..0 is 0; it moves on to 1 whenever it is the line shown last.
      {{"A", "B"}, {"B", "A", "B", "A"}},
      {{"Only"}, {"Only", "Only", "Only"}},
      {{}, {"", ""}},
  };
  for (const Case& c : cases) {
    engine::GameObject* go = Make("Greeter");
    auto* fresh = go->AddComponent<NPCWindow>();
    fresh->dialogLabel.Reset(Make("Line")->AddComponent<engine::Label>());
    fresh->randomText = c.lines;
    for (const std::string& expected : c.shown) {
      fresh->ChangeToDefault();
      EXPECT_EQ(fresh->dialogText(), "\"" + expected + "\"");
    }
  }
}

TEST_F(VendorWindowTest, EachViewShowsItsHeaderLineCreditsAndList) {
  EXPECT_TRUE(Shown("BuyButton"));
  EXPECT_FALSE(Shown("Slots"));
  EXPECT_FALSE(Shown("ConfirmButton"));
  EXPECT_FALSE(Shown("Header"));
  EXPECT_EQ(LabelAt("VendorLine")->lineWidth, 220.0f);

  Tap("BuyButton");
  EXPECT_EQ(window().currentState(), NPCWindowState::Buy);
  EXPECT_TRUE(Shown("Header"));
  EXPECT_EQ(LabelAt("Header/Title")->text(), "BUY");
  EXPECT_EQ(window().dialogText(), "\"Buy some shit will ya?\"");
  EXPECT_EQ(LabelAt("VendorLine")->lineWidth, 380.0f);
  EXPECT_TRUE(Shown("Credits"));
  EXPECT_EQ(LabelAt("Credits")->text(), "450");
  EXPECT_FALSE(Shown("BuyButton"));
  EXPECT_TRUE(Shown("Slots"));
  EXPECT_EQ(Listed(), (std::vector<int>{24, 25, 26, 27, 10, 31, 35, 50}));
  EXPECT_TRUE(Shown("ConfirmButton"));
  EXPECT_FALSE(window().confirmPressable());
  EXPECT_EQ(window().confirmCaption(), "BUY");
  EXPECT_EQ(window().closeButtonSprite->spriteName(), window().backSpriteName);

  // Back, then Sell: the player's junk, equipment and guns.
  Tap("CloseButton");
  EXPECT_EQ(window().currentState(), NPCWindowState::Default);
  EXPECT_EQ(window().closeButtonSprite->spriteName(), window().closeSpriteName);
  Carry(45);  // an heirloom: traded, never sold
  Tap("SellButton");
  EXPECT_EQ(LabelAt("Header/Title")->text(), "SELL");
  EXPECT_EQ(Listed(), (std::vector<int>{40, 41}));
  Tap("CloseButton");
  Tap("TradeButton");
  EXPECT_EQ(LabelAt("Header/Title")->text(), "TRADE");
  EXPECT_FALSE(Shown("Credits"));
  EXPECT_EQ(Listed(), std::vector<int>{45});
  Tap("CloseButton");

  // A full pistol pool leaves its box out of the Buy view.
  record().totalBullets[0] = Settings::MAX_AMMO_CAPACITY[0];
  Tap("BuyButton");
  EXPECT_EQ(Listed(), (std::vector<int>{25, 26, 27, 10, 31, 35, 50}));
  EXPECT_EQ(closes, 0);
}

// The stock shows in the scene's vendor slots, which do not drag: a tap selects.
TEST_F(VendorWindowTest, TheVendorSlotsShowTheStockAndATapSelects) {
  Tap("BuyButton");
  ItemUISlot* pistol = Slot(4);
  ASSERT_NE(pistol->gameItem(), nullptr);
  ASSERT_EQ(pistol->gameItem()->bItemID, 10);
  EXPECT_EQ(pistol->slotType(), ItemUISlot::SlotType::NPC);
  EXPECT_FALSE(pistol->allowDragging());
  EXPECT_EQ(pistol->icon->spriteName(), "loot - pistol01");
  EXPECT_TRUE(pistol->icon->enabled());
  EXPECT_EQ(Slot(7)->icon->spriteName(), "icon - bandage");
  EXPECT_FALSE(Slot(11)->icon->enabled());
  Tap("Slots/Slot4");
  EXPECT_FALSE(ItemUISlot::itemDragged());
  EXPECT_EQ(window().selectedItem(), pistol->gameItem());
  EXPECT_EQ(window().confirmCaption(), std::to_string(pistol->gameItem()->itemValue()));
}

TEST_F(VendorWindowTest, TheConfirmButtonCarriesThePriceAndTakesExactlyEnoughCredits) {
  window().ChangeToBuy();
  ItemUISlot* pistol = SlotOf(10);
  ASSERT_NE(pistol, nullptr);
  for (int credits : {219, 220}) {
    record().credits = credits;
    Pick(pistol);
    EXPECT_EQ(window().selectedItem(), pistol->gameItem());
    EXPECT_EQ(window().confirmCaption(), "220");
    EXPECT_EQ(window().confirmPressable(), credits >= 220) << credits;
    EXPECT_EQ(window().confirmButtonBGImage->color,
              credits >= 220 ? window().confirmEnabled : window().confirmDisabled);
  }
  EXPECT_EQ(window().dialogText(), "\"" + pistol->gameItem()->bItem->vendorDescription + "\"");
  const GameItemPtr bought = pistol->gameItem();
  Tap("ConfirmButton");
  EXPECT_EQ(record().credits, 0);
  EXPECT_EQ(LabelAt("Credits")->text(), "0");
  EXPECT_GE(items().GetIndexOfInventory(bought), 0);
  // Its slot is empty at once; the list comes back a second later without it.
  EXPECT_EQ(pistol->gameItem(), nullptr);
  WaitGameClock(1.1);
  EXPECT_EQ(SlotOf(10), nullptr);
  EXPECT_TRUE(Logged("Slot[0] item: Box of 9mm"));

  // An empty slot clears the selection; its message reaches the window too.
  Pick(Slot(11));
  EXPECT_EQ(window().selectedItem(), nullptr);
  EXPECT_EQ(window().dialogText(), "\"\"");
  EXPECT_FALSE(window().confirmPressable());
}

// After a trade the traded item's slot waits for the re-list: it can't be picked and
// confirmed a second time in that second.
TEST_F(VendorWindowTest, ATradedItemCantBeTradedAgainBeforeTheReList) {
  window().ChangeToSell();
  ItemUISlot* watch = SlotOf(41);
  ASSERT_NE(watch, nullptr);
  const GameItemPtr item = watch->gameItem();
  record().credits = 0;
  Pick(watch);
  EXPECT_EQ(LabelAt("SelectionBox/Value")->text(), "[99FF00]+ $15");
  EXPECT_EQ(window().confirmCaption(), "SELL");
  window().OnConfirm();
  EXPECT_EQ(record().credits, 15);
  EXPECT_TRUE(window().relisting());
  EXPECT_FALSE(window().confirmPressable());
  // Picking another slot and then the sold one again finds nothing to sell.
  Pick(SlotOf(40));
  Pick(watch);
  EXPECT_EQ(window().selectedItem(), nullptr);
  window().OnConfirm();
  EXPECT_EQ(record().credits, 15);
  WaitGameClock(1.1);
  EXPECT_FALSE(window().relisting());
  EXPECT_EQ(Listed(), std::vector<int>{40});
  EXPECT_EQ(items().GetIndexOfInventory(item), -1);
}

TEST_F(VendorWindowTest, TheSalePriceShownIsSixtyPercentForGunsAndTheWholeValueForJunk) {
  Carry(99);
  Carry(40, 10);
  window().ChangeToSell();
  struct Case {
    int id;
    const char* value;
  };
  // "Big Heater" 250, 3 + 10 Scrap Metal (30 and 9).
  for (const Case& c : {Case{99, "[99FF00]+ $150"}, Case{41, "[99FF00]+ $15"}}) {
    Pick(SlotOf(c.id));
    EXPECT_EQ(LabelAt("SelectionBox/Value")->text(), c.value) << c.id;
    EXPECT_TRUE(window().confirmPressable());
  }
  window().ChangeToTrade();
  Carry(46);
  window().ChangeToTrade();
  Pick(SlotOf(46));
  EXPECT_EQ(LabelAt("SelectionBox/Value")->text(), "[dddddd]+1 [ffdd11]SKILL POINT");
  EXPECT_EQ(window().confirmCaption(), "TRADE");
  const int points = record().attributePoints;
  window().OnConfirm();
  EXPECT_EQ(record().attributePoints, points + 1);
}

// Each upgrade shows the next one's price and whether it can be paid, so credits never go
// below zero; the last one takes the gun off the list two seconds later.
TEST_F(VendorWindowTest, UpgradesShowTheNextPriceAndTheFullGunLeavesTheList) {
  ASSERT_TRUE(items().CreateAndEquipGun("0020000"));
  record().credits = 250;
  window().ChangeToUpgrade();
  ASSERT_EQ(Listed(), std::vector<int>{2});
  Pick(Slot(0));
  EXPECT_EQ(window().confirmCaption(), "$ 100");
  EXPECT_TRUE(window().confirmPressable());
  EXPECT_FALSE(Shown("SelectionBox/UpgradeStar0"));
  EXPECT_TRUE(Shown("SelectionBox/UpgradePlace2"));
  window().OnConfirm();
  EXPECT_EQ(record().credits, 150);
  EXPECT_EQ(items().currentGun()->internalID, "0020100");
  EXPECT_TRUE(Shown("SelectionBox/UpgradeStar0"));
  EXPECT_EQ(window().confirmCaption(), "$ 200");
  EXPECT_FALSE(window().confirmPressable());
  window().OnConfirm();
  EXPECT_EQ(record().credits, 150);
  EXPECT_EQ(items().currentGun()->upgradesBought(), 1);

  record().credits = 500;
  window().SetupButtons();
  window().OnConfirm();
  EXPECT_EQ(window().confirmCaption(), "$ 300");
  window().OnConfirm();
  EXPECT_EQ(record().credits, 0);
  EXPECT_EQ(items().currentGun()->upgradesBought(), 3);
  EXPECT_FALSE(window().confirmPressable());
  WaitGameClock(1.5);
  EXPECT_EQ(Listed(), std::vector<int>{2});
  WaitGameClock(0.6);
  EXPECT_TRUE(Listed().empty());
}

TEST_F(VendorWindowTest, StatLinesCompareWithTheGunInHand) {
  ASSERT_TRUE(items().CreateAndEquipGun("0020000"));  // the heater: DPS 40, Spread 3, Reload 1.6
  Carry(10);  // Police Pistol: DPS 50, Spread 2.2, Reload 1.4, Clip 12, Rate 2.2, Force 7
  window().gunIconStats = {ItemStat::Identifier::DPS,    ItemStat::Identifier::Spread,
                           ItemStat::Identifier::Reload, ItemStat::Identifier::Clip,
                           ItemStat::Identifier::Slugs,  ItemStat::Identifier::Rate,
                           ItemStat::Identifier::Force,  ItemStat::Identifier::Zoom};
  window().ChangeToSell();
  Pick(SlotOf(10));
  // Six lines at most; the pistol has no Slugs, so no line for it.
  EXPECT_EQ(LabelAt("SelectionBox/Column1")->text(),
            "[ffffff]50[00ff00]>\n[ffffff]2.2[00ff00]>\n[ffffff]1.4[00ff00]>");
  EXPECT_EQ(LabelAt("SelectionBox/Column2")->text(),
            "[ffffff]12[00ff00]>\n[ffffff]2.2[00ff00]>\n[ffffff]7[00ff00]>");
  const auto& icons = window().selectionStatIcons;
  ASSERT_EQ(icons.size(), 6u);
  EXPECT_EQ(icons[1]->icon->spriteName(), "Icon - Spread");
  EXPECT_EQ(icons[5]->icon->spriteName(), "Icon - Force");
  for (const auto& i : icons) EXPECT_TRUE(i->gameObject().activeInHierarchy());

  // The gun in hand itself compares with nothing; a weaker one is marked worse.
  window().ChangeToUpgrade();
  ItemUISlot* heater = SlotOf(2);
  ASSERT_NE(heater, nullptr);
  Pick(heater);
  EXPECT_EQ(LabelAt("SelectionBox/Column1")->text(), "[ffffff]40\n[ffffff]3\n[ffffff]1.6");
  ASSERT_TRUE(items().EquipWeapon(SlotOf(10)->gameItem(), false) != nullptr);
  window().ChangeToUpgrade();
  Pick(SlotOf(2));
  EXPECT_EQ(LabelAt("SelectionBox/Column1")->text(),
            "[ffffff]40[ff0000]<\n[ffffff]3[ff0000]<\n[ffffff]1.6[ff0000]<");
}

TEST_F(VendorWindowTest, TheCloseButtonClosesOnceAndTalkLeavesWithoutTheCallback) {
  Tap("CloseButton");
  EXPECT_FALSE(window().isOpen());
  EXPECT_EQ(closes, 1);
  window().OnClose();
  EXPECT_EQ(closes, 1);

  window().Open([this] { ++closes; });
  Tap("TalkButton");
  EXPECT_FALSE(window().isOpen());
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace vorlane
