#include <string>

#include <gtest/gtest.h>

#include "engine/data/SaveFile.h"
#include "game/core/Settings.h"
#include "tests/game/core/ManagerFixture.h"

namespace vorlane {
namespace {

class SaveSlotsTest : public testing::ManagerFixture {
 protected:
  void SetUp() override { LoadMain(); }

  bool Exists(std::string_view file) { return engine::SaveFile::Exists(world().paths(), file); }
  void Touch(std::string_view file) {
    ASSERT_TRUE(engine::SaveFile::Create().Save(world().paths(), file));
  }
};

TEST_F(SaveSlotsTest, ANewGameDeletesTheAutoSlotOnlyWhenAsked) {
  WriteRecord(PlayerData::Slot::Auto, "2024-05-01T10:00:00", 10);
  WriteRecord(PlayerData::Slot::Manual, "2024-05-01T09:00:00", 20);
  Touch("Auto/Area1Save.txt");
  Touch("Auto/SewersEnemySave.txt");
  Touch("Area1Save.txt");

  Manager::OnNewGame(false);
  EXPECT_TRUE(Exists("Auto/PlayerData.txt"));
  EXPECT_TRUE(Exists("Auto/Area1Save.txt"));
  EXPECT_EQ(hub().record.credits, 450);
  RunFor(3.0f);

  Manager::OnNewGame(true);
  EXPECT_FALSE(Exists("Auto/PlayerData.txt"));
  EXPECT_FALSE(Exists("Auto/Area1Save.txt"));
  EXPECT_FALSE(Exists("Auto/SewersEnemySave.txt"));
  EXPECT_TRUE(Exists("PlayerData.txt"));
  EXPECT_TRUE(Exists("Area1Save.txt"));
}

TEST_F(SaveSlotsTest, LoadingTheManualSlotMakesItsFilesTheWorkingSet) {
  WriteRecord(PlayerData::Slot::Manual, "2024-05-01T09:00:00", 20);
  engine::SaveFile area = engine::SaveFile::Create();
  area.Set("A1Vendorstate", "11");
  ASSERT_TRUE(area.Save(world().paths(), "Area1Save.txt"));
  Touch("Auto/SewersSave.txt");

  Manager::OnLoadGame(Manager::SaveType::Manual);
  EXPECT_FALSE(Exists("Auto/SewersSave.txt"));
  EXPECT_TRUE(Exists("Auto/PlayerData.txt"));
  EXPECT_EQ(hub().record.credits, 20);
  RunFor(4.0f);
  EXPECT_TRUE(Logged("LOADING FILE: Auto/Area1Save.txt"));
  EXPECT_EQ(Manager::state(), GameState::Play);
}

TEST_F(SaveSlotsTest, TheReloadTakesTheNewerSlotAndTheManualOneOnATie) {
  struct Case {
    const char* autoStamp;  // null: no auto slot
    const char* manualStamp;
    int credits;  // auto 1, manual 2, shipped 450
  };
  for (const Case& c : {Case{"2024-05-01T10:00:00", "2024-05-01T09:00:00", 1},
                        Case{"2024-05-01T09:00:00", "2024-05-01T09:00:00", 2},
                        Case{"2024-05-01T08:00:00", "2024-05-01T09:00:00", 2},
                        Case{nullptr, "2024-05-01T09:00:00", 450}}) {
    SCOPED_TRACE(c.autoStamp ? c.autoStamp : "no auto slot");
    engine::SaveFile::Delete(world().paths(), "Auto/PlayerData.txt");
    if (c.autoStamp) WriteRecord(PlayerData::Slot::Auto, c.autoStamp, 1);
    WriteRecord(PlayerData::Slot::Manual, c.manualStamp, 2);
    EXPECT_TRUE(Manager::instance()->LoadPlayerData());
    EXPECT_EQ(hub().record.credits, c.credits);
    EXPECT_EQ(Manager::IsManualSaveNewest(), c.credits == 2);
  }
}

TEST_F(SaveSlotsTest, ADamagedSlotStaysOnTheHubUnusedInsteadOfStartingAGame) {
  WriteRecord(PlayerData::Slot::Auto, "2024-05-01T10:00:00", 1);
  std::optional<engine::SaveFile> f =
      engine::SaveFile::Load(world().paths(), "Auto/PlayerData.txt");
  ASSERT_TRUE(f);
  f->Remove("in");
  ASSERT_TRUE(f->Save(world().paths(), "Auto/PlayerData.txt"));
  // The summary reads only what the hub shows, so the slot is offered.
  Manager::instance()->autoSaveInfo = Manager::GetSaveInfo(Manager::SaveType::Auto);
  ui().LoadGameHub(Manager::instance()->autoSaveInfo, std::nullopt);
  ASSERT_TRUE(ui().hubAutoSave());

  Manager::OnLoadGame(Manager::SaveType::Auto);
  EXPECT_TRUE(ui().gameHubVisible());
  EXPECT_FALSE(ui().hubAutoSave());
  EXPECT_FALSE(Manager::loading());
  EXPECT_EQ(Manager::state(), GameState::MainMenu);
}

TEST_F(SaveSlotsTest, AManualSaveCarriesTheOtherAreasWorkingState) {
  Manager::OnNewGame(false);
  RunFor(4.0f);
  ASSERT_EQ(Manager::areaName(), "Area1");
  engine::SaveFile sewers = engine::SaveFile::Create();
  sewers.Set("SLockerDoorstate", "00Service Key@0^");
  ASSERT_TRUE(sewers.Save(world().paths(), "Auto/SewersSave.txt"));
  ASSERT_TRUE(sewers.Save(world().paths(), "Auto/SewersEnemySave.txt"));

  Manager::SaveProgress(Manager::SaveType::Manual, true);
  EXPECT_TRUE(Exists("PlayerData.txt"));
  EXPECT_TRUE(Exists("Area1EnemySave.txt"));
  EXPECT_TRUE(Exists("Area1Save.txt"));
  EXPECT_TRUE(Exists("SewersSave.txt"));
  EXPECT_TRUE(Exists("SewersEnemySave.txt"));
  EXPECT_TRUE(ui().loadingScreenVisible());
  EXPECT_TRUE(Logged("Manual load. copy save to: "));
}

}  // namespace
}  // namespace vorlane
