#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "game/core/Settings.h"
#include "game/enemies/PathSection.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace vorlane::testing {
namespace {

class EnemySpawnManagerTest : public EnemyFixture {
 protected:
  // Spawns every entry of a Default area by walking in and waiting out the activation.
  EnemyArea* Entered(const std::string& id, int n, std::vector<std::string> respawns = {}) {
    EnemyArea* a = MakeArea(id, n, Type::Default, std::move(respawns));
    a->Activate(true);
    RunFor(0.06f * static_cast<float>(n) + 0.1f);
    return a;
  }
  engine::Vec3 BoxSize(EnemyArea* a) { return a->GetComponent<engine::BoxCollider>()->size; }
};

// A test double for the effect an Attack area plays on its first entry.
class FakeEffect : public engine::Component, public AreaActivationEffect {
  VORLANE_COMPONENT(FakeEffect)

 public:
  void Activate() override { ++played; }
  void InitAnimation() override { ++shownFinished; }
  int played = 0;
  int shownFinished = 0;
};

TEST_F(EnemySpawnManagerTest, LiveEnemiesAreSteppedOncePerPhysicsStepInSpawnOrder) {
  EnemyArea* a = Entered("Ea", 3);
  ASSERT_EQ(mgr().activeEnemies().size(), 3u);
  std::vector<std::string> order;
  for (const auto& z : mgr().activeEnemies()) {
    order.push_back(z->id() + ".run");
    order.push_back(z->id() + ".forces");
  }
  ProbeZombie::stepped().clear();
  const auto before = world().time().fixedStepCount();
  Step(10);
  const auto steps = world().time().fixedStepCount() - before;
  ASSERT_GT(steps, 0);
  auto& seen = ProbeZombie::stepped();
  ASSERT_EQ(seen.size(), order.size() * static_cast<size_t>(steps));
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], order[i % order.size()]) << i;

  // Nothing is stepped while time stands still, and one loop only runs after a restart.
  ProbeZombie::stepped().clear();
  world().time().SetTimeScale(0.0f);
  Step(10);
  EXPECT_TRUE(ProbeZombie::stepped().empty());
  world().time().SetTimeScale(1.0f);
  // A phase change stops the loop; an entry at once starts it again before the old one resumes.
  mgr().ActivateEnemyAreas(1);
  a->Init(a->UnrestoredState());
  a->Activate(true);
  RunFor(0.3f);
  ASSERT_EQ(mgr().activeEnemies().size(), 3u);
  ProbeZombie::stepped().clear();
  const auto again = world().time().fixedStepCount();
  Step(5);
  EXPECT_EQ(ProbeZombie::stepped().size(),
            order.size() * static_cast<size_t>(world().time().fixedStepCount() - again));
}

TEST_F(EnemySpawnManagerTest, AnEnemyInCombatIsDespawnedOnlyBeyondTheDistance) {
  struct Case {
    float distance;
    bool inCombat;
    bool despawned;
  };
  for (const Case& c : {Case{15.01f, true, true}, Case{15.0f, true, false},
                        Case{40.0f, false, false}}) {
    SCOPED_TRACE(c.distance);
    EnemyArea* a = Entered("Ea" + std::to_string(c.distance), 1);
    ProbeZombie* z = EnemyOf(a->spawnEntries[0]);
    ASSERT_NE(z, nullptr);
    z->state = c.inCombat ? AIState::Attacking : AIState::Idle;
    z->SetDistance(c.distance);
    Step(2);
    EXPECT_EQ(EnemyOf(a->spawnEntries[0]) == nullptr, c.despawned);
    EXPECT_EQ(a->spawnEntries[0].active, !c.despawned);
    // A distance despawn keeps the entry for the next activation.
    EXPECT_EQ(a->activeEntries->size(), 1u);
    mgr().ResetAllEnemies();
  }
}

TEST_F(EnemySpawnManagerTest, TenEntriesSpawnOverHalfASecondAndActiveOnesStillTakeTheirWait) {
  EnemyArea* a = MakeArea("Ea", 10);
  // Entry 3 is live already (spawned by hand): skipped, but its wait is kept.
  ASSERT_NE(mgr().SpawnEnemy(a->spawnEntries[2]), nullptr);
  a->Activate(true);
  // The first entry spawns at once, each next one 0.05 s later.
  EXPECT_EQ(mgr().activeEnemies().size(), 2u);
  RunFor(0.2f, 0.01f);
  const size_t early = mgr().activeEnemies().size();
  EXPECT_GE(early, 4u);
  EXPECT_LE(early, 6u);
  RunFor(0.35f, 0.01f);
  EXPECT_EQ(mgr().activeEnemies().size(), 10u);
  EXPECT_EQ(log().Count("$N  Spawned Enemy: "), 10);
}

