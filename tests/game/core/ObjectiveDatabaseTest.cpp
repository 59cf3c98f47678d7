/*
 * Checks loading and validating the objective database. Load reads a named resource and Parse
 * takes JSON that is already in memory; both give null on failure and log the reason. The first
 * test reads the sample database, the second feeds in small damaged ones.
 */
#include <gtest/gtest.h>

#include "engine/data/Resources.h"
#include "engine/testing/TestWorld.h"
#include "game/core/objectives/ObjectiveDatabase.h"

namespace vorlane {
namespace {

class ObjectiveDatabaseTest : public engine::testing::TestWorld {};

TEST_F(ObjectiveDatabaseTest, TheSampleChainLoadsWhole) {
  auto db = ObjectiveDatabase::Load(world().resources(), "ObjectiveDatabase.json");
  ASSERT_TRUE(db);
  // An assertion, because the fixed indices below, up to 11, would read past the end of a shorter
  // list.
  ASSERT_EQ(db->objectives.size(), 20u);
  EXPECT_EQ(db->optionalObjectives.size(), 3u);
  EXPECT_EQ(db->objectives[0].action, PlayerAction::Speak);
  EXPECT_FALSE(db->objectives[0].completionText.empty());
  EXPECT_FALSE(db->objectives[11].startImmediately);
  EXPECT_EQ(db->objectives[7].fetchItemIds, (std::vector<int>{62, 63}));
  EXPECT_TRUE(db->objectives[7].requireTurnIn);
  EXPECT_EQ(db->objectives.back().initiateGamePhase, 8);
  // Every optional objective runs beside a main one, with another action than it.
  for (const ObjectiveData& o : db->optionalObjectives) {
    // Stays null when no main objective has the paired id; the assertion after the search then
    // ends the test before the pointer is used.
    const ObjectiveData* main = nullptr;
    for (const ObjectiveData& m : db->objectives)
      if (m.id == o.pairedObjectiveId) main = &m;
    ASSERT_NE(main, nullptr) << o.id;
    EXPECT_NE(main->action, o.action) << o.id;
  }
}

// Each row is valid JSON, since parse throws on bad syntax; the damage lies in the structure or
// the values.
TEST_F(ObjectiveDatabaseTest, ADamagedDatabaseIsRefusedWithTheReason) {
  struct Case {
    const char* json;
    const char* reason;
  };
  const Case cases[] = {
      {R"([])", "expected an object"},
      {R"({"optionalObjectives": []})", "expected an array \"objectives\""},
      {R"({"objectives": [{"id": "A"}, {"id": "A"}], "optionalObjectives": []})",
       "the id \"A\" is already used by objectives[0]"},
      {R"({"objectives": [{"id": "A", "action": "Dance"}], "optionalObjectives": []})",
       "no such value 'Dance'"},
      {R"({"objectives": [{"id": "A", "colour": 3}], "optionalObjectives": []})", "unknown field"},
      {R"({"objectives": [{"action": "Speak"}], "optionalObjectives": []})",
       "missing required field id"},
      {R"({"objectives": [{"id": "A", "initiateGamePhase": -2}], "optionalObjectives": []})",
       "initiateGamePhase is negative"},
      {R"({"objectives": [], "optionalObjectives": [], "extra": 1})", "extra: unknown field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Drops the lines of earlier rows, so that a reason logged for one can't satisfy the check of
    // another.
    log().ClearCaptured();
    EXPECT_EQ(ObjectiveDatabase::Parse(nlohmann::json::parse(c.json), "Test.json"), nullptr);
    EXPECT_TRUE(Logged(c.reason));
    EXPECT_TRUE(Logged("Test.json: the objective database was refused") || Logged("Test.json: expected"));
  }
  // A main list the progress string can't count.
  nlohmann::json many = {{"objectives", nlohmann::json::array()}, {"optionalObjectives", nlohmann::json::array()}};
  // The ids O0 to O100 differ, so the list isn't refused for a duplicate. Its last index, 100,
  // would need three digits where the progress string has two.
  for (int i = 0; i < 101; ++i) many["objectives"].push_back({{"id", "O" + std::to_string(i)}});
  EXPECT_EQ(ObjectiveDatabase::Parse(many, "Test.json"), nullptr);
  EXPECT_TRUE(Logged("101 main objectives"));
  EXPECT_EQ(ObjectiveDatabase::Load(world().resources(), "NoSuchDatabase.json"), nullptr);
  EXPECT_TRUE(Logged("NoSuchDatabase.json: the objective database can't be read"));
}

}  // namespace
}  // namespace vorlane
