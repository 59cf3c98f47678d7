/*
 * Exercises the item database: parsing JSON into an asset, refusing faulty entries, and looking
 * items up by id, name or type. The fixture supplies a database holding the sample data and a
 * captured log that the tests search for expected messages. Parse goes straight to the asset
 * parser, so a test can examine a refusal without touching that database, or install the result
 * with SetAsset.
 */
#include <set>

#include <gtest/gtest.h>

#include "tests/game/items/ItemTestWorld.h"

namespace vorlane::testing {
namespace {

class ItemDatabaseTest : public ItemTestWorld {
 protected:
  // The file name is only a label that turns up in log lines. The text must be valid JSON, because
  // a syntax error throws before the asset parser is reached.
  std::shared_ptr<ItemDatabaseAsset> Parse(const char* text) {
    return ItemDatabaseAsset::Parse(nlohmann::json::parse(text), "Test.json");
  }
};

TEST_F(ItemDatabaseTest, TheSampleDatabaseLoadsWithEveryNameTheGameLooksUp) {
  ASSERT_TRUE(database->loaded());
  EXPECT_FALSE(Logged("refused"));
  // The quotation marks are part of the two heaters' names, so a lookup has to include them.
  for (const char* name :
       {"\"Old Heater\"", "\"Big Heater\"", "Headlamp", "Empty Gas Can", "Gas Can", "Map"})
    EXPECT_TRUE(database->GetItemByName(name)) << name;
  for (int id : {2, 99, 67, 72, 20, 21, 22, 23, 24, 25, 26, 27, 83, 84})
    EXPECT_TRUE(database->GetItem(id)) << id;
  // Every gun type has a gun; every pool its loose rounds and its box.
  std::set<GunType> guns, ammo;
  // Sets collapse several guns of one type into one entry, so the size below counts distinct gun
  // types, not guns.
  for (const BaseItemPtr& gun : database->GetItemsOfType(ItemType::Gun)) guns.insert(gun->gType);
  for (const BaseItemPtr& a : database->GetItemsOfType(ItemType::Ammo)) ammo.insert(a->gType);
  EXPECT_EQ(guns.size(), 6u);
  // Four pools serve fewer types than there are guns for, so at least two gun types have no
  // ammunition item of their own type.
  EXPECT_EQ(ammo, (std::set<GunType>{GunType::Pistol, GunType::AutoRifle, GunType::Shotgun,
                                     GunType::Sniper}));
  for (ItemSlot slot : {ItemSlot::Hat, ItemSlot::Buckle, ItemSlot::Shoes}) {
    bool found = false;
    for (const BaseItemPtr& e : database->GetItemsOfType(ItemType::Equipment))
      found |= e->slot == slot;
    EXPECT_TRUE(found) << engine::EnumToString(slot);
  }
  int boxes = 0;
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // starts-with test; each hit adds one.
  for (const BaseItemPtr& item : database->items()) boxes += item->name.rfind("Box", 0) == 0;
  EXPECT_EQ(boxes, 4);
}

TEST_F(ItemDatabaseTest, LookupsWarnAndFindNothingForUnknownKeys) {
  EXPECT_EQ(database->GetItem(0), nullptr);
  EXPECT_TRUE(Logged("[Warning]  No item with id16, '0,' found."));
  EXPECT_EQ(database->GetItem(-1), nullptr);
  // Differs from the sample item Headlamp only in its first letter, which is enough to miss.
  EXPECT_EQ(database->GetItemByName("headlamp"), nullptr);
  EXPECT_TRUE(Logged("[Warning]  No item with itemName, 'headlamp,' found."));
}

TEST_F(ItemDatabaseTest, TheFirstOfTwoEqualNamesWinsAndNamesAreListedOnce) {
  auto asset = Parse(R"({"items": [
      {"id16": 1, "name": "Twin", "type": 2}, {"id16": 2, "name": "Twin", "type": 2}]})");
  ASSERT_TRUE(asset);
  database->SetAsset(asset);
  EXPECT_EQ(database->GetItemByName("Twin")->id16, 1);
  const auto& names = database->itemNames();
  // Both reads must yield the same list object. Equal names are not merged in it: there is one
  // entry per item.
  const auto& again = database->itemNames();
  EXPECT_EQ(&names, &again);
  EXPECT_EQ(again, (std::vector<std::string>{"Twin", "Twin"}));
}

TEST_F(ItemDatabaseTest, QuestItemsAreListedInFileOrder) {
  std::vector<int> ids;
  for (const BaseItemPtr& q : database->GetQuestItems()) ids.push_back(q->id16);
  EXPECT_EQ(ids, (std::vector<int>{60, 61, 62, 63, 67, 72}));
}