TEST_F(EnemySpawnManagerTest, LeavingDespawnsOnlyEnemiesNeitherDeadNorInCombat) {
  EnemyArea* a = Entered("Ea", 3);
  EnemyOf(a->spawnEntries[1])->state = AIState::Alert;
  EnemyOf(a->spawnEntries[2])->isDead = true;
  a->Activate(false);
  Step();
  EXPECT_EQ(EnemyOf(a->spawnEntries[0]), nullptr);
  EXPECT_NE(EnemyOf(a->spawnEntries[1]), nullptr);
  EXPECT_NE(EnemyOf(a->spawnEntries[2]), nullptr);
  EXPECT_EQ(mgr().area(), nullptr);
}

TEST_F(EnemySpawnManagerTest, TheBoxIsBackAtItsDesignSizeAfterEnterWarpAndExit) {
  EnemyArea* a = MakeArea("Ea", 1);
  const engine::Vec3 design = BoxSize(a);
  a->Activate(true);
  EXPECT_EQ(BoxSize(a), design + engine::Vec3(3.5f, 0.0f, 3.5f));
  a->Activate(true);  // a second entry without an exit
  EXPECT_EQ(BoxSize(a), design + engine::Vec3(3.5f, 0.0f, 3.5f));
  mgr().OnPlayerWarp();
  mgr().ResetAllEnemies();
  EXPECT_EQ(BoxSize(a), design);
  a->Activate(false);  // the exit that follows the warp out of the box
  EXPECT_EQ(BoxSize(a), design);
  EXPECT_FALSE(a->activated);
}

TEST_F(EnemySpawnManagerTest, AKilledEnemyComesBackAfterItsAreasTimerWhichStandsStillInside) {
  EnemyArea* a = Entered("Ea", 2, {"9"});
  a->spawnEntries[0].triggerRespawnEntryId = "9";
  a->spawnEntries[1].triggerRespawnEntryId = "-1";
  ProbeZombie* first = EnemyOf(a->spawnEntries[0]);
  first->isDead = true;
  mgr().Kill(*first);
  ProbeZombie* second = EnemyOf(a->spawnEntries[1]);
  second->isDead = true;
  mgr().Kill(*second);
  EXPECT_EQ(a->state(), "1@&9");
  // The current area's timer is frozen.
  RunFor(20.0f, 0.1f);
  EXPECT_EQ(a->state(), "1@&9");
  // Outside, 60 ticks of 0.25 s (each resumes at a frame's end).
  a->Activate(false);
  RunFor(14.5f, 0.01f);
  EXPECT_EQ(a->state(), "1@&9");
  RunFor(1.5f, 0.01f);
  EXPECT_EQ(a->state(), "1@%9&");
  EXPECT_TRUE(mgr().areasWithRespawnTimers().empty());
  // Its enemy spawns at the next entry.
  a->Activate(true);
  RunFor(0.2f);
  EXPECT_NE(EnemyOf(a->reSpawnEntries[0]), nullptr);
}

TEST_F(EnemySpawnManagerTest, ADeathQueuesTheRespawnItNamesOrItselfWhenItIsOne) {
  struct Case {
    const char* trigger;
    bool killRespawnEntry;
    const char* state;
    bool warned;
  };
  for (const Case& c : {Case{"", false, "1@2&", false}, Case{"-1", false, "1@2&", false},
                        Case{"9", false, "1@2&9", false}, Case{"5", false, "1@2&", true},
                        Case{"", true, "1@1*2&9", false}}) {
    SCOPED_TRACE(c.trigger);
    EnemyArea* a = MakeArea(std::string("Ea") + c.trigger + (c.killRespawnEntry ? "r" : ""), 2,
                            Type::Default, {"9"});
    a->Init(c.killRespawnEntry ? "1@1*2*%9&" : "1@1*2&");
    a->spawnEntries[0].triggerRespawnEntryId = c.trigger;
    SpawnEntry& dying = c.killRespawnEntry ? a->reSpawnEntries[0] : a->spawnEntries[0];
    ZombieAI* z = mgr().SpawnEnemy(dying);
    ASSERT_NE(z, nullptr);
    z->isDead = true;
    mgr().Kill(*z);
    EXPECT_EQ(a->state(), c.state);
    EXPECT_EQ(Logged("Respawn Entry not found for Area: " + a->gameObject().name() + "  ID: 5"),
              c.warned);
    mgr().ResetAllEnemies();
  }
}

