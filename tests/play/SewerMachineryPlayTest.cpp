/*
 * Plays through the sewers' darkness, pumps and water, and checks which walls block the fog of
 * war. The tests start on Main Street, travel to the sewers where needed, act on objects found by
 * path, and let game time run before they look at the result. Effects are read from the objects'
 * state and from the game's log, and one test leaves the area and returns to see that its changes
 * were kept.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/addons/FogOfWar.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "game/core/Manager.h"
#include "game/core/Settings.h"
#include "game/fx/FOWLightRevealer.h"
#include "game/fx/FOWPlayerRevealer.h"
#include "game/fx/WeatherManager.h"
#include "game/items/GameItem.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "game/world/ButtonContainer.h"
#include "game/world/DarknessWall.h"
#include "game/world/InteractiveOilControls.h"
#include "game/world/InteractiveWaterControls.h"
#include "game/world/WaterController.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

constexpr int HEADLAMP = 30;

// The sewers on the sample game: the dark tunnels, the darkness wall at the shaft, the pump
// station's panel and the filtration room's water.
class SewerMachineryPlayTest : public testing::MainStreetScenario<engine::testing::TestWorld> {
 protected:
  // Gives null both when the path finds no object and when the object lacks a T, so callers assert
  // on the pointer before using it.
  template <typename T>
  T* Find(const std::string& path) {
    engine::GameObject* go = world().Find(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
  float Sight() { return PlayerManager::revealer()->sightRange(); }
  // Puts a new headlamp in the hat slot, or empties the slot with a null item, then runs 0.2 s so
  // that sight range and darkness wall can follow the change.
  void WearLamp(bool on) {
    ItemManager::instance()->Replace(ItemSlot::Hat, on ? GameItem::Create(HEADLAMP) : nullptr);
    RunFor(0.2f);
  }
};

TEST_F(SewerMachineryPlayTest, TheTunnelsAreDarkAndTheLampTakesTheShaftWallDown) {
  StartOnMainStreet();
  Travel("Sewers");
  ASSERT_EQ(Manager::areaName(), "Sewers");
  EXPECT_TRUE(PlayerManager::inDarkArea());  // the shaft's dark volume
  EXPECT_FLOAT_EQ(Sight(), Settings::VISION_RANGE_DARK);
  auto* wall = Find<DarknessWall>("DarkAndWater/SDarkWallShaft");
  ASSERT_NE(wall, nullptr);
  EXPECT_TRUE(wall->wallEnabled());
  // The wall shows in two places, its own flag and the fog's blocking at the blocker's position;
  // both are checked so that they can't drift apart.
  EXPECT_TRUE(world().System<engine::FogOfWar>().IsBlocked(wall->blocker->transform().position()));

  WearLamp(true);
  EXPECT_TRUE(Logged("$N- ENABLING DARKNESS WALL: False"));
  EXPECT_FALSE(wall->blocker->activeSelf());
  // The blocker is inactive by now, but its transform still gives the spot where the fog was
  // blocked before.
  EXPECT_FALSE(world().System<engine::FogOfWar>().IsBlocked(wall->blocker->transform().position()));
  EXPECT_FALSE(PlayerManager::inDarkArea());
  EXPECT_FLOAT_EQ(Sight(), Settings::VISION_RANGE_LAMP);

  // West past the wall: total darkness, and the lamp stays on.
  PlayerManager::motion()->Warp({15.5f, -6.0f, 10.0f}, engine::kIdentity);
  // The walk west is made in two warps, x 15.5 and then x 13, with half a second after each for
  // the game to take notice of the new position.
  RunFor(0.5f);
  PlayerManager::motion()->Warp({13.0f, -6.0f, 10.0f}, engine::kIdentity);
  RunFor(0.5f);
  EXPECT_TRUE(PlayerManager::inTotalDarkArea());
}

TEST_F(SewerMachineryPlayTest, StoppingThePumpsAndDrainingTheRoomSurviveAReload) {
  StartOnMainStreet();
  WearLamp(true);
  Travel("Sewers", 1);
  ASSERT_EQ(Manager::areaName(), "Sewers");
  EXPECT_TRUE(Logged("pump status: The panel indicates pumps <A>, <B>, and <C> are active."));
  auto* panel = Find<InteractiveOilControls>("DarkAndWater/SOilPanel");
  ASSERT_NE(panel, nullptr);
  // Each control gets 3 s before the next is used, so the pumps stop one at a time and the panel
  // reports the states in between.
  for (const char* c : {"SPumpControlA", "SPumpControlB", "SPumpControlC"}) {
    auto* control = Find<ButtonContainer>(std::string("InteractiveObjects/") + c);
    ASSERT_NE(control, nullptr) << c;
    control->OnInteract();
    RunFor(3.0f);
  }
  // This line belongs to the moment after the first control, when A had stopped and B and C still
  // ran; it is looked up in the log after the loop has finished.
  EXPECT_TRUE(Logged("pump status: The panel indicates pumps <B> and <C> are active."));
  EXPECT_FALSE(panel->particleObject->activeSelf());
  EXPECT_FALSE(panel->revealer->isActive);
  EXPECT_TRUE(Logged("Check Player Action: Activate"));
  // The stopped event fills the station with steam.
  auto* steam = Find<WeatherManager>("Effects/SWeather");
  ASSERT_NE(steam, nullptr);
  EXPECT_TRUE(steam->initialized());
  EXPECT_TRUE(steam->enableFog);

  auto* water = Find<InteractiveWaterControls>("DarkAndWater/SWaterPanel");
  ASSERT_NE(water, nullptr);
  // The room starts at level 2 and one use of the panel brings it to 1, which also opens the way
  // past the west blocker by disabling its collider.
  EXPECT_EQ(water->waterLevel(), 2);
  water->OnInteract();
  RunFor(3.0f);
  EXPECT_TRUE(Logged("Init water level: 1"));
  EXPECT_FALSE(Find<engine::BoxCollider>("DarkAndWater/SWestBlocker")->enabled());

  Travel("Area1", 3);
  Travel("Sewers", 1);
  // Panel and water controls are looked up again after the round trip, because the earlier
  // pointers belong to the visit that ended with the travel.
  water = Find<InteractiveWaterControls>("DarkAndWater/SWaterPanel");
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(water->waterLevel(), 1);
  EXPECT_FALSE(Find<engine::BoxCollider>("DarkAndWater/SWestBlocker")->enabled());
  panel = Find<InteractiveOilControls>("DarkAndWater/SOilPanel");
  EXPECT_FALSE(panel->particleObject->activeSelf());
}

TEST_F(SewerMachineryPlayTest, TheTownsWallsStopTheFogAndItsStreetsDoNot) {
  StartOnMainStreet();
  auto& fog = world().System<engine::FogOfWar>();
  // The first and third points share x 7 and differ only in z: 13 lies on the wall, 9 inside the
  // store.
  EXPECT_TRUE(fog.IsBlocked({7.0f, 0.0f, 13.0f}));   // the hardware store's north wall
  EXPECT_TRUE(fog.IsBlocked({-33.0f, 0.0f, 16.0f}));  // the church's west wall
  EXPECT_FALSE(fog.IsBlocked({7.0f, 0.0f, 9.0f}));    // inside the store
  EXPECT_TRUE(fog.revealing());
  EXPECT_TRUE(fog.IsVisible(PlayerManager::revealer()->transform().position()));
}

}  // namespace
}  // namespace vorlane
