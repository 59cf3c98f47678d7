/*
 * Puts items in a container, opens the loot window over it and checks what the rows show and what
 * a press does. A press marks a row and the release takes its item, so the container's list
 * shrinks, the later rows move up and the item manager receives the item. Window, container and
 * item manager each hold part of the state, and closing has to leave them in agreement, whether it
 * comes from the last item, the close button, cancel, the pause menu or the manager itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullMixer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameClock.h"
#include "game/items/ItemManager.h"
#include "game/ui/LootWindow.h"
#include "game/world/LootContainer.h"
#include "tests/game/world/WorldObjectFixture.h"

namespace vorlane {
namespace {

constexpr int POLICE_PISTOL = 10;
constexpr int SCRAP_METAL = 40;  // junk, stacks of 10
constexpr int WRISTWATCH = 41;   // junk, stacks of 5
constexpr int CIGARETTES = 42;
constexpr int HEART_PILLS = 62;  // a quest item

std::string Id(int base, int count = 1) {
  return GameItem::Create(base, count)->internalID;
}

// The sample game's loot window over a container in play.
class LootWindowTest : public testing::WorldObjectFixture {
 protected:
  // Restores a container from its saved text and has the item manager open the window on it,
  // without the container's own interaction. The ids follow a leading 0 and are joined by bars:
  // ids a and b give 00@0a|b, and an empty list gives 00@0.
  LootContainer* Open(const std::vector<std::string>& ids) {
    std::string own = "0";
    for (size_t i = 0; i < ids.size(); ++i) own += (i ? "|" : "") + ids[i];
    LootContainer* lc = Usable<LootContainer>("Crate" + std::to_string(++made_), {0.0f, 0.0f, 3.0f});
    Restore(*lc, "00@" + own);
    items().LootRequest(*lc);
    RunFor(0.4f);
    return lc;
  }
  LootWindow& window() { return *ui().lootWindow; }
  ItemManager& items() { return *ItemManager::instance(); }
  // Counts rows from 0, as the container's list does, while Take below counts from 1: Take(2) acts
  // on Row(1).
  LootWindow::LootEntry& Row(int i) { return window().lootEntries[static_cast<size_t>(i)]; }
  bool RowOn(int i) { return Row(i).gameobject->activeSelf(); }
  std::string RowTitle(int i) { return Row(i).titleLabel->text(); }
  // Counts the starts the null mixer has recorded so far, so a test notes the number first and
  // then looks for the difference.
  int Played(const std::string& clip) {
    int n = 0;
    for (const auto& v : world().System<engine::AudioSystem>().nullMixer()->started())
      if (v.clip == clip) ++n;
    return n;
  }
  // A press on row r (1..4) and its release, as the scene's bindings call them.
  void Take(int r) {
    window().OnLootItem(r);
    window().OnLootRelease();
  }
  // Sets the item manager up again with a pistol in each of the default slots, so that a further
  // pistol finds no room. The id is made once and copied, so the slots all start from the same id
  // text.
  void FillInventory() {
    std::vector<std::string> ids(Settings::defaultInventorySize, Id(POLICE_PISTOL));
    ItemManager::Init(ids, "", {0, 0, 0}, {}, Settings::defaultInventorySize, &player());
  }
  // A tap where the object shows: down for a frame, up the next.
  void Tap(const std::string& path) {
    // Sends the press through mouse input at the object's screen position, so the scene's own
    // bindings are tested too. If the path is not found, the ASSERT leaves only this helper and
    // the calling test runs on.
    engine::GameObject* go = world().Find(path);
    ASSERT_NE(go, nullptr) << path;
    input().SetMousePosition(
        world().System<engine::UiSystem>().UiToScreen(go->transform().position()));
    input().SetMouseButton(0, true);
    Step();
    input().SetMouseButton(0, false);
    Step();
  }
  // Numbers the containers, so that several opened in one test get different names.
  int made_ = 0;
};

TEST_F(LootWindowTest, TheFrameFitsTheRows) {
  struct Case {
    int items;
    int rows;
  };
  // Five items still give four rows, and that case alone must log the warning about the limit.
  const Case cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {5, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    // The warning is looked for in this case's log only, so text from earlier cases has to go
    // first.
    log().ClearCaptured();
    std::vector<std::string> ids(static_cast<size_t>(c.items), Id(WRISTWATCH));
    Open(ids);
    ASSERT_TRUE(window().open());
    // Each row adds 124 to a fixed 80: three rows give 452, with a shadow of 461.
    const float height = 124.0f * static_cast<float>(c.rows) + 80.0f;
    EXPECT_FLOAT_EQ(window().bgSprite->size.y, height);
    EXPECT_FLOAT_EQ(window().bgSprite->size.x, window().bgSpriteScale.x);
    EXPECT_FLOAT_EQ(window().bgShadowSprite->size.y, height + 9.0f);
    EXPECT_FLOAT_EQ(window().bgShadowSprite->size.x, window().bgSpriteScale.x + 9.0f);
    EXPECT_FLOAT_EQ(window().lowerTrimSprite->transform().localPosition().y,
                    window().upperTrimSprite->transform().localPosition().y -
                        124.0f * static_cast<float>(c.rows) - 44.0f);
    // The window sits lower by half a row for each unused row, multiplied by its own scale. At a
    // scale of 1, three rows give -62 and no rows give -248.
    EXPECT_FLOAT_EQ(window().transform().localPosition().y,
                    -static_cast<float>(4 - c.rows) * 0.5f * 124.0f *
                        window().transform().localScale().y);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(RowOn(r), r < c.rows) << "row " << r;
    EXPECT_EQ(Logged("Number of Loot Items is not set up to be greater than 4"), c.items > 4);
    items().OnLootWindowClose();
    EXPECT_FALSE(window().open());
  }
}

TEST_F(LootWindowTest, RowsShowTitlesInTheirColours) {
  // Three items, three title rules: the quest item gets a fixed red, the cigarettes get white with
  // a coloured description, and the pistol gets the hex form of its own colour.
  LootContainer* lc = Open({Id(HEART_PILLS), Id(CIGARETTES, 3), Id(POLICE_PISTOL)});
  const std::vector<GameItemPtr>& loot = lc->loot();
  EXPECT_EQ(RowTitle(0), "[ff0000]HEART PILLS");
  EXPECT_EQ(Row(0).descriptionLabel->text(), loot[0]->bItem->description);
  // Only the first eight characters, the colour code, are compared, so the wording of a stack's
  // title is left open.
  EXPECT_EQ(RowTitle(1).substr(0, 8), "[ffffff]");
  EXPECT_EQ(Row(1).descriptionLabel->text(), "[ffaf00]" + loot[1]->bItem->description);
  EXPECT_EQ(RowTitle(2), GameItem::ColorToHex(loot[2]->color()) + "POLICE PISTOL");
  EXPECT_EQ(Row(2).icon->spriteName(), "loot - pistol01");
  EXPECT_NE(Row(2).icon->sprite(), nullptr);
  EXPECT_EQ(Row(1).icon->spriteName(), "icon - cigarettes");
  EXPECT_EQ(Row(1).iconBG->color, engine::Color(0.7f, 0.7f, 0.7f, 1.0f));
  EXPECT_EQ(Row(1).entryBG->color, window().defaultLootEntryColor);
}

TEST_F(LootWindowTest, ThePressedRowLightsUpInItsQualityColour) {
  struct Case {
    engine::Color quality;
    engine::Color lit;
  };
  // The highlight adds the same amount to each channel, just enough to bring the largest to 1. For
  // (0.2, 0.6, 0.4) that is 0.4, giving (0.6, 1.0, 0.8); white gains 0 and black gains 1, so both
  // end up white. Alpha comes from the second argument, not from the quality colour.
  const Case cases[] = {
      {{0.2f, 0.6f, 0.4f, 1.0f}, {0.6f, 1.0f, 0.8f, 0.5f}},
      {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.5f}},
      {{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.5f}},
  };
  for (const Case& c : cases) {
    const engine::Color h = LootWindow::HighlightColor(c.quality, 0.5f);
    EXPECT_NEAR(h.r, c.lit.r, 1e-6f);
    EXPECT_NEAR(h.g, c.lit.g, 1e-6f);
    EXPECT_NEAR(h.b, c.lit.b, 1e-6f);
    EXPECT_FLOAT_EQ(h.a, 0.5f);
  }
  LootContainer* lc = Open({Id(WRISTWATCH), Id(POLICE_PISTOL)});
  // No release follows, so the row stays marked and lit. The press counts from 1 but
  // activeEntryNum from 0, hence 1 for the second row.
  window().OnLootItem(2);
  EXPECT_EQ(window().activeEntryNum(), 1);
  RunFor(0.2f);  // the game stands still; the tween runs on the game's clock
  const engine::Color lit =
      LootWindow::HighlightColor(lc->loot()[1]->color(), window().defaultLootEntryColor.a);
  EXPECT_EQ(Row(1).entryBG->color, lit);
  EXPECT_EQ(Row(1).iconBG->color, lit);
}

TEST_F(LootWindowTest, TakingAnItemClosesUpTheList) {
  LootContainer* lc = Open({Id(SCRAP_METAL, 2), Id(POLICE_PISTOL), Id(CIGARETTES, 3)});
  // The pointers are kept before the take, because afterwards loot()[1] is a different item.
  const GameItemPtr second = lc->loot()[1], third = lc->loot()[2];
  const int looted = Played("UiLootItem"), shifted = Played("UiShiftItems");
  Take(2);
  ASSERT_EQ(lc->loot().size(), 2u);
  // The cigarettes, third until now, fill the second row, and the third row is switched off.
  EXPECT_EQ(Row(1).item, third);
  EXPECT_EQ(RowTitle(1), LootWindow::TitleText(*third));
  EXPECT_TRUE(RowOn(1));
  EXPECT_FALSE(RowOn(2));
  EXPECT_EQ(Played("UiLootItem"), looted + 1);
  EXPECT_EQ(Played("UiShiftItems"), shifted + 1);
  EXPECT_GE(items().GetIndexOfInventory(second), 0);

  // The last items: the window and the container close through the item manager.
  Take(1);
  // The same row serves twice because the cigarettes have moved up into it.
  Take(1);
  EXPECT_TRUE(lc->loot().empty());
  EXPECT_FALSE(window().open());
  EXPECT_EQ(items().currentLootableItem(), nullptr);
  EXPECT_FALSE(lc->lootable());
}

TEST_F(LootWindowTest, TheScenesRowsAndCloseButtonTakePresses) {
  LootContainer* lc = Open({Id(POLICE_PISTOL), Id(CIGARETTES, 3)});
  const GameItemPtr pistol = lc->loot()[0];
  Tap("Manager/UI/LootWindow/Row1");
  ASSERT_EQ(lc->loot().size(), 1u);
  EXPECT_GE(items().GetIndexOfInventory(pistol), 0);
  EXPECT_TRUE(window().open());
  Tap("Manager/UI/LootWindow/CloseButton");
  EXPECT_FALSE(window().open());
  // Closing by the button takes nothing: the cigarettes stay in the container while the manager
  // lets go of it.
  EXPECT_EQ(lc->loot().size(), 1u);
  EXPECT_EQ(items().currentLootableItem(), nullptr);
}

// Pausing while a container is being looted shuts the container's panel too, so it can be
// searched again afterwards.
TEST_F(LootWindowTest, ThePauseMenuClosesTheLootWindowThroughItsContainer) {
  LootContainer* lc = Open({Id(POLICE_PISTOL), Id(CIGARETTES, 3)});
  lc->LootWindowToggle(true);  // as the container's own use does
  ASSERT_EQ(items().currentLootableItem(), lc);
  ui().ShowPauseMenu();
  EXPECT_FALSE(window().open());
  EXPECT_FALSE(lc->lootPanelOpen());
  EXPECT_EQ(items().currentLootableItem(), nullptr);
  // Closing early differs from taking the last item: both items stay and the container remains
  // lootable, whereas an emptied one does not.
  EXPECT_EQ(lc->loot().size(), 2u);
  EXPECT_TRUE(lc->lootable());
}

TEST_F(LootWindowTest, MoreItemsThanRowsShiftWithoutRunningOffTheRows) {
  std::vector<std::string> ids;
  // Stacks of 1 to 6 are all under the limit of 10, so six separate entries meet a window with
  // four rows.
  for (int i = 1; i <= 6; ++i) ids.push_back(Id(SCRAP_METAL, i));
  LootContainer* lc = Open(ids);
  const int errors = Played("UiError");
  // A release before any press takes nothing.
  window().OnLootRelease();
  EXPECT_EQ(lc->loot().size(), 6u);
  Take(1);
  ASSERT_EQ(lc->loot().size(), 5u);
  for (int r = 0; r < 4; ++r) {
    EXPECT_TRUE(RowOn(r));
    EXPECT_EQ(Row(r).item, lc->loot()[static_cast<size_t>(r)]);
  }
  Take(4);
  // Five items become four and then three, so the fourth row still has an item for this take and
  // none after it.
  Take(4);
  ASSERT_EQ(lc->loot().size(), 3u);
  EXPECT_FALSE(RowOn(3));
  // A stale row (the fourth is gone) takes nothing.
  window().OnLootRelease();
  EXPECT_EQ(lc->loot().size(), 3u);
  EXPECT_EQ(Played("UiError"), errors);
}

TEST_F(LootWindowTest, AnItemThatDoesNotFitStaysAndTheFullIconFlashesOnItsRow) {
  FillInventory();
  LootContainer* lc = Open({Id(WRISTWATCH), Id(POLICE_PISTOL)});
  const int errors = Played("UiError");
  // The second row is used so that the icon's height shows it was placed on the pressed row.
  Take(2);
  EXPECT_EQ(lc->loot().size(), 2u);
  EXPECT_EQ(Played("UiError"), errors + 1);
  engine::Sprite& full = *window().fullIcon;
  EXPECT_TRUE(full.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(full.transform().localPosition().y,
                  Row(1).gameobject->transform().localPosition().y);
  // After 1 s the icon is still on but partly faded. By 1.7 s it is off, with its alpha back at 1
  // so that it can show in full the next time.
  RunFor(1.0f);
  EXPECT_TRUE(full.gameObject().activeSelf());
  EXPECT_LT(full.alpha(), 1.0f);
  RunFor(0.7f);
  EXPECT_FALSE(full.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(full.alpha(), 1.0f);
  EXPECT_TRUE(window().open());
  EXPECT_TRUE(RowOn(1));
}

TEST_F(LootWindowTest, TheFrameFollowsTheContainersWindowInfo) {
  struct Case {
    MaterialType material;
    engine::Color LootWindow::*title;
  };
  // Each material is paired with a pointer to its title colour field, which is read below as
  // window().*c.title.
  const Case cases[] = {{MaterialType::Wood, &LootWindow::woodLabelColor},
                        {MaterialType::Rusted, &LootWindow::rustedLabelColor},
                        {MaterialType::Metal, &LootWindow::metalLabelColor},
                        {MaterialType::Stone, &LootWindow::stoneLabelColor}};
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::EnumToString(c.material));
    LootContainer* lc =
        Usable<LootContainer>("Box" + engine::EnumToString(c.material), {0.0f, 0.0f, 3.0f},
                              [&](LootContainer& box) {
                                box.windowInfo = {"Tool Box", {0.5f, 1.0f, 0.25f, 1.0f},
                                                  c.material};
                              });
    Restore(*lc, "00@0" + Id(WRISTWATCH));
    // The container's own interaction opens the window here, in place of the direct request to the
    // manager that Open makes.
    lc->OnInteract();
    RunFor(0.4f);
    ASSERT_TRUE(window().open());
    EXPECT_EQ(window().windowLabel->text(), "Tool Box");
    EXPECT_EQ(window().windowLabel->color, window().*c.title);
    const std::string trim = "trim - " + engine::EnumToString(c.material);
    for (engine::Sprite* s : {window().upperTrimSprite.Get(), window().lowerTrimSprite.Get()}) {
      EXPECT_EQ(s->spriteName(), trim);
      EXPECT_NE(s->sprite(), nullptr);
      EXPECT_EQ(s->color, engine::Color(0.5f, 1.0f, 0.25f, 1.0f));
    }
    // The background is the trim colour times 0.6 with alpha kept: 0.5, 1 and 0.25 become 0.3, 0.6
    // and 0.15.
    EXPECT_EQ(window().bgSprite->color, engine::Color(0.3f, 0.6f, 0.15f, 1.0f));
    window().OnClose();
    EXPECT_FALSE(window().open());
    RunFor(0.5f);
  }
}

TEST_F(LootWindowTest, CancelClosesTheWindowOnceAndLeavesNoListener) {
  // Counted before the window opens, so the checks hold whatever else listens to the event. A
  // listener left behind would still be called by a later cancel, when the window is already
  // closed.
  const int listeners = Manager::OnCancelEvent().size();
  LootContainer* lc = Open({Id(WRISTWATCH)});
  EXPECT_EQ(Manager::OnCancelEvent().size(), listeners + 1);
  Manager::OnCancelEvent().Invoke();
  EXPECT_FALSE(window().open());
  EXPECT_EQ(Manager::OnCancelEvent().size(), listeners);
  EXPECT_EQ(lc->loot().size(), 1u);
  EXPECT_EQ(items().currentLootableItem(), nullptr);
  // Closed by the item manager (the player walked away): the listener goes too.
  Open({Id(WRISTWATCH)});
  items().OnLootWindowClose();
  EXPECT_EQ(Manager::OnCancelEvent().size(), listeners);
}

}  // namespace
}  // namespace vorlane
