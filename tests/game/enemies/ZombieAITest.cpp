#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Vector.h"
#include "engine/nav/Seeker.h"
#include "game/enemies/EnemyArea.h"
#include "game/enemies/PathSection.h"
#include "tests/game/enemies/BrainFixture.h"

namespace vorlane::testing {
namespace {

using engine::Vec3;
using SS = SpawnEntry::SpawnState;

class ZombieAITest : public BrainFixture {};

TEST_F(ZombieAITest, AnIdleWalkerNoticesThePlayerTurnsToAttackChasesAndStrikes) {
  MakeGraph();
  ZombieAI* z = Spawn("Walker", Vec3(0.0f, 0.0f, 0.0f));
  ASSERT_NE(z, nullptr);
  RunFor(0.5f);
  EXPECT_EQ(z->state, AIState::Idle);
  ASSERT_NE(z->detection(), nullptr);
  EXPECT_TRUE(z->detection()->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(z->detection()->radius(), z->aggroRange);

  PlacePlayer(Vec3(0.0f, 0.0f, 3.0f));
  RunFor(0.2f);
  EXPECT_EQ(z->state, AIState::Alert);
  EXPECT_FALSE(z->detection()->gameObject().activeSelf());
  RunFor(4.0f);
  ASSERT_EQ(z->state, AIState::Attacking);
  EXPECT_TRUE(Logged("$N- starting seeking attackk!"));
  // It closes in and lands a blow (and may step back after it, to the band of its next attack).
  float closest = 100.0f;
  for (int i = 0; i < 240; ++i) {
    Step();
    closest = std::min(closest, engine::Distance(z->xform().position(), Vec3(0.0f, 0.0f, 3.0f)));
  }
  EXPECT_LT(closest, 1.6f);
  EXPECT_TRUE(Logged("enemy[Walker] hits the player"));
}

}  // namespace
}  // namespace vorlane::testing

namespace vorlane::testing {
namespace {

// An Attacking walker facing +z with only its default attack, its first attack far off.
class SeekTest : public BrainFixture {
 protected:
  ZombieAI* Fighter() {
    ZombieAI* z = Spawn("Walker", Vec3(0.0f));
    z->specialAttacks.clear();
    z->attackRate = 100.0f;
    z->Init(AIState::Attacking);
    return z;
  }
};

TEST_F(SeekTest, TheDistanceBandStopsTheSeekAndMovesOutWhileAnotherHoldsTheToken) {
  MakeGraph();
  ZombieAI* other = Spawn("Walker", Vec3(10.0f, 0.0f, -10.0f), SS::Idle, IdleState::Upright, 2);
  struct Case {
    float dist;
    bool tokenElsewhere;
    int sign;  // of the steering along +z: 1 toward the player, -1 away, 0 none
  };
  // The default attack keeps 0.6 to 1.2; with the token elsewhere 1.6 to 3.2.
  for (const Case& c : {Case{0.9f, false, 0}, Case{1.5f, false, 1}, Case{2.5f, false, 1},
                        Case{1.3f, true, -1}, Case{2.5f, true, 0}, Case{4.0f, true, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.dist << (c.tokenElsewhere ? " token elsewhere" : ""));
    ZombieAI* z = Fighter();
    ASSERT_EQ(z->state, AIState::Attacking);
    z->xform().SetPosition(Vec3(0.0f));
    PlacePlayer(Vec3(0.0f, 0.0f, c.dist));
    ZombieAI::Attacker = c.tokenElsewhere ? other : nullptr;
    z->RunUpdate();  // a fresh distance
    for (int i = 0; i < 8; ++i) z->Seek();
    EXPECT_EQ(z->inAttackRange(), c.sign == 0);
    const float s = z->steeringForce().z;
    if (c.sign == 0) {
      EXPECT_EQ(engine::Magnitude(z->steeringForce()), 0.0f);
    } else {
      EXPECT_EQ(s > 0.0f ? 1 : -1, c.sign) << s;
    }
  }
  ZombieAI::Attacker = nullptr;
}

TEST_F(SeekTest, OnlyOneEnemyAttacksAtATimeTheOtherWaitsHalfACooldown) {
  MakeGraph();
  ZombieAI* a = Spawn("Walker", Vec3(-0.5f, 0.0f, 9.0f), SS::Attacking, IdleState::Upright, 1);
  ZombieAI* b = Spawn("Walker", Vec3(0.5f, 0.0f, 9.0f), SS::Attacking, IdleState::Upright, 2);
  for (ZombieAI* z : {a, b}) {
    z->specialAttacks.clear();
    z->attackRate = 1.0f;
    z->Init(AIState::Attacking);
  }
  PlacePlayer(Vec3(0.0f, 0.0f, 10.0f));
  bool bothAttacking = false;
  for (int i = 0; i < 150 && !Logged("$N Already attacker ... Starting 50% Cooldown"); ++i) {
    Step();
    bothAttacking = bothAttacking || (a->attackInProgress() && b->attackInProgress());
  }
  EXPECT_TRUE(Logged("$N Already attacker ... Starting 50% Cooldown"));
  EXPECT_FALSE(bothAttacking);
  EXPECT_TRUE(ZombieAI::Attacker == a || ZombieAI::Attacker == b);
}

TEST_F(SeekTest, AttackChancesAreAbsoluteTheRestGoesToTheDefault) {
  ZombieAI* z = Spawn("Walker", Vec3(0.0f));
  ASSERT_EQ(z->specialAttacks.size(), 2u);
  z->specialAttacks[0].useChance = 0.4f;
  z->specialAttacks[1].useChance = 0.3f;
  int counts[3] = {0, 0, 0};
  for (int i = 0; i < 4000; ++i) {
    z->ChooseNewAttack();
    const vorlane::Attack* a = z->currentAttack();
    counts[a == &z->specialAttacks[0] ? 0 : a == &z->specialAttacks[1] ? 1 : 2]++;
  }
  EXPECT_NEAR(counts[0] / 4000.0, 0.4, 0.03);
  EXPECT_NEAR(counts[1] / 4000.0, 0.3, 0.03);
  EXPECT_NEAR(counts[2] / 4000.0, 0.3, 0.03);
  EXPECT_EQ(z->currentAttack() == &z->defaultAttack || counts[2] > 0, true);
  // A crawler without crawling attacks falls back on the default one.
  z->crawlingAttacks.clear();
  z->SetCrawling(true);
  z->ChooseNewAttack();
  EXPECT_EQ(z->currentAttack(), &z->defaultAttack);
}

TEST_F(ZombieAITest, AFightingEnemyTurnsToThePlayerFastEnoughOnItsBody) {
  MakeGraph();
  ZombieAI* z = Spawn("Walker", Vec3(0.0f));
  // Turn limits are set as angular speeds: the body must allow the hard turn's 35.
  ASSERT_NE(z->rigid(), nullptr);
  EXPECT_GE(z->rigid()->maxAngularVelocity(), 35.0f);
  PlacePlayer(Vec3(0.0f, 0.0f, -3.0f));  // right behind it
  z->specialAttacks.clear();
  z->Init(AIState::Attacking);
  RunFor(1.0f);
  const Vec3 to = engine::Normalize(Vec3(0.0f, 0.0f, -3.0f) - z->xform().position());
  EXPECT_LT(engine::Angle(z->xform().forward(), to), 20.0f);
  EXPECT_TRUE(z->facingDirection());
}

TEST_F(ZombieAITest, AChaseNeverGoesFasterThanTheTopSpeedOnEitherAxis) {
  MakeGraph();
  ZombieAI* z = Spawn("Walker", Vec3(0.0f, 0.0f, -8.0f));
  z->specialAttacks.clear();
  PlacePlayer(Vec3(5.0f, 0.0f, 4.0f));
  z->Init(AIState::Attacking);
  const float top = z->maxSpeed();
  ASSERT_GT(top, 0.0f);
  float fastest = 0.0f;
  for (int i = 0; i < 30 * 6; ++i) {
    Step();
    const Vec3 v = z->rigid()->velocity();
    fastest = std::max({fastest, std::fabs(v.x), std::fabs(v.z)});
  }
  EXPECT_GT(fastest, 0.5f * top);  // it did run
  EXPECT_LE(fastest, top * 1.02f);
}

TEST_F(ZombieAITest, ScreamersAlwaysRageCrawlersNeverWhenTurningFromIdle) {
  MakeGraph();
  struct Case {
    const char* kind;
    IdleState idle;
    bool rages;
  };
  for (const Case& c : {Case{"Screamer", IdleState::Upright, true},
                        Case{"Walker", IdleState::OnStomach, false}}) {
    for (int run = 0; run < 4; ++run) {
      SCOPED_TRACE(::testing::Message() << c.kind << " run " << run);
      ZombieAI* z = Spawn(c.kind, Vec3(0.0f), SS::Idle, c.idle);
      ASSERT_EQ(z->state, AIState::Idle);
      RunFor(0.5f);  // settled in its idle pose
      z->SetToAttack(false);
      EXPECT_EQ(z->state, AIState::Alert);
      RunFor(2.0f);  // the idle end, then the rage or the reaction delay
      auto* alert = z->alertRadius()->alertCollider.Get();
      ASSERT_NE(alert, nullptr);
      EXPECT_EQ(alert->enabled(), c.rages);
      RunFor(3.0f);
      EXPECT_EQ(z->state, AIState::Attacking);
      mgr().DeSpawnEnemy(z);
    }
  }
}

TEST_F(ZombieAITest, SightNeedsAClearLineToThePlayersBodyWithinRange) {
  ZombieAI* z = Spawn("Walker", Vec3(0.0f));
  // The player's noise sphere, swollen around it, is a trigger: it never blocks the line.
  engine::GameObject* noise = Make("Noise");
  noise->transform().SetParent(&player_->transform(), false);
  noise->SetLayer(engine::LayerMask::NameToLayer("NoiseSphere"));
  auto* sphere = noise->AddComponent<engine::SphereCollider>();
  sphere->isTrigger = true;
  sphere->radius = 2.0f;
  struct Case {
    float dist;
    bool wall;
    bool sees;
  };
  for (const Case& c : {Case{3.0f, false, true}, Case{3.0f, true, false},
                        Case{3.9f, false, true}, Case{4.5f, false, false}}) {
    SCOPED_TRACE(::testing::Message() << c.dist << (c.wall ? " behind a wall" : ""));
    engine::GameObject* wall =
        c.wall ? MakeWall(Vec3(0.0f, 1.0f, 1.5f), Vec3(3.0f, 2.0f, 0.2f)) : nullptr;
    PlacePlayer(Vec3(0.0f, 0.0f, c.dist));
    EXPECT_EQ(z->CanSeeTarget(), c.sees);
    if (wall) world().Destroy(wall), Step();
  }
}

TEST_F(ZombieAITest, APatrolWalksLegAfterLegWithAPauseBetween) {
  MakeGraph();
  engine::GameObject* route = Make("Route");
  route->SetActive(false);
  auto* section = route->AddComponent<PathSection>();
  for (float x : {-2.5f, 2.5f}) {
    engine::GameObject* p = Make("Point", Vec3(x, 0.0f, 0.0f));
    section->waypoints.emplace_back(p->AddComponent<PathPoint>());
  }
  route->SetActive(true);
  ZombieAI* z = Spawn("Walker", Vec3(-2.5f, 0.0f, 0.0f), SS::Wandering);
  z->repathRate = 0.5f;
  z->pathSection = section;
  z->Init(AIState::Pathing);
  ASSERT_EQ(z->state, AIState::Pathing);
  int legs = 0;
  float lastX = -2.5f;
  for (int i = 0; i < 30 * 60 && legs < 4; ++i) {
    Step();
    const float x = z->xform().position().x;
    if ((lastX < 0.0f) != (x < 0.0f)) ++legs;
    lastX = x;
  }
  EXPECT_GE(legs, 4);
  EXPECT_GE(world().log().Count("End Of Path Reached"), 3);
  EXPECT_EQ(z->state, AIState::Pathing);
}

TEST_F(ZombieAITest, ALiveEnemyHearsOfEachRescanOfTheGraphOnlyOnce) {
  engine::NavGraph* g = MakeGraph();
  ZombieAI* z = Spawn("Walker", Vec3(0.0f));
  z->Init(AIState::Idle);  // a second start of the same life listens once
  engine::NavGeometry floor;
  floor.AddBox(engine::Bounds::FromMinMax({-20, -0.2f, -20}, {20, 0, 20}));
  ASSERT_TRUE(g->ScanTriangles(floor));
  EXPECT_EQ(world().log().Count("On Rescan"), 1);
  mgr().DeSpawnEnemy(z);
  ASSERT_TRUE(g->ScanTriangles(floor));
  EXPECT_EQ(world().log().Count("On Rescan"), 1);
}

TEST_F(ZombieAITest, EnemiesNeverPathThroughAClosedDoor) {
  engine::NavGeometry level;
  // A wall across the floor at z = 0 with one doorway at x = 0, tagged as a closed door.
  level.AddBox(engine::Bounds::FromMinMax({-20, 0, -0.2f}, {-0.75f, 3, 0.2f}));
  level.AddBox(engine::Bounds::FromMinMax({0.75f, 0, -0.2f}, {20, 3, 0.2f}));
  const engine::Bounds door = engine::Bounds::FromMinMax({-0.75f, 0, -0.2f}, {0.75f, 2.2f, 0.2f});
  engine::NavGraph* g = MakeGraph(level, {{door.center, door.size(), 1}});
  ZombieAI* z = Spawn("Walker", Vec3(0.0f, 0.0f, -3.0f));
  PlacePlayer(Vec3(0.0f, 0.0f, 3.0f));
  for (int tag : {2, 1}) {
    SCOPED_TRACE(tag);
    ASSERT_GT(g->UpdateGraphs(door, tag), 0);
    z->Init(AIState::Idle);
    z->OnAlert();
    RunFor(0.2f);
    EXPECT_EQ(z->state, tag == 2 ? AIState::Idle : AIState::Alert);
  }
}

}  // namespace
}  // namespace vorlane::testing

namespace vorlane::testing {
namespace {

using engine::Vec3;
using SS = SpawnEntry::SpawnState;

class ZombieAIRecoveryTest : public BrainFixture {};

// A standing strike stops the seek; the recovery starts it again, so a player who steps away
// after the blow is followed instead of left standing in front of an enemy that waits forever.
TEST_F(ZombieAIRecoveryTest, AfterAStandingStrikeTheEnemyFollowsAPlayerWhoStepsAway) {
  MakeGraph();
  ZombieAI* z = Spawn("Walker", Vec3(0.0f, 0.0f, 9.0f), SS::Attacking);
  ASSERT_NE(z, nullptr);
  z->specialAttacks.clear();
  z->attackRate = 1.0f;
  z->Init(AIState::Attacking);
  PlacePlayer(Vec3(0.0f, 0.0f, 10.0f));
  for (int i = 0; i < 300 && !Logged("enemy[Walker] hits the player"); ++i) Step();
  ASSERT_TRUE(Logged("enemy[Walker] hits the player"));
  ASSERT_EQ(z->currentAttack()->moveSpeed, 0.0f);
  PlacePlayer(Vec3(0.0f, 0.0f, 16.0f));
  RunFor(8.0f);
  EXPECT_LT(engine::Distance(z->xform().position(), Vec3(0.0f, 0.0f, 16.0f)), 2.0f);
}

class ZombieAIHoldTest : public BrainFixture {};

// From an area load's start until the player is let go, enemies spawned meanwhile stand still
// and notice nothing; once the hold ends, one with the player inside its sphere notices it.
TEST_F(ZombieAIHoldTest, WhileAnAreaLoadsEnemiesStandStillAndNoticeNothing) {
  MakeGraph();
  mgr().LoadNewScene();
  ASSERT_TRUE(mgr().holding());
  ZombieAI* idle = Spawn("Walker", Vec3(0.0f, 0.0f, 7.0f), SS::Idle, IdleState::Upright, 1);
  ZombieAI* fighter = Spawn("Walker", Vec3(6.0f, 0.0f, 4.0f), SS::Attacking, IdleState::Upright, 2);
  ASSERT_TRUE(idle && fighter);
  PlacePlayer(Vec3(0.0f, 0.0f, 10.0f));
  const Vec3 was = fighter->xform().position();
  RunFor(3.0f);
  EXPECT_EQ(idle->state, AIState::Idle);
  EXPECT_LT(engine::Distance(fighter->xform().position(), was), 0.05f);
  EXPECT_FALSE(Logged("hits the player"));

  mgr().Init();
  EXPECT_FALSE(mgr().holding());
  RunFor(0.2f);
  EXPECT_EQ(idle->state, AIState::Alert);
  RunFor(8.0f);
  EXPECT_EQ(idle->state, AIState::Attacking);
  EXPECT_LT(engine::Distance(fighter->xform().position(), Vec3(0.0f, 0.0f, 10.0f)), 2.0f);
}

class ZombieAILostTest : public BrainFixture {};

// A patrol whose leg has no way there stands and asks again after its pause; it never walks on
// along its heading, off the graph.
TEST_F(ZombieAILostTest, APatrolWithNoWayToItsPointStandsAndAsksAgain) {
  MakeGraph();
  engine::GameObject* route = Make("Route");
  route->SetActive(false);
  auto* section = route->AddComponent<PathSection>();
  for (float z : {-60.0f, -70.0f}) {
    engine::GameObject* p = Make("Point", Vec3(0.0f, 0.0f, z));
    section->waypoints.emplace_back(p->AddComponent<PathPoint>());
  }
  route->SetActive(true);
  // A wanderer first, so it is moving when the patrol takes over.
  ZombieAI* z = Spawn("Walker", Vec3(0.0f, 0.0f, -5.0f), SS::Wandering);
  ASSERT_TRUE(z && z->move());
  z->repathRate = 0.5f;
  z->pathSection = section;
  z->Init(AIState::Pathing);
  const Vec3 start = z->xform().position();
  RunFor(4.0f);
  EXPECT_LT(engine::Distance(z->xform().position(), start), 0.5f);
  EXPECT_GE(world().log().Count("$N  ON PATH RETURNED ... error: True"), 2);
}

// An enemy that falls far below where it spawned goes back to the pool with a log line.
TEST_F(ZombieAILostTest, AnEnemyFallenOutOfTheLevelGoesBackToThePool) {
  MakeGraph();
  ZombieAI* z = Spawn("Walker", Vec3(0.0f, 0.0f, 0.0f));
  ASSERT_NE(z, nullptr);
  RunFor(0.2f);
  ASSERT_EQ(mgr().activeEnemies().size(), 1u);
  z->xform().SetPosition(Vec3(0.0f, -20.0f, 0.0f));
  engine::Physics::SyncTransforms();
  RunFor(0.2f);
  EXPECT_EQ(mgr().activeEnemies().size(), 1u) << "20 m is still within the level";
  z->xform().SetPosition(Vec3(0.0f, -31.0f, 0.0f));
  engine::Physics::SyncTransforms();
  RunFor(0.2f);
  EXPECT_TRUE(mgr().activeEnemies().empty());
  EXPECT_TRUE(Logged("enemy[Walker] fell out of the level at"));
}

}  // namespace
}  // namespace vorlane::testing
