#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/data/EnumNames.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/Physics.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/WorldScriptHost.h"
#include "game/combat/GunManager.h"
#include "game/combat/Health.h"
#include "game/combat/ITargetable.h"
#include "game/core/Manager.h"
#include "game/core/PlayerData.h"
#include "game/core/ScriptProbes.h"
#include "game/core/Settings.h"
#include "game/enemies/ZombieAI.h"
#include "game/items/GameItem.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "game/ui/UIManager.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

constexpr int POLICE_PISTOL = 10;
constexpr int PUMP_SHOTGUN = 13;
constexpr int HEADLAMP = 30;

class ScriptFightPlayTest : public testing::MainStreetScenario<engine::testing::TestWorld> {
 protected:
  void FightTheForecourtPair(int gunId, GunType pool);
  // A script of one fight step with that time-out, driving the player's input.
  engine::ScriptedInputSource* FightScript(const std::string& step, int timeout) {
    auto source = std::make_unique<engine::ScriptedInputSource>();
    engine::ScriptedInputSource* script = source.get();
    const std::string text = R"({"events": [{"time": 0, "do": "fight", "timeout": )" +
                             std::to_string(timeout) + R"(, "step": ")" + step +
                             R"("}, {"after": 0, "do": "stop"}]})";
    if (!script->Parse(text, "fight.json")) return nullptr;
    world().input().SetSource(std::move(source));
    return script;
  }
};

