/*
 * Checks what the selection box shows for a chosen item, and what its destroy action removes.
 * SetUp puts freshly made labels, sprites, icons and slots into the UI's own references, so the
 * tests read results straight from those widgets. Each test selects an item through
 * SetSelectedItem, OnSelectItem or OnSelectSlot, then looks at texts, active flags and sprite
 * names. The route matters: the same heirloom shows a value when picked from an inventory slot but
 * not when selected directly.
 */
#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/items/ItemManager.h"
#include "game/ui/ItemUISlot.h"
#include "game/ui/SelectionBoxIcon.h"
#include "tests/game/player/PlayerFixture.h"

namespace vorlane {
namespace {

using Id = ItemStat::Identifier;

// The inventory tab's selection box with six stat icons, over a player in play.
class SelectionBoxTest : public testing::PlayerFixture {
 protected:
  // The base SetUp has to come first, because the rest replaces references on the UI that it
  // brings up. Both lists are cleared so that indexes count only the icons and slots added here.
  void SetUp() override {
    PlayerFixture::SetUp();
    UIManager& u = ui();
    u.selectionStatIcons.clear();
    u.inventorySlots.clear();
    u.selectionNameLabel = MakeWith<engine::Label>("Name");
    u.selectionDescription = MakeWith<engine::Label>("Description");
    u.selectionColumn1Label = MakeWith<engine::Label>("Column1");
    u.selectionColumn2Label = MakeWith<engine::Label>("Column2");
    u.selectionValueLabel = MakeWith<engine::Label>("Value");
    u.sellOnlyLabel = MakeWith<engine::Label>("SellOnly");
    u.selectionBoxBG = MakeWith<engine::Sprite>("Background");
    u.bgHolder = MakeWith<engine::Sprite>("Backing");
    // Six icons stand beside two columns of three lines: icon i belongs to entry i of Lines().
    for (int i = 0; i < 6; ++i) {
      auto* icon = Make("StatIcon")->AddComponent<SelectionBoxIcon>();
      icon->icon = icon->gameObject().AddComponent<engine::Sprite>();
      u.selectionStatIcons.emplace_back(icon);
    }
    u.gunIconStats = {Id::DPS, Id::Rate, Id::Spread, Id::Reload, Id::Clip, Id::Zoom, Id::Force};
    u.equipmentIconStats = {Id::Armor, Id::Health, Id::Crit, Id::Movement};
    // A slot's place in this list is the number that OnSelectSlot takes.
    for (int i = 0; i < 15; ++i) {
      auto* slot = Make("Slot" + std::to_string(i))->AddComponent<ItemUISlot>();
      u.inventorySlots.emplace_back(slot);
    }
  }
  // A gun of that base with the given amounts.
  GameItemPtr Gun(int id, float dps, float spread, float reload) {
    // GetStat's result is dereferenced unchecked, so the base item must already carry DPS, Spread
    // and Reload. The other stats keep the values Create gave them.
    GameItemPtr g = GameItem::Create(id);
    ItemStat::GetStat(g->stats(), Id::DPS)->amount = dps;
    ItemStat::GetStat(g->stats(), Id::Spread)->amount = spread;
    ItemStat::GetStat(g->stats(), Id::Reload)->amount = reload;
    return g;
  }
  // Splits both columns into exactly six entries, 0 to 2 from the first column and 3 to 5 from the
  // second. A column with fewer lines is padded: "a\nb" gives "a", "b" and "", because the search
  // position then rests at the end of the text. Anything after a third newline is dropped.
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (auto* l : {ui().selectionColumn1Label.Get(), ui().selectionColumn2Label.Get()}) {
      std::string t = l->text();
      size_t at = 0;
      for (int k = 0; k < 3; ++k) {
        const size_t nl = t.find('\n', at);
        out.push_back(t.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        at = nl == std::string::npos ? t.size() : nl + 1;
      }
    }
    return out;
  }
  bool IconOn(size_t i) { return ui().selectionStatIcons[i]->gameObject().activeSelf(); }
  ItemManager& items() { return *ItemManager::instance(); }
};

// The mark tells better or worse, not larger or smaller: a green > is better and a red < is worse.
// A Spread of 2 against the worn 2.2 therefore gets the green mark although the number is lower.
TEST_F(SelectionBoxTest, StatsCompareWithTheWornGunAndLowerIsBetterForSpreadAndReload) {
  GameItemPtr worn = Gun(10, 50.0f, 2.2f, 1.4f);
  items().EquipWeapon(worn, false);
  // With no gun worn, each comparison would come out as better, so the test stops here if
  // equipping failed.
  ASSERT_EQ(items().currentGun(), worn);
  struct Case {
    float dps, spread, reload;
    const char *dpsLine, *spreadLine, *reloadLine;
  };
  // The cases are better, worse and equal in all three stats. Equal amounts carry no mark, and
  // whole numbers lose their decimals, so 2.0 reads "2".
  for (const Case& c : {Case{60, 2.0f, 1.2f, "[ffffff]60[00ff00]>", "[ffffff]2[00ff00]>",
                             "[ffffff]1.2[00ff00]>"},
                        Case{40, 3.0f, 1.6f, "[ffffff]40[ff0000]<", "[ffffff]3[ff0000]<",
                             "[ffffff]1.6[ff0000]<"},
                        Case{50, 2.2f, 1.4f, "[ffffff]50", "[ffffff]2.2", "[ffffff]1.4"}}) {
    ui().SetSelectedItem(Gun(2, c.dps, c.spread, c.reload));
    // Entry 1 is skipped because it belongs to Rate, which Gun() does not set.
    const std::vector<std::string> l = Lines();
    EXPECT_EQ(l[0], c.dpsLine);
    EXPECT_EQ(l[2], c.spreadLine);
    EXPECT_EQ(l[3], c.reloadLine);
    for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(IconOn(i)) << i;
    EXPECT_EQ(ui().selectionStatIcons[2]->icon->spriteName(), "Icon - Spread");
  }
  // The worn gun itself: its stats without marks.
  ui().SetSelectedItem(worn);
  EXPECT_EQ(Lines()[0], "[ffffff]50");
  // Nothing of the kind worn: every line is better.
  ui().SetSelectedItem(GameItem::Create(30));  // the Headlamp
  // The Headlamp yields a single line, so the second entry is empty and the second icon is off.
  EXPECT_EQ(Lines()[0], "[ffffff]1[00ff00]>");
  EXPECT_EQ(Lines()[1], "");
  EXPECT_TRUE(IconOn(0));
  EXPECT_FALSE(IconOn(1));
  // The vendor's box reads the same rule.
  EXPECT_EQ(SelectionBoxStats::Mark(Id::Spread, ItemStat::GetStat(worn->stats(), Id::Spread), 1.0f),
            "[00ff00]>");
}

TEST_F(SelectionBoxTest, AmountsShowAsWrittenAndAShortListLeavesIconsAndLinesEmpty) {
  struct Case {
    Id id;
    float amount;
    const char* text;
  };
  // Crit, Movement and ExperienceEarned get a percent sign, while Reload is written plain. The -1
  // case must give an empty text, not "-1".
  for (const Case& c : {Case{Id::Crit, 3.5f, "3.5%"}, Case{Id::DPS, -1.0f, ""},
                        Case{Id::Movement, 5.0f, "5%"}, Case{Id::Reload, 1.25f, "1.25"},
                        Case{Id::ExperienceEarned, 10.0f, "10%"}})
    EXPECT_EQ(SelectionBoxStats::AmountText(c.id, c.amount), c.text) << c.amount;

  // Four stats fill the first column and one line of the second. Reload is entry 3, and entries 4
  // and 5 stay empty with their icons off.
  ui().gunIconStats = {Id::DPS, Id::Rate, Id::Spread, Id::Reload};
  ui().SetSelectedItem(Gun(13, 120.0f, 8.0f, 2.6f));
  const std::vector<std::string> l = Lines();
  EXPECT_NE(l[3], "");
  EXPECT_EQ(l[4], "");
  EXPECT_EQ(l[5], "");
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(IconOn(i), i < 4) << i;
  // Stats and description take turns: a gun hides the description, and the junk in the next test
  // shows it and hides the column.
  EXPECT_FALSE(ui().selectionDescription->gameObject().activeSelf());
}

TEST_F(SelectionBoxTest, JunkShowsItsSellValueOnlyWhenItIsNotAnHeirloom) {
  GameItemPtr junk = GameItem::Create(45);  // a Vinyl
  junk->quality = ItemQuality::None;
  ui().SetSelectedItem(junk);
  EXPECT_TRUE(ui().sellOnlyLabel->gameObject().activeSelf());
  EXPECT_EQ(ui().selectionValueLabel->text(), "[99FF00]$ " + std::to_string(junk->itemValue()));
  EXPECT_TRUE(ui().selectionDescription->gameObject().activeSelf());
  EXPECT_FALSE(ui().selectionColumn1Label->gameObject().activeSelf());
  // The box is filled at selection time, so the same item is selected again after its quality
  // changes.
  junk->quality = ItemQuality::Heirloom;
  ui().SetSelectedItem(junk);
  EXPECT_FALSE(ui().sellOnlyLabel->gameObject().activeSelf());
  EXPECT_FALSE(ui().selectionValueLabel->gameObject().activeSelf());
  // From an inventory slot the value shows in green.
  items().AddItemToInventory(junk);
  const int at = items().GetIndexOfInventory(junk);
  // A result of -1 would become a huge index in the cast below, so a failed lookup must end the
  // test here.
  ASSERT_GE(at, 0);
  Manager::OnPause();
  Step();
  ui().OnInventoryPress();
  ui().OnSelectSlot(at);
  EXPECT_EQ(ui().selectedSlot(), ui().inventorySlots[static_cast<size_t>(at)].Get());
  EXPECT_TRUE(ui().selectionValueLabel->gameObject().activeSelf());
  EXPECT_EQ(ui().selectionValueLabel->text(), "[00FF00]$ " + std::to_string(junk->itemValue()));
}

TEST_F(SelectionBoxTest, DestroyRemovesTheItemOfTheSlotTheSelectionCameFrom) {
  GameItemPtr junk = GameItem::Create(42);  // Cigarettes
  ASSERT_TRUE(items().AddItemToInventory(junk));
  const int at = items().GetIndexOfInventory(junk);
  ASSERT_GE(at, 0);
  Manager::OnPause();
  Step();
  ui().OnInventoryPress();
  // Nothing selected: nothing goes.
  ui().OnDestroyItem();
  EXPECT_EQ(items().GetIndexOfInventory(junk), at);
  // A press on the slot selects by item (as a drag does), not by slot number.
  ui().OnSelectItem(junk);
  // With no slot recorded, the destroy below has only the selected item to go by.
  EXPECT_EQ(ui().selectedSlot(), nullptr);
  ui().OnDestroyItem();
  EXPECT_EQ(items().GetIndexOfInventory(junk), -1);
  // The slot is emptied in place, and the selection goes with it, so a second destroy would have
  // no item to act on.
  EXPECT_EQ(items().GetInventoryItem(at), nullptr);
  EXPECT_EQ(ui().selectedItem(), nullptr);
  EXPECT_FALSE(ui().selectionNameLabel->gameObject().activeSelf());
}

}  // namespace
}  // namespace vorlane
