/*
 * Covers what the Manager does from its first frame on the title hub: summarising the save slots,
 * flagging damaged ones, surviving a second load of its scene, and deleting, loading or replacing
 * saved games. Most tests put slot files in place before loading the main scene, because the hub
 * gets its summaries at startup. They then read the hub, the log and the files on disk. The manual
 * and auto slots share file names, with the auto ones under "Auto/".
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/data/SaveFile.h"
#include "engine/scene/World.h"
#include "game/core/GameClock.h"
#include "game/core/ManagerState.h"
#include "game/core/Settings.h"
#include "game/core/TimeStamp.h"
#include "tests/game/core/ManagerFixture.h"

namespace vorlane {
namespace {

class ManagerStartupTest : public testing::ManagerFixture {
 protected:
  // The shipped record with the values the hub shows.
  void WriteSlot(std::string_view file, std::string area, int spi, int gp, std::string ts) {
    // Starting from the shipped record keeps every other value valid, so only the four set here
    // can make a summary succeed or fail.
    std::optional<engine::SaveFile> shipped =
        engine::SaveFile::LoadResource(world().paths(), Settings::newPlayerDataSaveFile);
    ASSERT_TRUE(shipped);
    engine::SaveFile& save = *shipped;
    save.Set("ca", area);
    save.Set("spi", spi);
    save.Set("gp", gp);
    save.Set("ts", ts);
    ASSERT_TRUE(save.Save(world().paths(), file));
  }
};

TEST_F(ManagerStartupTest, ReachesTheTitleHubWithNoSlotsWhenNothingIsSaved) {
  LoadMain();
  Step();
  EXPECT_EQ(Manager::state(), GameState::MainMenu);
  EXPECT_TRUE(Logged("$N- Switch Game State to: MainMenu  Last state: None"));
  EXPECT_TRUE(Logged("Vorlane: This log will be displayed only in debug build"));
  EXPECT_TRUE(ui().gameHubVisible());
  EXPECT_FALSE(ui().hubAutoSave());
  EXPECT_FALSE(ui().hubManualSave());
  EXPECT_EQ(ui().mainMenuInits(), 1);
  EXPECT_FALSE(ui().guiEnabled());
  EXPECT_TRUE(cam().retroEffectsEnabled());
  EXPECT_TRUE(Logged("SETTINGS:"));
  EXPECT_EQ(world().time().targetFrameRate, 30);
  EXPECT_TRUE(Manager::instance()->initialized());
  EXPECT_TRUE(Manager::instance()->gameObject().IsPersistent());
}

TEST_F(ManagerStartupTest, HandsBothSlotSummariesToTheHub) {
  WriteSlot(Settings::playerDataSaveFile, "Area1", 1, 2, "2024-05-01T13:07:55");
  WriteSlot(Settings::playerDataAutoSaveFile, "Sewers", 3, 4, "2024-05-02T08:00:00");
  LoadMain();
  Step();
  ASSERT_TRUE(ui().hubManualSave());
  ASSERT_TRUE(ui().hubAutoSave());
  const Manager::SaveInfo& manual = *ui().hubManualSave();
  // The spawn point counts from 0 within its area, so 1 is its second entry, "Pawn Shop". The
  // phase counts from 1, so 2 gives chapter 2.
  EXPECT_EQ(manual.areaName, "Area1");
  EXPECT_EQ(manual.spawnPointName, "Pawn Shop");
  EXPECT_EQ(manual.chapterName, "Chapter 2 - Main Street");
  EXPECT_EQ(TimeStamp::Format(manual.timeStamp), "2024-05-01T13:07:55");
  EXPECT_EQ(ui().hubAutoSave()->spawnPointName, "Church Ladder");
  EXPECT_EQ(ui().hubAutoSave()->chapterName, "Chapter 4 - High Water");
}

TEST_F(ManagerStartupTest, AnUnreadableSummaryShowsOnlyThatSlotAsDamaged) {
  struct Case {
    std::string area;
    int spi;
    int gp;
    std::string ts;
    const char* why;
  };
  // Each row spoils one value of an otherwise good summary. Spawn points start at 0 but phases at
  // 1, so 0 is refused only as a phase. The last stamp has the right form but names a day that
  // doesn't exist.
  for (const Case& c : {Case{"Nowhere", 0, 1, "2024-05-01T13:07:55", "no area named"},
                        Case{"Area1", 9, 1, "2024-05-01T13:07:55", "no spawn point 9"},
                        Case{"Area1", -1, 1, "2024-05-01T13:07:55", "no spawn point -1"},
                        Case{"Area1", 0, 0, "2024-05-01T13:07:55", "no game phase 0"},
                        Case{"Area1", 0, 9, "2024-05-01T13:07:55", "no game phase 9"},
                        Case{"Area1", 0, 1, "yesterday", "is not a date and time"},
                        Case{"Area1", 0, 1, "2024-02-30T10:00:00", "is not a date and time"}}) {
    Reset(AssetsDir());
    // The manual slot is written whole for each row, so the checks below can show that a damaged
    // auto slot doesn't take the manual one down with it.
    WriteSlot(Settings::playerDataSaveFile, "Area1", 0, 1, "2024-05-01T13:07:55");
    WriteSlot(Settings::playerDataAutoSaveFile, c.area, c.spi, c.gp, c.ts);
    LoadMain();
    Step();
    EXPECT_EQ(Manager::state(), GameState::MainMenu) << c.why;
    EXPECT_TRUE(ui().hubManualSave()) << c.why;
    EXPECT_FALSE(ui().hubAutoSave()) << c.why;
    EXPECT_TRUE(ui().autoSaveDamaged) << c.why;
    EXPECT_TRUE(
        Logged("[Warning] The save slot \"Auto/PlayerData.txt\" can't be summarised"))
        << c.why;
    EXPECT_TRUE(Logged(c.why)) << c.why;
  }
}

TEST_F(ManagerStartupTest, ASummaryWithAMissingOrMistypedValueIsShownDamaged) {
  engine::SaveFile save = engine::SaveFile::Create();
  save.Set("ca", "Area1");
  // The text would read as a valid spawn point if it were converted, so the refusal shows that the
  // stored type counts. The other three values are in order and can't be the cause.
  save.Set("spi", "1");  // text, not a number
  save.Set("gp", 1);
  save.Set("ts", "2024-05-01T13:07:55");
  ASSERT_TRUE(save.Save(world().paths(), Settings::playerDataAutoSaveFile));
  LoadMain();
  Step();
  EXPECT_TRUE(ui().gameHubVisible());
  EXPECT_FALSE(ui().hubAutoSave());
  EXPECT_TRUE(ui().autoSaveDamaged);
  EXPECT_TRUE(Logged("a value is missing or of another type"));
}

TEST_F(ManagerStartupTest, SecondManagerRemovesItsOwnTreeAndChangesNothingElse) {
  LoadMain();
  Manager* first = Manager::instance();
  Manager::SwitchTo(GameState::Play);
  // Ten steps give the clock a lead. Had the second load restarted it, the single step afterwards
  // wouldn't bring it past clockBefore.
  Step(10);
  const float clockBefore = Manager::time();
  UIManager* firstUi = Manager::ui();

  ASSERT_TRUE(world().scenes().LoadScene("Main"));
  Step();
  EXPECT_EQ(Manager::instance(), first);
  EXPECT_EQ(Manager::ui(), firstUi);
  // Counting the objects shows that the second tree is really gone, children such as its UIManager
  // included, while the pointer checks above show that the first tree is the one kept.
  EXPECT_EQ(world().FindObjectsOfType<Manager>(true).size(), 1u);
  EXPECT_EQ(world().FindObjectsOfType<UIManager>(true).size(), 1u);
  EXPECT_EQ(world().FindGameObjectsWithTag("ItemManager").size(), 1u);
  EXPECT_EQ(Manager::state(), GameState::Play);
  EXPECT_GT(Manager::time(), clockBefore);
  EXPECT_TRUE(Logged("Instance: Manager"));
}

TEST_F(ManagerStartupTest, InstanceLookupLogsWhenThereIsNoneOrSeveral) {
  EXPECT_EQ(Manager::instance(), nullptr);
  EXPECT_TRUE(Logged("Manager not found in scene."));
  // Two managers built behind each other's back (never in the game): the lookup complains.
  Make("A")->AddComponent<Manager>();
  // Forgetting the stored instance after each one lets two managers exist side by side and makes
  // the lookup search the scene. It still returns a manager after complaining.
  world().System<ManagerState>().instance.Reset();
  Make("B")->AddComponent<Manager>();
  world().System<ManagerState>().instance.Reset();
  EXPECT_NE(Manager::instance(), nullptr);
  EXPECT_TRUE(Logged("[Singleton] There should never be more than 1 Manager!"));
}

TEST_F(ManagerStartupTest, DeletingTheAutoSlotTakesItOffTheHub) {
  WriteSlot(Settings::playerDataSaveFile, "Area1", 1, 2, "2024-05-01T13:07:55");
  WriteSlot(Settings::playerDataAutoSaveFile, "Area1", 0, 1, "2024-05-02T13:07:55");
  // Two files of the auto slot and one of the manual slot. The checks on them look only at whether
  // they exist, so a player record serves as their content.
  for (const char* f : {"Auto/Area1Save.txt", "Auto/SewersEnemySave.txt", "Area1Save.txt"}) {
    WriteSlot(f, "Area1", 0, 1, "2024-05-02T13:07:55");
  }
  LoadMain();
  Step();
  ASSERT_TRUE(ui().hubAutoSave());

  Manager::OnDeleteSaveData();
  const engine::Paths& paths = world().paths();
  EXPECT_FALSE(engine::SaveFile::Exists(paths, "Auto/PlayerData.txt"));
  EXPECT_FALSE(engine::SaveFile::Exists(paths, "Auto/Area1Save.txt"));
  EXPECT_FALSE(engine::SaveFile::Exists(paths, "Auto/SewersEnemySave.txt"));
  EXPECT_TRUE(engine::SaveFile::Exists(paths, "PlayerData.txt"));
  EXPECT_TRUE(engine::SaveFile::Exists(paths, "Area1Save.txt"));
  EXPECT_TRUE(Logged("DELETE FILE: Auto/Area1Save.txt"));
  // The hub must change within the call itself, as no step follows the deletion.
  EXPECT_FALSE(ui().hubAutoSave());
  EXPECT_TRUE(ui().hubManualSave());
}

TEST_F(ManagerStartupTest, ManualLoadMakesTheManualFilesTheWorkingSet) {
  WriteSlot("Area1Save.txt", "Area1", 1, 2, "2024-05-01T13:07:55");
  // This auto file has no manual counterpart. It must be gone after the load, or state from the
  // abandoned game would mix with the loaded one.
  WriteSlot("Auto/SewersSave.txt", "Sewers", 0, 3, "2024-05-02T13:07:55");
  LoadMain();
  // A whole player record in the manual slot.
  ASSERT_TRUE(hub().record.Load(PlayerData::Slot::Default));
  ASSERT_TRUE(hub().record.Save(PlayerData::Slot::Manual));
  Manager::OnLoadGame(Manager::SaveType::Manual);
  const engine::Paths& paths = world().paths();
  EXPECT_FALSE(engine::SaveFile::Exists(paths, "Auto/SewersSave.txt"));
  EXPECT_TRUE(engine::SaveFile::Exists(paths, "Auto/PlayerData.txt"));
  // The manual area file has been copied over to the auto side, where play goes on from here.
  EXPECT_TRUE(engine::SaveFile::Exists(paths, "Auto/Area1Save.txt"));
  EXPECT_TRUE(Logged("$N- load player data: Manual"));
  EXPECT_TRUE(Logged("$N- On Load Game. Manual"));
  EXPECT_FALSE(ui().gameHubVisible());
}

TEST_F(ManagerStartupTest, NewGameOverAnAutoSlotDeletesItFirst) {
  WriteSlot(Settings::playerDataAutoSaveFile, "Area1", 0, 1, "2024-05-02T13:07:55");
  LoadMain();
  Manager::OnNewGame(true);
  EXPECT_FALSE(engine::SaveFile::Exists(world().paths(), "Auto/PlayerData.txt"));
  // One call logs both values: the request with deletion removes the auto slot, and the new game
  // is then started without it.
  EXPECT_TRUE(Logged("$N- On New Game. del save: True"));
  EXPECT_TRUE(Logged("$N- On New Game. del save: False"));
  EXPECT_TRUE(Logged("$N- New Game.... Starting Area: Area1"));
  EXPECT_TRUE(Manager::instance()->newGame);
  EXPECT_FALSE(ui().gameHubVisible());
}

}  // namespace
}  // namespace vorlane