// The whole arc's fights are script steps: on the gas-station forecourt, a fight step aims at
// the pair that comes for the player and fires until none is left.
void ScriptFightPlayTest::FightTheForecourtPair(int gunId, GunType pool) {
  StartOnMainStreet();
  ASSERT_NO_FATAL_FAILURE(StepOntoTheForecourt());
  PlayerManager::playerData()->AddBullets(120, pool);
  PlayerManager::instance()->EquipGun(GameItem::Create(gunId));
  ZombieAI* walker = Enemy("Walker", GAS_STATION);
  ZombieAI* screamer = Enemy("Screamer", GAS_STATION);
  ASSERT_TRUE(walker && screamer);
  ASSERT_NO_FATAL_FAILURE(Meet(*screamer));
  ASSERT_NO_FATAL_FAILURE(Meet(*walker));

  engine::ScriptedInputSource* script = FightScript("the forecourt", 60);
  ASSERT_NE(script, nullptr);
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

TEST_F(ScriptFightPlayTest, AFightStepShootsTheForecourtPairDownWithThePolicePistol) {
  FightTheForecourtPair(POLICE_PISTOL, GunType::Pistol);
}

// A player aims for the head-shot lock at one still some way off, and shoots one that is
// close at once: it would strike before the lock built.
TEST_F(ScriptFightPlayTest, AFightStepWaitsForTheLockOnlyOnATargetStillSomeWayOff) {
  StartOnMainStreet();
  ASSERT_NO_FATAL_FAILURE(StepOntoTheForecourt());
  PlayerManager::instance()->EquipGun(GameItem::Create(POLICE_PISTOL));
  ASSERT_TRUE(PlayerManager::motion()->useHeadLocking);
  ZombieAI* screamer = Enemy("Screamer", GAS_STATION);
  ASSERT_NE(screamer, nullptr);
  screamer->SetEnabled(false);
  screamer->state = AIState::Attacking;
  struct Case {
    float distance;
    bool fires;
  };
  for (const Case c : {Case{9.0f, false}, Case{3.0f, true}}) {
    SCOPED_TRACE(c.distance);
    const engine::Vec3 at = screamer->transform().position() + engine::Vec3(0.0f, 0.0f, -c.distance);
    PlayerManager::motion()->Warp(at, engine::kIdentity);
    engine::Physics::SyncTransforms();
    float since = -1.0f;
    std::optional<engine::Vec2> aim = FightAim(world(), since);
    ASSERT_TRUE(aim);
    EXPECT_EQ(glm::length(*aim) >= Settings::SHOOT_INPUT_THRESHOLD, c.fires);
  }
}

// One fighting from behind a wall (the sewers' darkness wall) is waited for while it comes,
// and left once it stops: the shots would only strike the wall.
TEST_F(ScriptFightPlayTest, AFightStepLeavesATargetBehindAWallThatStopsComing) {
  StartOnMainStreet();
  ASSERT_NO_FATAL_FAILURE(Travel("Sewers", 0));
  ASSERT_EQ(Manager::areaName(), "Sewers");
  PlayerManager::playerHealth()->invincible = true;
  PlayerManager::instance()->EquipGun(GameItem::Create(POLICE_PISTOL));
  ZombieAI* burnt = Enemy("Burnt", "SEaTunnel");
  ASSERT_NE(burnt, nullptr);
  engine::GameObject* blocker = world().Find("SShaftBlocker");
  ASSERT_TRUE(blocker && blocker->activeInHierarchy());
  burnt->SetEnabled(false);
  burnt->state = AIState::Attacking;
  FightMemory memory;
  ASSERT_TRUE(FightAim(world(), memory)) << "waited for while it may come";
  bool left = false;
  for (float t = 0.0f; t < FightMemory::PATIENCE + 2.0f && !left; t += 0.5f) {
    RunFor(0.5f);
    left = !FightAim(world(), memory);
  }
  EXPECT_TRUE(left);
  // Asleep behind it, it is no fight at all.
  burnt->state = AIState::Idle;
  RunFor(FightMemory::NEW_FIGHT + 0.5f);
  EXPECT_FALSE(FightAim(world(), memory));
}

// With the shotgun the fight holds fire while its target is beyond the pellets' reach and
// coming, and fires once it is within; one out there that is not fighting is no fight.
TEST_F(ScriptFightPlayTest, AFightStepHoldsTheShotgunsFireUntilTheTargetIsWithinReach) {
  StartOnMainStreet();
  ASSERT_NO_FATAL_FAILURE(StepOntoTheForecourt());
  PlayerManager::instance()->EquipGun(GameItem::Create(PUMP_SHOTGUN));
  ZombieAI* screamer = Enemy("Screamer", GAS_STATION);
  ASSERT_NE(screamer, nullptr);
  const float reach = PlayerManager::playerData()->shotRange;
  ASSERT_GT(reach, 0.0f);
  struct Case {
    float distance;
    AIState state;
    bool aims;
    bool fires;
  };
  for (const Case c : {Case{reach + 3.0f, AIState::Idle, false, false},
                       Case{reach + 3.0f, AIState::Attacking, true, false},
                       Case{reach - 1.0f, AIState::Idle, true, true},
                       Case{reach - 1.0f, AIState::Attacking, true, true}}) {
    SCOPED_TRACE(::testing::Message() << c.distance << " m, " << engine::EnumToString(c.state));
    screamer->state = c.state;
    const engine::Vec3 at = screamer->transform().position() + engine::Vec3(0.0f, 0.0f, -c.distance);
    PlayerManager::motion()->Warp(at, engine::kIdentity);
    engine::Physics::SyncTransforms();
    float since = -1.0f;
    std::optional<engine::Vec2> aim = FightAim(world(), since);
    ASSERT_EQ(aim.has_value(), c.aims);
    if (!aim) continue;
    EXPECT_GT(aim->y, 0.0f);
    const float push = glm::length(*aim);
    EXPECT_EQ(push >= Settings::SHOOT_INPUT_THRESHOLD, c.fires);
    EXPECT_GE(push, Settings::AIM_INPUT_THRESHOLD);
  }
}

// A target that fights from beyond the shotgun's reach but stops coming (caught on a wall) is
// waited for a while, then left: the fight ends rather than holding fire on it for ever.
TEST_F(ScriptFightPlayTest, AFightStepGivesUpATargetBeyondTheShotgunsReachThatStopsComing) {
  StartOnMainStreet();
  ASSERT_NO_FATAL_FAILURE(StepOntoTheForecourt());
  PlayerManager::instance()->EquipGun(GameItem::Create(PUMP_SHOTGUN));
  ZombieAI* screamer = Enemy("Screamer", GAS_STATION);
  ASSERT_NE(screamer, nullptr);
  const float reach = PlayerManager::playerData()->shotRange;
  const engine::Vec3 at = screamer->transform().position() + engine::Vec3(0.0f, 0.0f, -(reach + 3.0f));
  // Held where it stands, fighting, while the clock runs.
  screamer->SetEnabled(false);
  screamer->state = AIState::Attacking;
  FightMemory memory;
  auto aimFrom = [&](const engine::Vec3& where) {
    PlayerManager::motion()->Warp(where, engine::kIdentity);
    engine::Physics::SyncTransforms();
    return FightAim(world(), memory);
  };
  // Coming closer keeps it in the fight past the patience...
  float closer = 0.0f;
  for (float t = 0.0f; t < FightMemory::PATIENCE + 2.0f; t += 0.5f) {
    ASSERT_TRUE(aimFrom(at + engine::Vec3(0.0f, 0.0f, closer))) << t;
    closer += 0.1f;  // slowly, staying beyond its reach
    RunFor(0.5f);
  }
  // ...standing off for longer than it lets it go.
  const engine::Vec3 still = at + engine::Vec3(0.0f, 0.0f, closer);
  bool left = false;
  for (float t = 0.0f; t < FightMemory::PATIENCE + 2.0f && !left; t += 0.5f) {
    left = !aimFrom(still);
    RunFor(0.5f);
  }
  EXPECT_TRUE(left);
  // A new fight waits for it again.
  RunFor(FightMemory::NEW_FIGHT + 0.5f);
  EXPECT_TRUE(aimFrom(still));
}

// With the shotgun the fight turns from a locked target beyond the pellets' reach to one that
// stands within it, rather than holding fire while that one strikes.
TEST_F(ScriptFightPlayTest, AFightStepTurnsTheShotgunFromALockedTargetOutOfReach) {
  StartOnMainStreet();
  ASSERT_NO_FATAL_FAILURE(StepOntoTheForecourt());
  PlayerManager::instance()->EquipGun(GameItem::Create(PUMP_SHOTGUN));
  ZombieAI* walker = Enemy("Walker", GAS_STATION);
  ZombieAI* screamer = Enemy("Screamer", GAS_STATION);
  ASSERT_TRUE(walker && screamer);
  auto* far = screamer->gameObject().GetComponentInChildren<ITargetable>();
  ASSERT_NE(far, nullptr);
  const float reach = PlayerManager::playerData()->shotRange;
  const engine::Vec3 near = walker->transform().position();
  PlayerManager::motion()->Warp(near + engine::Vec3(0.0f, 0.0f, -2.0f), engine::kIdentity);
  screamer->transform().SetPosition(near + engine::Vec3(0.0f, 0.0f, -2.0f - (reach + 4.0f)));
  engine::Physics::SyncTransforms();
  PlayerManager::motion()->SetTarget(far);
  ASSERT_EQ(PlayerManager::motion()->target(), far);
  float since = -1.0f;
  std::optional<engine::Vec2> aim = FightAim(world(), since);
  ASSERT_TRUE(aim);
  EXPECT_GT(aim->y, 0.9f) << "toward the walker, not back at the screamer";
  EXPECT_GE(glm::length(*aim), Settings::SHOOT_INPUT_THRESHOLD);
}

// At the foot of the sewers' shaft the idle burnt one lies behind the darkness wall, within a
// fight's range but out of the line of fire: a fight that takes on only what its shots reach
// takes nothing on there (its shots would all strike the wall's blocker). With the Headlamp
// on the wall goes, and a fight shoots it dead.
TEST_F(ScriptFightPlayTest, AFightStepTakesOnlyWhatItsShotsReach) {
  StartOnMainStreet();
  ASSERT_NO_FATAL_FAILURE(Travel("Sewers", 0));
  ASSERT_EQ(Manager::areaName(), "Sewers");
  PlayerManager::playerHealth()->invincible = true;
  PlayerManager::playerData()->AddBullets(90, GunType::Pistol);
  PlayerManager::instance()->EquipGun(GameItem::Create(POLICE_PISTOL));
  ZombieAI* burnt = Enemy("Burnt", "SEaTunnel");
  ASSERT_NE(burnt, nullptr);
  ASSERT_NE(burnt->health(), nullptr);
  engine::GameObject* blocker = world().Find("SShaftBlocker");
  ASSERT_NE(blocker, nullptr);
  ASSERT_TRUE(blocker->activeInHierarchy());
  const engine::Vec3 d = burnt->transform().position() - PlayerManager::playerTransform()->position();
  ASSERT_LT(std::sqrt(d.x * d.x + d.z * d.z), 15.0f) << "within a fight's range";
  float since = -1.0f;
  EXPECT_TRUE(FightAim(world(), since)) << "without the check it aims into the wall";
  since = -1.0f;
  EXPECT_FALSE(FightAim(world(), since, true)) << "aimed into the darkness wall";

  ItemManager::instance()->Replace(ItemSlot::Hat, GameItem::Create(HEADLAMP));
  Step();
  ASSERT_FALSE(blocker->activeInHierarchy());
  // Within the pistol's lock, along the tunnel.
  PlayerManager::motion()->Warp(burnt->transform().position() + engine::Vec3(4.0f, 0.0f, -0.5f),
                                engine::LookRotation(engine::Vec3(-1.0f, 0.0f, 0.0f)));
  engine::Physics::SyncTransforms();
  since = -1.0f;
  ASSERT_TRUE(FightAim(world(), since, true));
  engine::ScriptedInputSource* script = FightScript("the shaft", 40);
  ASSERT_NE(script, nullptr);
  engine::WorldScriptHost host(world(), *script);
  AddGameProbes(host);
  host.aimer = [this, since = -1.0f]() mutable { return FightAim(world(), since, true); };
  for (int i = 0; i < 30 * 45 && !script->stopped(); ++i) Step();
  EXPECT_TRUE(script->stopped());
  EXPECT_FALSE(script->failed()) << script->failure();
  EXPECT_TRUE(burnt->health()->dead()) << "health left: " << burnt->health()->health();
}

// The pump shotgun works its slide after every shot, and fires again once it is done.
TEST_F(ScriptFightPlayTest, AFightStepShootsTheForecourtPairDownWithThePumpShotgun) {
  FightTheForecourtPair(PUMP_SHOTGUN, GunType::Shotgun);
}

}  // namespace
}  // namespace vorlane

