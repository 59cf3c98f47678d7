#include <memory>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/Physics.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/WorldScriptHost.h"
#include "game/combat/GunManager.h"
#include "game/combat/Health.h"
#include "game/core/PlayerData.h"
#include "game/core/ScriptProbes.h"
#include "game/enemies/ZombieAI.h"
#include "game/items/GameItem.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

using ScriptFightPlayTest = testing::MainStreetScenario<engine::testing::TestWorld>;

constexpr int POLICE_PISTOL = 10;

// The whole arc's fights are script steps: on the gas-station forecourt with the Police Pistol,
// a fight step aims at the pair that comes for the player and fires until none is left.
TEST_F(ScriptFightPlayTest, AFightStepShootsTheForecourtPairDown) {
  StartOnMainStreet();
  ASSERT_NO_FATAL_FAILURE(StepOntoTheForecourt());
  PlayerManager::playerData()->AddBullets(120, GunType::Pistol);
  PlayerManager::instance()->EquipGun(GameItem::Create(POLICE_PISTOL));
  ZombieAI* walker = Enemy("Walker", GAS_STATION);
  ZombieAI* screamer = Enemy("Screamer", GAS_STATION);
  ASSERT_TRUE(walker && screamer);
  ASSERT_NO_FATAL_FAILURE(Meet(*screamer));
  ASSERT_NO_FATAL_FAILURE(Meet(*walker));

  auto source = std::make_unique<engine::ScriptedInputSource>();
  engine::ScriptedInputSource* script = source.get();
  ASSERT_TRUE(script->Parse(R"({"events": [
      {"time": 0, "do": "fight", "timeout": 60, "step": "the forecourt"},
      {"after": 0, "do": "stop"}
    ]})", "fight.json"));
  world().input().SetSource(std::move(source));
  engine::WorldScriptHost host(world(), *script);
  AddGameProbes(host);
  bool locked = false;
  for (int i = 0; i < 30 * 70 && !script->stopped(); ++i) {
    Step();
    locked = locked || !host.Probe("target")->empty();
  }
  EXPECT_TRUE(script->stopped());
  EXPECT_FALSE(script->failed()) << script->failure();
  EXPECT_TRUE(locked) << "the fight went through the player's own target lock";
  for (ZombieAI* z : {walker, screamer}) {
    ASSERT_NE(z->health(), nullptr);
    EXPECT_TRUE(z->health()->dead()) << z->name() << " still fights";
  }
  EXPECT_FALSE(world().input().Stick("fireStick").held());
}

}  // namespace
}  // namespace vorlane