TEST_F(EnemySpawnManagerTest, AWarpShortensEveryTimerAndOneAtZeroRespawnsAtTheNextTick) {
  EnemyArea* a = MakeArea("EaA", 1, Type::Default, {"9"});
  EnemyArea* b = MakeArea("EaB", 1, Type::Default, {"9"});
  a->Init("1@1&9");
  b->Init("1@1&9");
  RunFor(4.0f, 0.05f);  // a's and b's timers near 11 s
  mgr().OnPlayerWarp();
  mgr().OnPlayerWarp();
  mgr().OnPlayerWarp();  // 15 s less: both at or below 0 now
  EXPECT_LE(a->respawnTimer, 0.0f);
  RunFor(0.3f, 0.05f);
  EXPECT_EQ(a->state(), "1@1*%9&");
  EXPECT_EQ(b->state(), "1@1*%9&");
  EXPECT_FLOAT_EQ(a->respawnTimer, 15.0f);
}

TEST_F(EnemySpawnManagerTest, AnAttackAreaPlaysItsEffectThenWaitsThenSpawns) {
  EnemyArea* a = MakeArea("EaAttack", 2, Type::Attack);
  a->activationDelaySeconds = 1.0f;
  FakeEffect* fx = MakeWith<FakeEffect>("Fx");
  a->activationEffect = &fx->gameObject();
  a->Activate(true);
  EXPECT_EQ(fx->played, 1);
  RunFor(0.9f);
  EXPECT_TRUE(mgr().activeEnemies().empty());
  RunFor(0.4f);
  EXPECT_EQ(mgr().activeEnemies().size(), 2u);
  EXPECT_EQ(mgr().area(), nullptr);  // never the current area
  a->Activate(false);
  Step();
  EXPECT_EQ(mgr().activeEnemies().size(), 2u);  // leaving does nothing
  // A restored, triggered area shows the effect finished without playing it.
  a->Init("1@1*2&");
  EXPECT_EQ(fx->shownFinished, 1);
  EXPECT_EQ(fx->played, 1);
}

TEST_F(EnemySpawnManagerTest, ADisabledAreasEnemiesWaitWithoutAttackingUntilEnabled) {
  EnemyArea* a = MakeArea("EaDisabled", 2, Type::Disabled);
  a->spawnEntries[0].initialState = SpawnEntry::SpawnState::Attacking;
  a->Activate(true);
  RunFor(0.2f);
  ProbeZombie* attacker = EnemyOf(a->spawnEntries[0]);
  ProbeZombie* dead = EnemyOf(a->spawnEntries[1]);
  ASSERT_NE(attacker, nullptr);
  EXPECT_TRUE(attacker->disabled());
  EXPECT_EQ(attacker->state, AIState::Idle);
  dead->isDead = true;
  mgr().EnableArea();
  EXPECT_FALSE(attacker->disabled());
  EXPECT_EQ(attacker->state, AIState::Attacking);
  EXPECT_TRUE(dead->disabled());  // a corpse is left to its fade
}

TEST_F(EnemySpawnManagerTest, PathingFollowsTheCurrentAreasRouteOrWanders) {
  EnemyArea* a = MakeArea("Ea", 1);
  a->spawnEntries[0].initialState = SpawnEntry::SpawnState::Pathing;
  a->Activate(true);
  EXPECT_EQ(EnemyOf(a->spawnEntries[0])->state, AIState::Wandering);  // no route
  mgr().ResetAllEnemies();
  PathSection* route = MakeWith<PathSection>("Route");
  a->path = route;
  a->Activate(true);
  ProbeZombie* z = EnemyOf(a->spawnEntries[0]);
  EXPECT_EQ(z->state, AIState::Pathing);
  EXPECT_EQ(z->pathSection, route);
}

TEST_F(EnemySpawnManagerTest, SwitchedOffEnemiesSpawnNothingButTheBoxStillGrows) {
  Settings::EnableEnemies() = false;
  mgr().Init();
  EnemyArea* a = MakeArea("Ea", 2);
  const engine::Vec3 design = BoxSize(a);
  a->Activate(true);
  RunFor(0.3f);
  EXPECT_TRUE(mgr().activeEnemies().empty());
  EXPECT_FALSE(a->beenTriggered);
  EXPECT_EQ(BoxSize(a), design + engine::Vec3(3.5f, 0.0f, 3.5f));
  Settings::EnableEnemies() = true;
}

