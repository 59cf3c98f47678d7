/*
 * Puts save files on disk, drives the manager or the hub's buttons, and judges the result by the
 * files left behind, the log and the record in use. The manual slot lies directly in the data
 * folder and the auto slot in "Auto", which also holds the working files of the game being played.
 * A record's credits serve as its label, so reading them tells which slot was loaded, with 450
 * standing for the shipped one. The later tests treat a save as a set of files that must take
 * effect as a whole or not at all.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/addons/ModalWindow.h"
#include "engine/data/FileIO.h"
#include "engine/ui/Label.h"
#include "engine/data/SaveFile.h"
#include "game/core/ManagerState.h"
#include "game/core/Settings.h"
#include "tests/game/core/ManagerFixture.h"

namespace vorlane {
namespace {

class SaveSlotsTest : public testing::ManagerFixture {
 protected:
  void SetUp() override { LoadMain(); }

  bool Exists(std::string_view file) { return engine::SaveFile::Exists(world().paths(), file); }
  // The window is dereferenced without a check, so this may be called only while the UI has one.
  engine::ModalWindow& modal() { return *ui().modalWindow; }
  // The slot's files by name, with their bytes.
  std::map<std::string, std::string> Slot(const std::string& folder) {
    std::map<std::string, std::string> files;
    // The names come without their folder, so it is put back for reading. For the manual slot no
    // slash is added, because a path starting with one would replace the data folder when joined
    // to it.
    for (const std::string& name : engine::SaveFile::ListFiles(world().paths(), folder, ""))
      files[name] = ReadRaw(folder.empty() ? name : folder + "/" + name);
    return files;
  }
  void WriteRaw(const std::string& file, const std::string& text) {
    // An output stream doesn't create folders, and "Auto" may not exist yet.
    std::filesystem::create_directories((dataDir() / file).parent_path());
    std::ofstream(dataDir() / file) << text;
  }
  // A file that can't be opened reads as an empty string, not as an error.
  std::string ReadRaw(const std::string& file) {
    std::ifstream in(dataDir() / file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Writes a valid file with no values, for tests where only its presence matters. A failed ASSERT
  // leaves this helper but not the test that called it.
  void Touch(std::string_view file) {
    ASSERT_TRUE(engine::SaveFile::Create().Save(world().paths(), file));
  }
};

TEST_F(SaveSlotsTest, ANewGameOverAnAutoSlotOnDiskAsksFirstAndThenClearsIt) {
  WriteRecord(PlayerData::Slot::Auto, "2024-05-01T10:00:00", 10);
  WriteRecord(PlayerData::Slot::Manual, "2024-05-01T09:00:00", 20);
  Touch("Auto/Area1Save.txt");
  Touch("Auto/SewersEnemySave.txt");
  Touch("Area1Save.txt");

  Manager::OnNewGame(false);
  ASSERT_TRUE(modal().isOpen());
  // Until the player answers, nothing may have changed: the files are there, no load has begun and
  // the record isn't the new game's.
  EXPECT_TRUE(Exists("Auto/PlayerData.txt"));
  EXPECT_TRUE(Exists("Auto/Area1Save.txt"));
  EXPECT_FALSE(Manager::loading());
  EXPECT_NE(hub().record.credits, 450);

  ASSERT_TRUE(modal().Yes());
  // Yes clears the auto slot, area files included, and leaves the manual slot alone.
  EXPECT_FALSE(Exists("Auto/PlayerData.txt"));
  EXPECT_FALSE(Exists("Auto/Area1Save.txt"));
  EXPECT_FALSE(Exists("Auto/SewersEnemySave.txt"));
  EXPECT_TRUE(Exists("PlayerData.txt"));
  EXPECT_TRUE(Exists("Area1Save.txt"));
  EXPECT_EQ(hub().record.credits, 450);
  // Time for the area to load; the log must then show no read of the earlier game's area file.
  RunFor(4.0f);
  EXPECT_FALSE(Logged("LOADING FILE: Auto/Area1Save.txt"));
}

// Whatever the hub was shown, New game and Load of the manual slot ask before they replace an
// auto slot's files, and a file the game can't read is kept aside, never destroyed.
TEST_F(SaveSlotsTest, ADamagedAutoSlotIsShownAskedAboutAndKeptAside) {
  struct Case {
    const char* name;
    const char* playerFile;  // null: no auto player file at all
    bool loadManual;
  };
  for (const Case& c : {Case{"garbage, new game", "{not json", false},
                        Case{"no player file, new game", nullptr, false},
                        Case{"garbage, manual load", "{not json", true}}) {
    SCOPED_TRACE(c.name);
    // SetUp loaded the main scene before these files existed. The slots are looked at during that
    // load, so each case resets the world, writes its files and loads the scene again.
    Reset(AssetsDir());
    WriteRecord(PlayerData::Slot::Manual, "2024-05-01T09:00:00", 20);
    engine::SaveFile area = engine::SaveFile::Create();
    area.Set("A1Vendorstate", "old game");
    ASSERT_TRUE(area.Save(world().paths(), "Auto/Area1Save.txt"));
    // Without a player file the area file alone has to be enough for the slot to count as damaged.
    if (c.playerFile) WriteRaw("Auto/PlayerData.txt", c.playerFile);
    LoadMain();
    EXPECT_TRUE(Manager::instance()->autoSaveDamaged);
    EXPECT_TRUE(ui().autoSaveDamaged);
    // The slot has no summary to offer, yet its entry stays visible with the damage text, so the
    // player knows something is there.
    EXPECT_FALSE(ui().hubAutoSave());
    ASSERT_TRUE(ui().autoSaveGameDescription);
    EXPECT_EQ(ui().autoSaveGameDescription->text(), UIManager::DAMAGED_SLOT_TEXT);
    ASSERT_TRUE(ui().autoSaveGO);
    EXPECT_TRUE(ui().autoSaveGO->activeSelf());

    if (c.loadManual) {
      ui().OnLoadManualSavePress();
    } else {
      ui().OnNewGamePress();
    }
    ASSERT_TRUE(modal().isOpen());
    EXPECT_TRUE(Exists("Auto/Area1Save.txt"));
    ASSERT_TRUE(modal().Yes());
    RunFor(4.0f);
    // The manual slot was written without an area file, so after a manual load too, a read of this
    // one would mix the old game into the loaded one.
    EXPECT_FALSE(Logged("LOADING FILE: Auto/Area1Save.txt"));
    if (c.playerFile) {
      // The unreadable file is kept under a new name with its bytes unchanged.
      EXPECT_EQ(ReadRaw("Auto/PlayerData.txt.damaged"), c.playerFile);
    }
    EXPECT_EQ(Manager::state(), GameState::Play);
  }
}

TEST_F(SaveSlotsTest, LoadingTheManualSlotMakesItsFilesTheWorkingSet) {
  WriteRecord(PlayerData::Slot::Manual, "2024-05-01T09:00:00", 20);
  engine::SaveFile area = engine::SaveFile::Create();
  area.Set("A1Vendorstate", "11");
  ASSERT_TRUE(area.Save(world().paths(), "Area1Save.txt"));
  // A leftover of another game that the manual slot doesn't hold; loading must remove it, not just
  // copy over the files both slots have.
  Touch("Auto/SewersSave.txt");

  Manager::OnLoadGame(Manager::SaveType::Manual);
  EXPECT_FALSE(Exists("Auto/SewersSave.txt"));
  EXPECT_TRUE(Exists("Auto/PlayerData.txt"));
  EXPECT_EQ(hub().record.credits, 20);
  RunFor(4.0f);
  // The area state was stored in the manual slot but is read from "Auto", so the copy has to be
  // done before the area loads.
  EXPECT_TRUE(Logged("LOADING FILE: Auto/Area1Save.txt"));
  EXPECT_EQ(Manager::state(), GameState::Play);
}

TEST_F(SaveSlotsTest, TheReloadTakesTheNewerSlotAndTheManualOneOnATie) {
  struct Case {
    const char* autoStamp;  // null: no auto slot
    const char* manualStamp;
    int credits;  // auto 1, manual 2, shipped 450
  };
  // The stamps decide: 10:00 against 09:00 takes the auto slot, while equal stamps or an older
  // auto slot take the manual one. With no auto slot the shipped record is expected, although a
  // manual slot exists.
  for (const Case& c : {Case{"2024-05-01T10:00:00", "2024-05-01T09:00:00", 1},
                        Case{"2024-05-01T09:00:00", "2024-05-01T09:00:00", 2},
                        Case{"2024-05-01T08:00:00", "2024-05-01T09:00:00", 2},
                        Case{nullptr, "2024-05-01T09:00:00", 450}}) {
    SCOPED_TRACE(c.autoStamp ? c.autoStamp : "no auto slot");
    // The case before may have left an auto file, which would spoil the case that needs none.
    engine::SaveFile::Delete(world().paths(), "Auto/PlayerData.txt");
    if (c.autoStamp) WriteRecord(PlayerData::Slot::Auto, c.autoStamp, 1);
    WriteRecord(PlayerData::Slot::Manual, c.manualStamp, 2);
    EXPECT_TRUE(Manager::instance()->LoadPlayerData());
    EXPECT_EQ(hub().record.credits, c.credits);
    // This must agree with the choice made by the load, so it is false as well when there is no
    // auto slot.
    EXPECT_EQ(Manager::IsManualSaveNewest(), c.credits == 2);
  }
}

TEST_F(SaveSlotsTest, ADamagedSlotStaysOnTheHubUnusedInsteadOfStartingAGame) {
  WriteRecord(PlayerData::Slot::Auto, "2024-05-01T10:00:00", 1);
  std::optional<engine::SaveFile> f =
      engine::SaveFile::Load(world().paths(), "Auto/PlayerData.txt");
  ASSERT_TRUE(f);
  // A record without this tag is refused by the full load, though it is still readable as a file.
  f->Remove("in");
  ASSERT_TRUE(f->Save(world().paths(), "Auto/PlayerData.txt"));
  // The summary reads only what the hub shows, so the slot is offered.
  Manager::instance()->autoSaveInfo = Manager::GetSaveInfo(Manager::SaveType::Auto);
  // The hub was built in SetUp, before the slot was written, so it is filled again with the new
  // summary and no manual one.
  ui().LoadGameHub(Manager::instance()->autoSaveInfo, std::nullopt);
  ASSERT_TRUE(ui().hubAutoSave());

  Manager::OnLoadGame(Manager::SaveType::Auto);
  // A refused load ends where it began: still on the main menu, the slot no longer offered but
  // marked as damaged, and its file kept.
  EXPECT_TRUE(ui().gameHubVisible());
  EXPECT_FALSE(ui().hubAutoSave());
  EXPECT_TRUE(ui().autoSaveDamaged);
  EXPECT_TRUE(Logged("Message: THIS SAVE CAN'T BE LOADED."));
  EXPECT_TRUE(Exists("Auto/PlayerData.txt"));
  EXPECT_FALSE(Manager::loading());
  EXPECT_EQ(Manager::state(), GameState::MainMenu);
}

TEST_F(SaveSlotsTest, AManualSaveCarriesTheOtherAreasWorkingState) {
  Manager::OnNewGame(false);
  RunFor(4.0f);
  ASSERT_EQ(Manager::areaName(), "Area1");
  // The player is in Area1, so the sewers files can reach the manual slot only by being copied
  // from "Auto".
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

// Each file of the set in turn fails to be written: the slot stays wholly the earlier save,
// the player is told, and nothing claims the save happened.
TEST_F(SaveSlotsTest, ASaveThatFailsAtAnyFileLeavesTheWholeEarlierSlot) {
  Manager::instance()->skipIntro = true;
  Manager::OnNewGame(false);
  RunFor(6.0f);
  // The loop below checks that a failed save shows no loading screen, so the one from starting the
  // game must be gone first.
  ASSERT_FALSE(ui().loadingScreenVisible());
  ASSERT_EQ(Manager::areaName(), "Area1");
  engine::SaveFile sewers = engine::SaveFile::Create();
  sewers.Set("SLockerDoorstate", "00Service Key@0^");
  ASSERT_TRUE(sewers.Save(world().paths(), "Auto/SewersSave.txt"));
  for (Manager::SaveType type : {Manager::SaveType::Manual, Manager::SaveType::Auto}) {
    SCOPED_TRACE(engine::EnumToString(type));
    hub().record.credits = 1;
    ASSERT_TRUE(Manager::SaveProgress(type, false));
    const std::string folder = type == Manager::SaveType::Auto ? "Auto" : "";
    const std::map<std::string, std::string> before = Slot(folder);
    ASSERT_TRUE(before.count("PlayerData.txt") && before.count("Area1Save.txt"));

    // A first save with a counting writer finds out how many files the set has, so the loop below
    // covers new files without a change here.
    int writes = 0;
    world().System<ManagerState>().saveWriter = [&](const std::filesystem::path& f,
                                                    std::string_view text) {
      ++writes;
      return engine::WriteFileAtomic(f, text);
    };
    hub().record.credits = 2;
    ASSERT_TRUE(Manager::SaveProgress(type, false));
    const int setSize = writes;
    EXPECT_GE(setSize, 4);  // player, two area files, the list

    // The new credits make the player file differ from the saved one, so a partly replaced slot
    // shows when the bytes are compared.
    hub().record.credits = 3;
    const std::map<std::string, std::string> saved = Slot(folder);
    for (int failAt = 0; failAt < setSize; ++failAt) {
      SCOPED_TRACE(failAt);
      int calls = 0;
      world().System<ManagerState>().saveWriter = [&](const std::filesystem::path& f,
                                                      std::string_view text) {
        // With failAt 2 the first two writes go through, the third is refused without touching the
        // disk, and any later one would work again.
        return calls++ != failAt && engine::WriteFileAtomic(f, text);
      };
      // The successful saves above have logged such lines already, so the count is compared
      // instead of looking for one.
      const int savedLines = log().Count("SAVED ");
      // The second argument is true, as in the manual save above that ends on the loading screen;
      // after a failure that screen must not appear.
      EXPECT_FALSE(Manager::SaveProgress(type, true));
      EXPECT_EQ(Slot(folder), saved);
      EXPECT_EQ(log().Count("SAVED "), savedLines);
      EXPECT_FALSE(ui().loadingScreenVisible());
      EXPECT_TRUE(Logged("Message: THE GAME COULD NOT BE SAVED."));
      ui().CloseMessageWindow();
      RunFor(1.0f);
    }
    // The writer refers to a counter that ended with the loop. An empty one brings back normal
    // writing, which the next slot's first save needs.
    world().System<ManagerState>().saveWriter = {};
  }
}

TEST_F(SaveSlotsTest, ASaveACrashInterruptedIsFinishedOrDroppedAtStartUp) {
  for (bool listWritten : {true, false}) {
    SCOPED_TRACE(listWritten);
    Reset(AssetsDir());
    WriteRecord(PlayerData::Slot::Auto, "2024-05-01T10:00:00", 20);
    // The newer record, with 20 credits, waits under the ".next" name, as it would after a crash
    // before it was moved into place.
    std::filesystem::rename(dataDir() / "Auto/PlayerData.txt", dataDir() / "Auto/PlayerData.txt.next");
    WriteRecord(PlayerData::Slot::Auto, "2024-05-01T09:00:00", 10);
    Touch("Auto/SewersSave.txt");
    // The list decides: once it is on disk the save is finished, giving 20 credits and no sewers
    // file. Without it the waiting file is dropped, leaving the 10 credits and the sewers file.
    if (listWritten)
      WriteRaw("Auto/save-set.commit", R"({"put":["PlayerData.txt"],"remove":["SewersSave.txt"],"aside":[]})");
    LoadMain();
    EXPECT_FALSE(Exists("Auto/PlayerData.txt.next"));
    EXPECT_FALSE(Exists("Auto/save-set.commit"));
    EXPECT_EQ(Exists("Auto/SewersSave.txt"), !listWritten);
    Manager::OnLoadGame(Manager::SaveType::Auto);
    EXPECT_EQ(hub().record.credits, listWritten ? 20 : 10);
  }
}

TEST_F(SaveSlotsTest, AManualSaveHoldsNoAreaThisPlayThroughHasNotReached) {
  Manager::OnNewGame(false);
  RunFor(4.0f);
  // An earlier play-through's sewers in the manual slot; this one has not been there.
  Touch("SewersSave.txt");
  Touch("SewersEnemySave.txt");
  // "Auto" has no sewers files in this game, so the save has to delete the manual slot's old ones,
  // not merely leave them unwritten.
  ASSERT_TRUE(Manager::SaveProgress(Manager::SaveType::Manual, false));
  EXPECT_TRUE(Exists("Area1Save.txt"));
  EXPECT_FALSE(Exists("SewersSave.txt"));
  EXPECT_FALSE(Exists("SewersEnemySave.txt"));
}

}  // namespace
}  // namespace vorlane
