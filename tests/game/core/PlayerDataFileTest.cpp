/*
 * Saves player records to slot files, loads them back and compares the fields. Filled builds a
 * record with known values, Save writes it, and Written reopens the file as a set of tags so that
 * a test can inspect, change or remove single ones before Load reads it again. Three outcomes of a
 * load are told apart: accepted as stored, accepted with a value corrected or an entry left out,
 * and refused with the record untouched. The last tests cover interrupted writes and the save made
 * after the game is beaten.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/data/FileIO.h"
#include "engine/data/SaveFile.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/PlayerData.h"
#include "game/core/Settings.h"
#include "game/items/ItemManager.h"
#include "tests/game/core/ManagerFixture.h"

namespace vorlane {
namespace {

class PlayerDataFileTest : public testing::ManagerFixture {
 protected:
  // The main scene has to be there before a test body runs, because the tests reach the item
  // manager, the objective manager and the hub's record.
  void SetUp() override { LoadMain(); }

  // A record unlike the shipped one in every persistent value.
  PlayerData Filled() {
    PlayerData pd;
    pd.totalTimePlayed = 123.5f;
    pd.gamePhase = 4;
    pd.currentArea = "Sewers";
    pd.spawnPointIndex = 3;
    pd.attributePoints = 2;
    pd.resetAttributesTokens = 5;
    pd.credits = 777;
    pd.totalBullets = {10, 20, 30, 4};
    pd.backpackSize = 15;
    pd.totalDamage = {1, 2, 3, 4, 5, 6};
    // The three arguments read back as aim 3, movement 1 and strength 2; as they differ, a swapped
    // pair shows in the round trip.
    pd.baseStats = StatGroup(3, 1, 2);
    pd.HealthStartingPercentage = 0.75f;
    pd.AddBoughtItem(36);
    pd.AddBoughtItem(99);
    pd.newStoreItems = true;
    pd.objectiveProgress = "0710";
    // In both ids the two characters after the first three match the uses read back later: "01"
    // gives 1 and "-1" gives -1. The first three, "082", give the bID 82.
    for (const char* id : {"0820100", "083-100"}) {
      std::optional<Key> key = PlayerData::CreateKeyFromID(id);
      // A fatal ASSERT can't be used in a function that returns a value, so a failed key is
      // reported and then skipped by the check below.
      EXPECT_TRUE(key) << id;
      if (key) pd.AddKey(*key);
    }
    return pd;
  }

  engine::SaveFile Written(std::string_view file) {
    std::optional<engine::SaveFile> f = engine::SaveFile::Load(world().paths(), file);
    EXPECT_TRUE(f);
    // When the load failed, an empty file is handed back, so the test goes on to report missing
    // tags instead of reading an empty optional.
    return f ? *f : engine::SaveFile::Create();
  }
};

TEST_F(PlayerDataFileTest, EveryTagRoundTripsWithItsType) {
  // The new-stock flag and the progress come from the inventory and the chain at the save.
  PlayerData pd = Filled();
  Manager::itemManager()->SetNewStoreItems(true);
  PlayerManager::objectiveManager()->Init("0710");
  ASSERT_TRUE(pd.Save(PlayerData::Slot::Manual));
  engine::SaveFile f = Written(Settings::playerDataSaveFile);
  // Get is asked for the stored type, so a tag that is present but written as another type fails
  // here as well.
  for (const char* tag : {"ttp", "sh"}) EXPECT_TRUE(f.Get<float>(tag).ok()) << tag;
  for (const char* tag : {"gp", "spi", "ap", "rap", "cr", "bps", "ch", "cb", "cs", "a", "s", "m"})
    EXPECT_TRUE(f.Get<int>(tag).ok()) << tag;
  for (const char* tag : {"ts", "ca", "cg", "op"}) EXPECT_TRUE(f.Get<std::string>(tag).ok()) << tag;
  for (const char* tag : {"td", "tb"}) EXPECT_TRUE(f.Get<std::vector<int>>(tag).ok()) << tag;
  for (const char* tag : {"bi", "in", "st", "ks"})
    EXPECT_TRUE(f.Get<std::vector<std::string>>(tag).ok()) << tag;
  EXPECT_TRUE(f.Get<bool>("ni").ok());
  // The lists above name 2 + 12 + 4 + 2 + 4 tags, and "ni" makes 25. A tag added to the format
  // fails here until it is listed above with its type.
  EXPECT_EQ(f.Tags().size(), 25u);
  EXPECT_EQ(f.Get<std::string>("cg").value, "");
  EXPECT_EQ(f.Get<int>("ch").value, 0);
  EXPECT_EQ(f.Get<std::vector<std::string>>("ks").value,
            (std::vector<std::string>{"0820100", "083-100"}));

  // A new record is loaded, so the values compared below can't be left over from pd.
  PlayerData back;
  ASSERT_TRUE(back.Load(PlayerData::Slot::Manual));
  EXPECT_EQ(back.totalTimePlayed, 123.5f);
  EXPECT_EQ(back.gamePhase, 4);
  EXPECT_EQ(back.currentArea, "Sewers");
  EXPECT_EQ(back.spawnPointIndex, 3);
  EXPECT_EQ(back.attributePoints, 2);
  EXPECT_EQ(back.resetAttributesTokens, 5);
  EXPECT_EQ(back.credits, 777);
  EXPECT_EQ(back.totalBullets, (std::array<int, 4>{10, 20, 30, 4}));
  EXPECT_EQ(back.totalDamage, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(back.aim(), 3);
  EXPECT_EQ(back.movement(), 1);
  EXPECT_EQ(back.strength(), 2);
  EXPECT_EQ(back.HealthStartingPercentage, 0.75f);
  EXPECT_EQ(back.boughtItems(), (std::vector<int>{36, 99}));
  EXPECT_TRUE(back.newStoreItems);
  // The saved progress "0710" is split on load into the index 7 and the flag checked next.
  EXPECT_EQ(back.objectiveIndex, 7);
  EXPECT_TRUE(back.forceObjectiveActive);
  ASSERT_EQ(back.keys.size(), 2u);
  EXPECT_EQ(back.keys[0].bID, 82);
  EXPECT_EQ(back.keys[0].uses, 1);
  EXPECT_EQ(back.keys[1].uses, -1);
  EXPECT_TRUE(back.hasCrowbar);
  ASSERT_TRUE(PlayerManager::objectiveManager());
  EXPECT_EQ(PlayerManager::objectiveManager()->state(), "0710");
}

// The expected values are the content of the shipped data, so an edit there needs the same edit
// here. SaveSlotsTest also uses the 450 credits to recognise a new game.
TEST_F(PlayerDataFileTest, TheShippedRecordStartsANewGameInTheBackRoom) {
  PlayerData pd;
  ASSERT_TRUE(pd.Load(PlayerData::Slot::Default));
  EXPECT_EQ(pd.currentArea, "Area1");
  EXPECT_EQ(pd.spawnPointIndex, 0);
  EXPECT_EQ(pd.gamePhase, 1);
  EXPECT_EQ(pd.credits, 450);
  EXPECT_EQ(pd.totalBullets[0], 24);
  EXPECT_EQ(pd.invIds, (std::vector<std::string>{"0400300", "0410100", "0500100"}));
  EXPECT_TRUE(pd.boughtItems().empty());
}

// Builds a list of faults, applies them one at a time to a good file and requires the load to
// refuse it. With 25 tags, two of them skipped, the loop gives 23 cases and the five written by
// hand bring the list to 28.
TEST_F(PlayerDataFileTest, ABadFileLeavesTheRecordAsItWas) {
  ASSERT_TRUE(Filled().Save(PlayerData::Slot::Manual));
  const engine::SaveFile good = Written(Settings::playerDataSaveFile);
  struct Case {
    std::string what;
    std::function<void(engine::SaveFile&)> spoil;
  };
  std::vector<Case> cases;
  for (const std::string& tag : good.Tags()) {
    if (tag == "bi" || tag == "ts") continue;  // the one optional tag; the stamp is the summary's
    // The tag is captured by value because the lambda runs later, when the loop variable is gone.
    cases.push_back({"no " + tag, [tag](engine::SaveFile& f) { f.Remove(tag); }});
  }
  cases.push_back({"gp as a float", [](engine::SaveFile& f) { f.Set("gp", 2.0f); }});
  cases.push_back({"ca as a number", [](engine::SaveFile& f) { f.Set("ca", 1); }});
  // The record holds four bullet pools, so a list of three must be refused, not padded.
  cases.push_back({"three pools", [](engine::SaveFile& f) {
                     f.Set("tb", std::vector<int>{1, 2, 3});
                   }});
  cases.push_back({"short progress", [](engine::SaveFile& f) { f.Set("op", "7"); }});
  // The bought list may be missing, but when it is there its entries have to be numbers.
  cases.push_back({"bought id not a number",
                   [](engine::SaveFile& f) { f.Set("bi", std::vector<std::string>{"x"}); }});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from a copy of the good file keeps the faults of earlier cases out of this one.
    engine::SaveFile bad = good;
    c.spoil(bad);
    ASSERT_TRUE(bad.Save(world().paths(), Settings::playerDataSaveFile));
    PlayerData pd;
    // These marks differ from the file's 777 and "Sewers", so a load that filled in fields before
    // it had checked the whole file would be noticed.
    pd.credits = 5;
    pd.currentArea = "Before";
    EXPECT_FALSE(pd.Load(PlayerData::Slot::Manual));
    EXPECT_EQ(pd.credits, 5);
    EXPECT_EQ(pd.currentArea, "Before");
    EXPECT_TRUE(pd.keys.empty());
  }

  // The text stops in the middle of the JSON. The temporary stream closes at the end of the
  // statement, so the text is on disk before the load.
  std::ofstream(dataDir() / "PlayerData.txt") << "{\"version\": 1, \"values\": {";
  PlayerData pd;
  EXPECT_FALSE(pd.Load(PlayerData::Slot::Manual));
  EXPECT_EQ(pd.currentArea, "");
}

// Unlike a missing tag or a wrong type, a level out of range doesn't refuse the file: -1 reads as
// 0 and 128 as the maximum, while 2 stays 2 and must not be logged.
TEST_F(PlayerDataFileTest, AttributeLevelsOutsideTheirRangeAreBroughtIntoItWithTheFieldNamed) {
  ASSERT_TRUE(Filled().Save(PlayerData::Slot::Manual));
  engine::SaveFile file = Written(Settings::playerDataSaveFile);
  struct Case {
    const char* tag;
    int stored, read;
  };
  for (const Case& c : {Case{"s", -1, 0}, Case{"a", 128, Settings::MAX_ATTRIBUTE_LEVEL},
                        Case{"m", -2147483647, 0}, Case{"a", 2, 2}}) {
    SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.stored));
    engine::SaveFile spoilt = file;
    spoilt.Set(c.tag, c.stored);
    ASSERT_TRUE(spoilt.Save(world().paths(), Settings::playerDataSaveFile));
    PlayerData pd;
    ASSERT_TRUE(pd.Load(PlayerData::Slot::Manual));
    const int level = c.tag[0] == 's' ? pd.strength() : c.tag[0] == 'a' ? pd.aim() : pd.movement();
    EXPECT_EQ(level, c.read);
    // Tag and number are both part of the searched text, so the line for "a" 128 can't be taken
    // for one about "a" 2.
    EXPECT_EQ(Logged("\"" + std::string(c.tag) + "\" " + std::to_string(c.stored) + " is outside"),
              c.read != c.stored);
    // The derived figures are worked out from the corrected levels and must stay finite, with crit
    // no higher than 1.
    pd.RefreshPlayerStats();
    pd.RefreshArmor();
    EXPECT_TRUE(std::isfinite(pd.damageReduction));
    EXPECT_TRUE(std::isfinite(pd.crit));
    EXPECT_LE(pd.crit, 1.0f);
  }
}

TEST_F(PlayerDataFileTest, AKeyIdThatMakesNoKeyIsLeftOutAndTheRestLoads) {
  ASSERT_TRUE(Filled().Save(PlayerData::Slot::Manual));
  engine::SaveFile file = Written(Settings::playerDataSaveFile);
  for (const char* bad : {"5550100", "abc", "0400100"}) {  // unknown, malformed, scrap
    SCOPED_TRACE(bad);
    // The bad id follows a good key here and precedes a good item in the next list; neither place
    // may make the load fail.
    file.Set("ks", std::vector<std::string>{"0820100", bad});
    file.Set("in", std::vector<std::string>{bad, "0400300"});
    ASSERT_TRUE(file.Save(world().paths(), Settings::playerDataSaveFile));
    PlayerData pd;
    ASSERT_TRUE(pd.Load(PlayerData::Slot::Manual));
    ASSERT_EQ(pd.keys.size(), 1u);
    EXPECT_EQ(pd.keys[0].bID, 82);
    EXPECT_EQ(pd.credits, 777);
    EXPECT_TRUE(Logged("it is left out"));
  }
}

TEST_F(PlayerDataFileTest, WithoutBoughtItemsTheListIsEmptyAndALaterLoadReplacesIt) {
  PlayerData first = Filled();
  ASSERT_TRUE(first.Save(PlayerData::Slot::Manual));
  engine::SaveFile f = Written(Settings::playerDataSaveFile);
  // The same record goes to the auto slot without its bought list, so the second load into pd has
  // to clear the 36 and 99 from the first.
  f.Remove("bi");
  ASSERT_TRUE(f.Save(world().paths(), Settings::playerDataAutoSaveFile));
  PlayerData pd;
  ASSERT_TRUE(pd.Load(PlayerData::Slot::Manual));
  EXPECT_EQ(pd.boughtItems().size(), 2u);
  ASSERT_TRUE(pd.Load(PlayerData::Slot::Auto));
  EXPECT_TRUE(pd.boughtItems().empty());
}

TEST_F(PlayerDataFileTest, ASaveCutOffBeforeTheRenameLeavesThePreviousSlotReadable) {
  PlayerData pd = Filled();
  ASSERT_TRUE(pd.Save(PlayerData::Slot::Auto));
  const std::filesystem::path target = dataDir() / "Auto" / "PlayerData.txt";

  // A crash after the new content was written but before it replaced the file: only a
  // half-written temp file is left beside the old one.
  std::ofstream(engine::TempFileFor(target)) << "{\"version\": 1, \"values\": {\"gp\": {\"in";
  PlayerData back;
  ASSERT_TRUE(back.Load(PlayerData::Slot::Auto));
  EXPECT_EQ(back.credits, 777);

  // A write that can't be finished leaves the old file as it was.
  std::filesystem::remove(engine::TempFileFor(target));
  // A directory that isn't empty now stands where the temp file belongs, so it can neither be
  // opened for writing nor removed by a plain delete.
  std::filesystem::create_directories(engine::TempFileFor(target) / "blocked");
  pd.credits = 1;
  EXPECT_FALSE(pd.Save(PlayerData::Slot::Auto));
  PlayerData again;
  ASSERT_TRUE(again.Load(PlayerData::Slot::Auto));
  EXPECT_EQ(again.credits, 777);
}

TEST_F(PlayerDataFileTest, SavePlusStartsTheNextPlayThroughInArea1WithWhatWasEarned) {
  // This is a reference to the hub's own record, so the assignment below replaces the record the
  // game is using.
  PlayerData& pd = hub().record;
  pd = Filled();
  pd.gamePhase = 5;
  // An area file from the finished play-through, which SavePlus has to delete so that the next one
  // doesn't start from it.
  ASSERT_TRUE(engine::SaveFile::Create().Save(world().paths(), "Auto/Area1Save.txt"));
  pd.SavePlus();
  EXPECT_FALSE(engine::SaveFile::Exists(world().paths(), "Auto/Area1Save.txt"));
  engine::SaveFile f = Written(Settings::playerDataAutoSaveFile);
  // Phase 5, "Sewers" and spawn point 3 go back to the start values and the keys are dropped,
  // while the 777 credits are carried over.
  EXPECT_EQ(f.Get<int>("gp").value, 1);
  EXPECT_EQ(f.Get<std::string>("ca").value, "Area1");
  EXPECT_EQ(f.Get<int>("spi").value, 0);
  EXPECT_TRUE(f.Get<std::vector<std::string>>("ks").value.empty());
  EXPECT_TRUE(f.Get<std::vector<std::string>>("st").value.empty());
  EXPECT_EQ(f.Get<int>("cr").value, 777);
  EXPECT_TRUE(Logged("BEAT THE GAME!!! I'M SAVEING PLUS!!!!!!!!!!!!!!!!!!!!"));
}

}  // namespace
}  // namespace vorlane