TEST_F(EnemySpawnManagerTest, DespawningAllEndsEvenWhenAnEnemyIsGone) {
  EnemyArea* a = Entered("Ea", 3);
  // An enemy destroyed behind the pool's back.
  world().Destroy(&EnemyOf(a->spawnEntries[1])->gameObject());
  Step();
  mgr().ResetAllEnemies();
  EXPECT_TRUE(mgr().activeEnemies().empty());
  // An area destroyed under its live enemies leaves them nothing to point into.
  EnemyArea* b = Entered("Eb", 2);
  world().Destroy(&b->gameObject());
  Step();
  ASSERT_EQ(mgr().activeEnemies().size(), 2u);
  for (const auto& z : mgr().activeEnemies()) EXPECT_EQ(z->entry, nullptr);
  mgr().ResetAllEnemies();
  EXPECT_TRUE(mgr().activeEnemies().empty());
}

TEST_F(EnemySpawnManagerTest, AnActivationReadsNoEntryPastTheEndOfAShortenedList) {
  EnemyArea* a = MakeArea("Ea", 4);
  a->Activate(true);  // entry 1 now; the others follow
  ProbeZombie* first = EnemyOf(a->spawnEntries[0]);
  first->isDead = true;
  mgr().Kill(*first);
  mgr().Kill(*first);  // a second death report of the same entry removes nothing more
  RunFor(0.4f);
  EXPECT_EQ(mgr().activeEnemies().size(), 3u);  // the corpse and entries 3 and 4
  EXPECT_EQ(a->state(), "1@2*3*4&");
}

TEST_F(EnemySpawnManagerTest, TheAttackerTokenGoesHalfASecondAfterTheAttackAlsoInPause) {
  EnemyArea* a = Entered("Ea", 1);
  ZombieAI::Attacker = EnemyOf(a->spawnEntries[0]);
  mgr().OnEndAttack();
  world().time().SetTimeScale(0.0f);
  RunFor(0.3f);
  EXPECT_NE(ZombieAI::Attacker, nullptr);
  RunFor(0.3f);
  EXPECT_EQ(ZombieAI::Attacker, nullptr);
  world().time().SetTimeScale(1.0f);
}

}  // namespace
}  // namespace vorlane::testing


namespace vorlane::testing {
namespace {

class EnemySkinTest : public EnemyFixture {
 protected:
  // The material a Walker of an area's entry wears, spawned in the named area's scene.
  std::string SkinIn(const char* areaName, IdleState idle) {
    if (Manager::areaName() != areaName) {
      EXPECT_TRUE(Manager::LoadArea(areaName));
      for (int frame = 0; frame < 300 && Manager::loading(); ++frame) Step();
    }
    EnemyArea* a = MakeArea(std::string("Ea") + areaName, 1);
    a->spawnEntries[0].spawnTemplate = "Walker";
    a->spawnEntries[0].idleState = idle;
    ZombieAI* z = mgr().SpawnEnemy(a->spawnEntries[0]);
    EXPECT_NE(z, nullptr);
    if (!z || !z->sRenderer || !z->sRenderer->sharedMaterial()) return "";
    std::string name = z->sRenderer->sharedMaterial()->name();
    mgr().ResetAllEnemies();
    return name;
  }
  static bool In(const std::string& s, const std::vector<std::string>& list) {
    return std::find(list.begin(), list.end(), s) != list.end();
  }
};

TEST_F(EnemySkinTest, WalkersTakeTheSkinsOfTheirSceneAndAnEmptyListKeepsTheirOwn) {
  const std::vector<std::string> town = mgr().walkerSkins;
  const std::vector<std::string> sewer = mgr().walkerSewerSkins;
  ASSERT_FALSE(town.empty());
  ASSERT_FALSE(sewer.empty());
  EXPECT_TRUE(In(SkinIn("Area1", IdleState::Upright), town));
  EXPECT_EQ(SkinIn("Area1", IdleState::InGround), mgr().dirtyWalkerSkin);
  // The pool hands the same walker back, still in the skin of its last life.
  mgr().walkerSkins.clear();
  EXPECT_EQ(SkinIn("Area1", IdleState::OnBack), mgr().dirtyWalkerSkin);
  EXPECT_TRUE(In(SkinIn("Sewers", IdleState::Upright), sewer));
}

}  // namespace
}  // namespace vorlane::testing
