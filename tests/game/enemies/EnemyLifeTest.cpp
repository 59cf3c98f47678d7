#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/base/Vector.h"
#include "game/combat/ITargetable.h"
#include "tests/game/enemies/BrainFixture.h"

namespace vorlane::testing {
namespace {

using engine::Vec3;
using SS = SpawnEntry::SpawnState;

class EnemyLifeTest : public BrainFixture {
 protected:
  // A walker beside the player, fighting with its default attack only and a short cool-down.
  ZombieAI* Brawler() {
    MakeGraph();
    ZombieAI* z = Spawn("Walker", Vec3(0.0f, 0.0f, 9.0f));
    z->specialAttacks.clear();
    z->attackRate = 1.0f;
    PlacePlayer(Vec3(0.0f, 0.0f, 10.0f));
    z->Init(AIState::Attacking);
    return z;
  }
  int Blows() { return world().log().Count("enemy[Walker] hits the player"); }
};

TEST_F(EnemyLifeTest, AStunStopsTheFightAndItsEndLetsTheEnemyAttackAgain) {
  ZombieAI* z = Brawler();
  RunFor(6.0f);
  ASSERT_GT(Blows(), 0);
  z->SetStunned(true);
  EXPECT_FALSE(z->canMove());
  const int before = Blows();
  RunFor(3.0f);
  EXPECT_EQ(Blows(), before);
  EXPECT_FALSE(z->attackInProgress());
  z->SetStunned(false);
  EXPECT_TRUE(z->canMove());
  EXPECT_TRUE(z->playingRandomSounds);  // the fight's rage sounds go on too
  RunFor(8.0f);
  EXPECT_GT(Blows(), before);
}

TEST_F(EnemyLifeTest, ADeathPlaysOutFadesSinksAndGoesBackToThePool) {
  ZombieAI* z = Spawn("Walker", Vec3(2.0f, 0.0f, 0.0f));
  SpawnEntry* e = z->entry;
  RunFor(0.5f);
  ASSERT_NE(z->iTarget(), nullptr);
  EXPECT_TRUE(z->iTarget()->active());
  z->OnDeath(FallType::ChestImpact);
  EXPECT_EQ(z->state, AIState::Dead);
  EXPECT_FALSE(z->iTarget()->active());  // the targeting no longer offers it
  EXPECT_TRUE(z->isDead);
  EXPECT_FALSE(e->active && area_->activeEntries &&
               std::find(area_->activeEntries->begin(), area_->activeEntries->end(), e) !=
                   area_->activeEntries->end());
  // The death clip's end (1.5 s) turns the corpse to its fade.
  int frames = 0;
  while (z->state == AIState::Dead && frames < 90) Step(), ++frames;
  ASSERT_EQ(z->state, AIState::Disabled);
  EXPECT_NEAR(frames / 30.0f, 1.5f, 0.1f);
  const float y0 = z->xform().position().y;
  RunFor(2.9f);
  EXPECT_FLOAT_EQ(z->xform().position().y, y0);
  EXPECT_TRUE(z->gameObject().activeSelf());
  // 20 sinking steps 0.1 s apart (each wait ends on a frame).
  frames = 0;
  while (z->gameObject().activeSelf() && frames < 120) Step(), ++frames;
  EXPECT_FALSE(z->gameObject().activeSelf());
  EXPECT_GT(frames / 30.0f, 1.85f);
  EXPECT_LT(frames / 30.0f, 2.8f);
  EXPECT_NEAR(z->xform().position().y, y0 - 0.63f, 1e-3f);
  EXPECT_FALSE(e->active);
  EXPECT_TRUE(mgr().activeEnemies().empty());
}

TEST_F(EnemyLifeTest, APooledEnemyStartsEachLifeClean) {
  MakeGraph();
  ZombieAI* z = Spawn("Walker", Vec3(0.0f), SS::Attacking);
  ASSERT_EQ(z->state, AIState::Attacking);
  RunFor(0.5f);
  SpawnEntry* e = z->entry;
  mgr().DeSpawnEnemy(z);
  struct Case {
    SS start;
    AIState state;
  };
  for (const Case& c : {Case{SS::Attacking, AIState::Attacking}, Case{SS::Wandering, AIState::Wandering},
                        Case{SS::Idle, AIState::Idle}}) {
    SCOPED_TRACE(engine::EnumToString(c.state));
    ZombieAI* again = Spawn("Walker", Vec3(0.0f), c.start);
    ASSERT_EQ(again, z);  // the same instance from the pool
    EXPECT_EQ(again->state, c.state);
    EXPECT_EQ(again->movementDelegateCount() > 0, c.state != AIState::Idle);
    EXPECT_EQ(again->move(), c.state != AIState::Idle);
    RunFor(0.3f);
    mgr().DeSpawnEnemy(again);
  }
  (void)e;
}

TEST_F(EnemyLifeTest, ACallDeferredInOneLifeDoesNothingInTheNext) {
  MakeGraph();
  // Buried and spawned fighting, it turns to attack one frame later; sent back and spawned
  // again wandering before that frame, the new life must not be turned.
  ZombieAI* z = Spawn("Walker", Vec3(0.0f), SS::Attacking, IdleState::InGround);
  ASSERT_EQ(z->state, AIState::Idle);
  EXPECT_FALSE(z->targetable());
  mgr().DeSpawnEnemy(z);
  ZombieAI* again = Spawn("Walker", Vec3(0.0f), SS::Wandering);
  ASSERT_EQ(again, z);
  RunFor(1.0f);
  EXPECT_EQ(again->state, AIState::Wandering);

  // The same life takes it: the buried enemy breaks out and turns to attack.
  mgr().DeSpawnEnemy(again);
  ZombieAI* buried = Spawn("Walker", Vec3(0.0f), SS::Attacking, IdleState::InGround);
  EXPECT_FALSE(buried->animController()->isActivated());
  EXPECT_FALSE(buried->iTarget()->targetable());
  EXPECT_TRUE(buried->iTarget()->active());
  RunFor(0.1f);
  EXPECT_EQ(buried->state, AIState::Alert);
  RunFor(6.0f);
  EXPECT_EQ(buried->state, AIState::Attacking);
  EXPECT_TRUE(buried->targetable());
  EXPECT_TRUE(buried->iTarget()->targetable());
  EXPECT_TRUE(buried->animController()->isActivated());
}

}  // namespace
}  // namespace vorlane::testing
