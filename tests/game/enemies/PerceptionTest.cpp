/*
 * Tests how enemies react to the volumes around them (noise, detection, alert, obstacle and
 * proximity switch) and to stun markers. The volume tests place the bodies, let the world run
 * briefly so that overlaps are noticed, then read the enemy's state. The noise sphere hangs on the
 * player, so moving the player moves what can be heard.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "game/enemies/EnemyVolumes.h"
#include "game/enemies/SoundField.h"
#include "game/enemies/StunEvent.h"
#include "game/fx/FXManager.h"
#include "tests/game/enemies/BrainFixture.h"

namespace vorlane::testing {
namespace {

using engine::Vec3;
using SS = SpawnEntry::SpawnState;

class PerceptionTest : public BrainFixture {
 protected:
  // The player's noise sphere, as the player template has it.
  SoundField* Noise() {
    engine::GameObject* go = Make("SoundField");
    // Stays inactive until the collider and rows are in place, so the component does not wake half
    // set up.
    go->SetActive(false);
    go->transform().SetParent(&player_->transform(), false);
    go->SetLayer(engine::LayerMask::NameToLayer("NoiseSphere"));
    auto* s = go->AddComponent<engine::SphereCollider>();
    s->isTrigger = true;
    s->center = Vec3(0.0f, 1.0f, 0.0f);
    auto* f = go->AddComponent<SoundField>();
    f->rows = {{PlayerAction::Fire, 6.0f}, {PlayerAction::Run, 4.0f}};
    go->SetActive(true);
    Step();
    return f;
  }
  // A body tagged "enemy" without a brain, like a head's hit surface.
  engine::GameObject* Brainless(Vec3 at) {
    engine::GameObject* go = Make("HeadSurface", at);
    go->SetTag("enemy");
    go->SetLayer(engine::LayerMask::NameToLayer("EnemyRigidbody"));
    go->AddComponent<engine::Rigidbody>()->isKinematic = true;
    go->AddComponent<engine::SphereCollider>()->radius = 0.3f;
    return go;
  }
};

TEST_F(PerceptionTest, TheNoiseSphereSwellsPerNoiseAndFallsBackAtTheFirstEnd) {
  SoundField* f = Noise();
  EXPECT_FLOAT_EQ(f->radius(), SoundField::kRestRadius);
  // The Run row's 4.0 m scaled by 0.5 gives a radius of 2.0 m.
  f->OnPlayerEvent(PlayerAction::Run, 0.5f);
  EXPECT_FLOAT_EQ(f->radius(), 2.0f);
  RunFor(0.1f);
  f->OnPlayerEvent(PlayerAction::Fire);
  EXPECT_FLOAT_EQ(f->radius(), 6.0f);
  // The Run noise is now 0.22 s old and the Fire noise only 0.12 s, yet the sphere is back at
  // rest: the later noise does not postpone the earlier one's end.
  RunFor(0.12f);  // the first noise's end
  EXPECT_FLOAT_EQ(f->radius(), SoundField::kRestRadius);
  // An action without a row makes no noise.
  f->OnPlayerEvent(PlayerAction::Sneak);
  EXPECT_FLOAT_EQ(f->radius(), SoundField::kRestRadius);
  // Only the first row of an action takes a new range.
  f->rows.push_back({PlayerAction::Fire, 9.0f});
  // The rows are now Fire 6.0, Run 4.0, Fire 9.0; row 0 takes the change and row 2 keeps 9.0.
  f->SetRange(PlayerAction::Fire, 4.5f);
  EXPECT_FLOAT_EQ(f->rows[0].range, 4.5f);
  EXPECT_FLOAT_EQ(f->rows[2].range, 9.0f);
}

TEST_F(PerceptionTest, AnEnemyHearsANoiseThatReachesItsDetectionSphere) {
  MakeGraph();
  SoundField* f = Noise();
  // At 8 m, a 2 m noise and the 4 m detection sphere leave a 2 m gap; a 6 m noise closes it, as 6
  // + 4 exceeds 8.
  PlacePlayer(Vec3(0.0f, 0.0f, 8.0f));
  ZombieAI* z = Spawn("Walker", Vec3(0.0f));
  RunFor(0.3f);
  ASSERT_EQ(z->state, AIState::Idle);
  f->OnPlayerEvent(PlayerAction::Run, 0.5f);  // 2 m: short of the 4 m sphere
  RunFor(0.3f);
  EXPECT_EQ(z->state, AIState::Idle);
  f->OnPlayerEvent(PlayerAction::Fire);  // 6 m: the spheres meet
  RunFor(0.3f);
  EXPECT_EQ(z->state, AIState::Alert);
}

TEST_F(PerceptionTest, ADetectionSphereSwitchedOnOverThePlayerNoticesIt) {
  MakeGraph();
  // The player is in place before the enemy spawns, so the overlap exists from the start and
  // nothing has to move into the sphere.
  PlacePlayer(Vec3(0.0f, 0.0f, 2.0f));
  ZombieAI* z = Spawn("Walker", Vec3(0.0f));
  RunFor(0.3f);
  EXPECT_EQ(z->state, AIState::Alert);
}

TEST_F(PerceptionTest, TheAlertSphereWakesEnemiesAndIgnoresBrainlessEnemyColliders) {
  MakeGraph();
  ZombieAI* shouter = Spawn("Screamer", Vec3(0.0f), SS::Wandering, IdleState::Upright, 1);
  ZombieAI* near = Spawn("Walker", Vec3(2.0f, 0.0f, 0.0f), SS::Idle, IdleState::Upright, 2);
  ZombieAI* far = Spawn("Walker", Vec3(-8.0f, 0.0f, 0.0f), SS::Idle, IdleState::Upright, 3);
  Brainless(Vec3(0.0f, 1.0f, 1.5f));
  RunFor(0.3f);
  shouter->SetToAttack(false);  // rages: its alert sphere switches on
  RunFor(0.3f);
  EXPECT_EQ(near->state, AIState::Alert);
  EXPECT_EQ(far->state, AIState::Idle);
}

TEST_F(PerceptionTest, AnObstacleVolumeTurnsEnemiesThroughAndIgnoresBrainlessOnes) {
  ZombieAI* z = Spawn("Walker", Vec3(0.0f), SS::Wandering);
  engine::GameObject* head = Brainless(Vec3(3.0f, 0.5f, 0.0f));
  (void)head;
  // The first volume covers the brainless body and the second the walker, so both kinds of
  // collider meet an obstacle in the same steps.
  for (Vec3 at : {Vec3(3.0f, 0.5f, 0.0f), Vec3(0.0f, 0.5f, 0.0f)}) {
    engine::GameObject* vol = Make("Fence", at);
    vol->SetLayer(engine::LayerMask::NameToLayer("EnemyObstacle"));
    // A quarter turn about y points the volume's forward along x, the heading the enemy must have
    // taken below.
    vol->transform().SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
    auto* box = vol->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = Vec3(1.5f, 1.0f, 1.5f);
    vol->AddComponent<EnemyObstacle>()->type = ObstacleType::PassOver;
  }
  Step(2);
  EXPECT_FALSE(z->canMove());
  EXPECT_NEAR(z->xform().forward().x, 1.0f, 1e-3f);
  EXPECT_TRUE(z->gameObject().GetComponent<engine::Animator>()->GetBool("GoOver"));
  // The clip's end gives movement and turning back.
  RunFor(1.2f);
  EXPECT_TRUE(z->canMove());
  EXPECT_TRUE(z->canRotate());
}

TEST_F(PerceptionTest, AStunMarkerTellsItsEnemyOfThePicksChangesAndLetsGoWhenDespawned) {
  MakeGraph();
  ZombieAI* ghoul = Spawn("Ghoul", Vec3(0.0f), SS::Attacking);
  FXManager& fx = *Manager::fx();
  fx.StunEvent(*ghoul);
  ASSERT_EQ(fx.stunEvents().size(), 1u);
  StunEvent* marker = fx.stunEvents()[0];
  EXPECT_EQ(marker->ai(), ghoul);
  marker->SetActivated(true);
  // Picks are not counted: after two of them, a single false must still end the flight.
  marker->SetActivated(true);
  EXPECT_TRUE(ghoul->fleeing());  // a Ghoul picked by the player flees
  marker->SetActivated(false);
  EXPECT_FALSE(ghoul->fleeing());
  marker->SetActivated(true);
  fx.CancelStunEvent(*ghoul);  // back to the pool while picked
  EXPECT_FALSE(marker->activated());
  EXPECT_EQ(marker->ai(), nullptr);
  EXPECT_FALSE(ghoul->fleeing());
}

TEST_F(PerceptionTest, AProximitySwitchKeepsItsEnemyOffUntilThePlayerIsNear) {
  ZombieAI* z = Spawn("Walker", Vec3(0.0f));
  engine::GameObject* go = Make("Switch");
  // Kept inactive until the enemy and radius are set, because activation turns the enemy off and
  // sizes the sphere: 5.0 * 0.9 = 4.5.
  go->SetActive(false);
  go->SetLayer(engine::LayerMask::NameToLayer("WorldTriggers"));
  auto* s = go->AddComponent<engine::SphereCollider>();
  s->isTrigger = true;
  auto* sw = go->AddComponent<AIEnable>();
  sw->ai = z;
  sw->triggerRadius = 5.0f;
  go->SetActive(true);
  EXPECT_FALSE(z->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(s->radius, 4.5f);
  // The cases share one switch, so their order matters: 5.0 m does not turn the enemy on, yet 5.6
  // m keeps it on because the case before had done so.
  struct Case {
    float dist;
    bool on;
  };
  // In at 90 % of the radius, out only beyond 110 %.
  for (const Case& c : {Case{5.0f, false}, Case{4.0f, true}, Case{5.6f, true}, Case{6.2f, false}}) {
    SCOPED_TRACE(c.dist);
    PlacePlayer(Vec3(0.0f, 0.0f, c.dist));
    Step(2);
    EXPECT_EQ(z->gameObject().activeSelf(), c.on);
  }
}

}  // namespace
}  // namespace vorlane::testing