namespace vorlane {
namespace {

// The probes a fight's steps read: how far the nearest enemy is, what a fight would aim at and
// how the player stands, the gun's rounds, and whether the melee button would swing.
TEST_F(ScriptFightPlayTest, TheFightProbesSayWhatIsNearAndWhatIsLeftToShoot) {
  StartOnMainStreet();
  ASSERT_NO_FATAL_FAILURE(StepOntoTheForecourt());
  PlayerManager::instance()->EquipGun(GameItem::Create(POLICE_PISTOL));
  PlayerManager::playerData()->AddBullets(30, GunType::Pistol);
  ZombieAI* walker = Enemy("Walker", GAS_STATION);
  ASSERT_NE(walker, nullptr);
  ASSERT_NO_FATAL_FAILURE(Meet(*walker, 1.2f));

  auto source = std::make_unique<engine::ScriptedInputSource>();
  ASSERT_TRUE(source->Parse(R"({"events": [{"time": 100, "do": "stop"}]})", "probes.json"));
  engine::WorldScriptHost host(world(), *source);
  AddGameProbes(host);
  const double distance = std::stod(*host.Probe("enemyDistance"));
  EXPECT_GT(distance, 0.3);
  EXPECT_LT(distance, 4.0);
  const std::string fighting = *host.Probe("fighting");
  EXPECT_NE(fighting.find(" m, fighting; health "), std::string::npos) << fighting;
  const int clip = std::stoi(*host.Probe("clip"));
  EXPECT_GT(clip, 0);
  EXPECT_EQ(*host.Probe("ammo"), std::to_string(clip + PlayerManager::playerData()->bullets()));
  // Ready once its cooldown from the gun's equip is over; a swing starts it again.
  for (int i = 0; i < 30 * 10 && *host.Probe("meleeReady") != "true"; ++i) Step();
  EXPECT_EQ(*host.Probe("meleeReady"), "true");
  Manager::ui()->ActivateMelee();
  EXPECT_EQ(*host.Probe("meleeReady"), "false");

  // Out of everyone's reach: nothing near, nothing to fight.
  PlayerManager::motion()->Warp(walker->transform().position() + engine::Vec3(40.0f, 0.0f, 0.0f),
                                engine::kIdentity);
  engine::Physics::SyncTransforms();
  EXPECT_EQ(*host.Probe("enemyDistance"), "");
  EXPECT_EQ(*host.Probe("fighting"), "");
}

}  // namespace
}  // namespace vorlane
