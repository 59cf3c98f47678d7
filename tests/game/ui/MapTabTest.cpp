/*
 * Checks the pause menu's map tab: where a world point lands on the map, which objects get a
 * marker, and when the tab shows its label in place of the map. Opening the tab builds a marker
 * from a template for each object that qualifies, and leaving the tab or closing the menu takes
 * the markers away again. The UI manager holds the calibration, the templates and the live
 * markers, so the fixture fills in the first two before a test opens the menu.
 */
#include <gtest/gtest.h>

#include "engine/base/Quaternion.h"
#include "engine/scene/Transform.h"
#include "game/core/ManagerState.h"
#include "game/items/GameItem.h"
#include "game/items/ItemManager.h"
#include "game/world/Door.h"
#include "tests/game/world/WorldObjectFixture.h"

namespace vorlane {
namespace {

// The map tab over Area1's calibration of (100, 100) world metres on an 800 by 600 map.
class MapTabTest : public testing::WorldObjectFixture {
 protected:
  void SetUp() override {
    WorldObjectFixture::SetUp();
    UIManager& u = ui();
    u.mapWindowRoot = &Make("MapRoot")->transform();
    u.mapObject = Make("MapPicture");
    u.noMapLabel = Make("NoMap");
    u.mapPlayerMarker = &Make("PlayerMarker")->transform();
    u.worldSize = engine::Vec2(100.0f, 100.0f);
    u.mapSize = engine::Vec2(800.0f, 600.0f);
    // The scene's own templates are dropped for one per mark type. Their names carry the type,
    // which lets a test tell from a marker's name which template it came from.
    u.mapMarks.clear();
    for (MapMarkType t : {MapMarkType::Lock, MapMarkType::Objective, MapMarkType::PlaceOfInterest,
                          MapMarkType::Barrier, MapMarkType::Save, MapMarkType::Fire,
                          MapMarkType::Sewer, MapMarkType::RoadBlock})
      u.mapMarks.push_back({t, "MapMark" + std::string(engine::EnumToString(t))});
    // The tab needs both of these to show the map: an area that has one, and the Map among the
    // quest items.
    world().System<ManagerState>().currentAreaName = "Area1";
    ItemManager::instance()->AddQuestItem(GameItem::Create(67));  // the Map
  }
  // Makes an object with the given mark and restores it as inspected or not; the second digit of
  // the saved text carries that flag.
  InteractiveObject* Seen(const std::string& name, engine::Vec3 pos, MapMarkType mark,
                          bool inspected = true) {
    auto* obj = Usable<InteractiveObject>(name, pos, [mark](InteractiveObject& o) { o.mapMark = mark; });
    Restore(*obj, inspected ? "01@0^" : "00@0^");
    return obj;
  }
  size_t Markers() { return ui().mapMarkers.size(); }
  engine::Transform& Marker(size_t i) { return *ui().mapMarkers[i]; }
};

TEST_F(MapTabTest, AWorldPointMapsOnTheMapsOwnScaleAroundItsCentre) {
  struct Case {
    engine::Vec3 world;
    engine::Vec2 offset;
    float mapY;
    engine::Vec3 map;
  };
  // Both axes use 800 / 100 = 8 map units per metre, although the map is only 600 high. So (50, 3,
  // 25) gives x = 50 * 8 - 400 = 0 and y = 25 * 8 - 300 = -100, and the world height plays no
  // part. In the third case x gains 10 and y gains 40.
  for (const Case& c : {Case{{50, 3, 25}, {0, 0}, 0, {0, -100, 0}},
                        Case{{0, 0, 0}, {0, 0}, 0, {-400, -300, 0}},
                        Case{{50, -7, 25}, {10, 20}, 40, {10, -60, 0}}}) {
    ui().playerMarkerOffset = c.offset;
    ui().mapObject->transform().SetLocalPosition(engine::Vec3(0.0f, c.mapY, 0.0f));
    const engine::Vec3 got = ui().GetMapPosition(c.world);
    EXPECT_NEAR(got.x, c.map.x, 1e-3f);
    EXPECT_NEAR(got.y, c.map.y, 1e-3f);
    EXPECT_EQ(got.z, 0.0f);
  }
}

TEST_F(MapTabTest, OnlyInspectedActiveObjectsWithAMarkShowAndLeaveWithTheTab) {
  Stand(engine::Vec3(0.0f), engine::Vec3(0.0f, 0.0f, 1.0f));
  player().SetRotation(engine::Euler(0.0f, 30.0f, 0.0f));
  InteractiveObject* car = Seen("Car", {10, 0, 10}, MapMarkType::PlaceOfInterest);
  // This object and the next two each miss one condition: not inspected, no mark, not active.
  Seen("Unread", {12, 0, 10}, MapMarkType::PlaceOfInterest, false);
  Seen("Plain", {14, 0, 10}, MapMarkType::None);
  InteractiveObject* gone = Seen("Gone", {16, 0, 10}, MapMarkType::RoadBlock);
  gone->Disable();
  InteractiveObject* barrier = Seen("Barrier", {-10, 0, 5}, MapMarkType::Barrier);
  barrier->transform().SetRotation(engine::Euler(0.0f, 30.0f, 0.0f));
  // The setup gives the door no mark; its Lock marker comes from the locked state restored below.
  auto* door = Usable<Door>("Door", {5, 0, -5}, [](Door&) {});
  Restore(*door, "11Key@0^");  // locked, inspected: a Lock mark

  // This call opens the pause menu, and the same call at the end of the test closes it.
  Manager::OnPause();
  Step();
  ui().OnMapPress();
  EXPECT_TRUE(Logged("SETTING MAP MARKERS!"));
  EXPECT_TRUE(ui().mapObject->activeSelf());
  EXPECT_FALSE(ui().noMapLabel->activeSelf());
  EXPECT_NEAR(ui().mapPlayerMarker->localEulerAngles().z, 330.0f, 0.01f);
  ASSERT_EQ(Markers(), 3u);
  // In the engine's order: the car, the barrier, the door.
  EXPECT_NEAR(Marker(0).localPosition().x, ui().GetMapPosition(car->transform()).x, 1e-3f);
  EXPECT_EQ(Marker(0).gameObject().name().rfind("MapMarkPlaceOfInterest", 0), 0u);
  EXPECT_GE(Marker(0).localScale().x, 0.9f);
  EXPECT_LE(Marker(0).localScale().x, 1.0f);
  // The barrier's turn of 30 degrees is kept as 30 about z, while the player's same turn is
  // reversed to -30 and reads back as 330.
  EXPECT_NEAR(Marker(1).localEulerAngles().z, 30.0f, 0.01f);
  EXPECT_NEAR(Marker(0).localEulerAngles().z, 0.0f, 0.01f);
  EXPECT_EQ(Marker(2).gameObject().name().rfind("MapMarkLock", 0), 0u);
  // A lock is drawn at twice the size of the car's marker, so its range is 1.8 to 2.0 against 0.9
  // to 1.0.
  EXPECT_GE(Marker(2).localScale().x, 1.8f);
  EXPECT_LE(Marker(2).localScale().x, 2.0f);
  EXPECT_EQ(Marker(2).parent(), ui().mapWindowRoot.Get());
  EXPECT_TRUE(Logged("Found inspected object ... "));

  // Markers taken off the list are switched off and not destroyed, so these pointers can still be
  // read after the tab changes.
  std::vector<engine::Transform*> first;
  for (size_t i = 0; i < Markers(); ++i) first.push_back(&Marker(i));
  ui().OnJournalPress();
  EXPECT_EQ(Markers(), 0u);
  for (engine::Transform* m : first) EXPECT_FALSE(m->gameObject().activeSelf());
  ui().OnMapPress();
  EXPECT_EQ(Markers(), 3u);
  Manager::OnPause();  // closing the menu returns them too
  Step();
  EXPECT_EQ(Markers(), 0u);
}

TEST_F(MapTabTest, WithoutTheMapOrOutsideTheTownTheTabSaysThereIsNoMap) {
  Seen("Car", {10, 0, 10}, MapMarkType::PlaceOfInterest);
  Manager::OnPause();
  Step();
  world().System<ManagerState>().currentAreaName = "Sewers";
  ui().OnMapPress();
  EXPECT_TRUE(ui().noMapLabel->activeSelf());
  EXPECT_FALSE(ui().mapObject->activeSelf());
  EXPECT_EQ(Markers(), 0u);
  EXPECT_FALSE(Logged("SETTING MAP MARKERS!"));

  // A mark type without a template: a warning and no marker.
  world().System<ManagerState>().currentAreaName = "Area1";
  ui().mapMarks.clear();
  // Going to another tab and back makes the map tab look for its markers again, this time in an
  // area that has a map.
  ui().OnJournalPress();
  ui().OnMapPress();
  EXPECT_TRUE(Logged("Map mark of type [PlaceOfInterest] not found!"));
  EXPECT_EQ(Markers(), 0u);
}

}  // namespace
}  // namespace vorlane