TEST_F(ItemDatabaseTest, NameMatchingIsExact) {
  EXPECT_EQ(BaseItem::GetSlot("Hat"), ItemSlot::Hat);
  EXPECT_EQ(BaseItem::GetSlot("hat"), ItemSlot::None);
  EXPECT_TRUE(Logged("[Warning] < hat > did not match up with a ItemSlot."));
  EXPECT_EQ(BaseItem::GetItemType("Junk"), ItemType::Junk);
  EXPECT_EQ(BaseItem::GetItemType("junk"), ItemType::None);
  EXPECT_TRUE(Logged("[Warning] < junk > did not match up with a ItemType."));
  EXPECT_EQ(BaseItem::GetGunType("LMG"), GunType::LMG);
  EXPECT_EQ(BaseItem::GetGunType("Rifle"), GunType::None);
  EXPECT_TRUE(Logged("[Warning] < Rifle > did not match up with a GunType."));
}

TEST_F(ItemDatabaseTest, FaultyEntriesAreRefusedWithTheFileAndEntryNamed) {
  // Each case pairs the text spliced into the items array with a piece of the log line it must
  // cause. The first case holds two entries, so the duplicate id is reported at index 1 and points
  // back to index 0. A stackSizeMax of -1 is refused here for type 2, while type 7 is refused only
  // for 0.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"id16": 5, "name": "A", "type": 2}, {"id16": 5, "name": "B", "type": 2})",
       "Test.json: items[1] (id16 5 \"B\"): id16 5 is already used by items[0]"},
      {R"({"id16": 0, "name": "A", "type": 2})",
       "items[0] (id16 0 \"A\"): id16 0 is outside 1..999"},
      {R"({"id16": 1000, "name": "A", "type": 2})", "id16 1000 is outside 1..999"},
      {R"({"id16": 5, "name": "A", "type": 9})", "items[0] (id16 5 \"A\").type: no such value 9"},
      {R"({"id16": 5, "name": "A", "type": 4, "slot": "hat"})", ".slot: no such value 'hat'"},
      {R"({"id16": 5, "type": 2})", "items[0] (id16 5): missing required field name"},
      {R"({"name": "A", "type": 2})", "missing required field id16"},
      {R"({"id16": 5, "name": "A"})", "missing required field type"},
      {R"({"id16": 5, "name": "A", "type": 2, "colour": 1})", ".colour: unknown field"},
      {R"({"id16": 5, "name": "A", "type": 2, "stats": ["DPS 40"]})", "bad stat 'DPS 40'"},
      {R"({"id16": 5, "name": "A", "type": 1, "gType": 1, "maxUpgrades": 4})",
       "maxUpgrades 4 is outside 0..3"},
      {R"({"id16": 5, "name": "A", "type": 5})", "ammunition needs the gType"},
      {R"({"id16": 5, "name": "A", "type": 4})", "equipment needs a slot"},
      {R"({"id16": 5, "name": "A", "type": 2, "stackSizeMax": 0})", "stackSizeMax 0"},
      {R"({"id16": 5, "name": "A", "type": 2, "stackSizeMax": -1})", "stackSizeMax -1"},
      {R"({"id16": 5, "name": "K", "type": 7, "stackSizeMax": 0})", "stackSizeMax 0"},
      {R"({"id16": 5, "name": "A", "type": 1, "gType": 1, "stats": ["DPS +1"], "statsPerUpgrade": ["Clip +1"]})",
       "the upgrade stat Clip is not among its stats"},
      {R"(7)", "items[0]: expected an object"},
  };
  for (const auto& [entry, line] : cases) {
    // Without this, a message left by an earlier case could satisfy the checks of this one.
    log().ClearCaptured();
    const std::string doc = std::string(R"({"items": [)") + entry + "]}";
    // One faulty entry costs the whole asset: the result is null, not a shorter list.
    EXPECT_EQ(Parse(doc.c_str()), nullptr) << entry;
    EXPECT_TRUE(Logged(line)) << entry << " should log: " << line;
    EXPECT_TRUE(Logged("Test.json: the item database was refused")) << entry;
  }
}

TEST_F(ItemDatabaseTest, AKeyMayHaveUnlimitedUses) {
  auto asset = Parse(R"({"items": [{"id16": 5, "name": "K", "type": 7, "stackSizeMax": -1}]})");
  ASSERT_TRUE(asset);
  // The -1 is kept as it stands and not clamped, so code reading a key's limit has to treat it as
  // a marker and not as a quantity.
  EXPECT_EQ(asset->items[0]->stackSizeMax, -1);
}

TEST_F(ItemDatabaseTest, AMissingFileLeavesAnEmptyDatabase) {
  auto* other = Make("Other")->AddComponent<ItemDatabase>();
  // The name is set before anything is asked of the component. A failed read shows up as loaded()
  // being false and lookups giving null, not as an exception.
  other->databaseFile = "NoSuchDatabase.json";
  EXPECT_FALSE(other->loaded());
  EXPECT_EQ(other->GetItem(2), nullptr);
  EXPECT_TRUE(Logged("can't read the file"));
}

}  // namespace
}  // namespace vorlane::testing
