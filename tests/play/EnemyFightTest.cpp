#include <gtest/gtest.h>

#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/Physics.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/Health.h"
#include "game/core/Manager.h"
#include "game/enemies/EnemyArea.h"
#include "game/enemies/EnemySpawnManager.h"
#include "game/enemies/ZombieAI.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

using EnemyFightTest = testing::MainStreetScenario<engine::testing::TestWorld>;

// After the walk down Main Street, the player steps onto the gas-station forecourt: the pathing
// walker and the idle screamer spawn, each notices the player walking up to it, both close in
// and strike; shot down, they die, sink and leave the area, and the walker's death queues its
// respawn.
TEST_F(EnemyFightTest, TheGasStationPairFightsThePlayerAndDies) {
  // The street's enemies take the player on first, so the forecourt's start in combat.
  StartOnMainStreet();
  ASSERT_NO_FATAL_FAILURE(StepOntoTheForecourt());
  ZombieAI* walker = Enemy("Walker", GAS_STATION);
  ZombieAI* screamer = Enemy("Screamer", GAS_STATION);
  ASSERT_NE(walker, nullptr);
  ASSERT_NE(screamer, nullptr);
  EXPECT_TRUE(Logged("$N  Spawned Enemy: Walker initialState: Pathing"));

  ASSERT_NO_FATAL_FAILURE(Meet(*screamer));
  ASSERT_NO_FATAL_FAILURE(Meet(*walker));
  EXPECT_TRUE(Logged("Init Attack State Immediately!!") || Logged("$N- starting seeking attackk!"));
  EXPECT_EQ(screamer->state, AIState::Attacking);
  EXPECT_EQ(walker->state, AIState::Attacking);
  RunFor(10.0f);
  EXPECT_TRUE(Logged("hits the player"));

  EnemyArea* gas = walker->entry ? walker->entry->area : nullptr;
  ASSERT_NE(gas, nullptr);
  for (ZombieAI* z : {walker, screamer}) {
    Health* h = z->health();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->ApplyDamage(1000, false, false));
    EXPECT_EQ(z->state, AIState::Dead);
  }
  RunFor(8.0f);
  EXPECT_EQ(Enemy("Walker", GAS_STATION), nullptr);
  EXPECT_EQ(Enemy("Screamer", GAS_STATION), nullptr);
  ASSERT_TRUE(gas->activeReSpawnEntries.has_value());
  ASSERT_EQ(gas->activeReSpawnEntries->size(), 1u);
  EXPECT_EQ(gas->activeReSpawnEntries->front()->id, "9");
}

}  // namespace
}  // namespace vorlane
