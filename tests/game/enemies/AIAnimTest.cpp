/*
 * Plays enemy attacks, shots, knock-downs and stuns on a spawned walker and compares its state
 * with the Animator's parameters, the blows in the log and the clip times. Most attack tests build
 * an Attack with Move, and Play runs it to its end while recording what changed in each frame. The
 * second suite reuses the same fixture for a grab taken from the walker's own attacks and for a
 * ranged spit.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "tests/game/enemies/BrainFixture.h"

namespace vorlane::testing {
namespace {

using engine::Vec2;
using engine::Vec3;

class AIAnimTest : public BrainFixture {
 protected:
  // A fatal failure in the base SetUp only returns from that function, so it has to be checked
  // before its objects are used. The walker then stands one unit from the player, inside the
  // attackRange of 2 that Move sets.
  void SetUp() override {
    BrainFixture::SetUp();
    if (HasFatalFailure()) return;
    z_ = Spawn("Walker", Vec3(0.0f, 0.0f, 9.0f));
    PlacePlayer(Vec3(0.0f, 0.0f, 10.0f));
    RunFor(0.3f);
  }
  engine::Animator& anim() { return *z_->gameObject().GetComponent<engine::Animator>(); }
  // A running total over the log: a second Play in the same test adds to it.
  int Blows() { return world().log().Count("enemy[Walker] hits the player"); }

  // Plays `a` as the enemy's attack until it ends; what it saw frame by frame.
  struct Seen {
    std::vector<int> attackIds;  // each new value
    // Read before each step, so a blow landing in the step that ends the attack isn't in it.
    int blowsWhilePlaying = 0;
    int vulnerableOpened = 0, vulnerableClosed = 0;
    // Normalized time on animator layer 1 when the change was first seen; -1 if it never was.
    float openedAt = -1.0f, closedAt = -1.0f;
  };
  // The attack is moved into the enemy's own defaultAttack before its address is passed on,
  // because the parameter is gone once Play returns. The loop gives up after 180 steps, and the
  // check behind it then fails.
  Seen Play(vorlane::Attack a) {
    z_->defaultAttack = std::move(a);
    z_->defaultAttack.Init();
    z_->SetCurrentAttack(&z_->defaultAttack);
    z_->Attack();
    Seen s;
    bool wasVulnerable = false;
    for (int i = 0; i < 30 * 6 && z_->attackInProgress(); ++i) {
      const int id = anim().GetInteger("AttackID");
      if (s.attackIds.empty() || s.attackIds.back() != id) s.attackIds.push_back(id);
      if (z_->vulnerable() != wasVulnerable) {
        const float t = anim().GetCurrentAnimatorStateInfo(1).normalizedTime;
        if (z_->vulnerable()) s.vulnerableOpened++, s.openedAt = t;
        else s.vulnerableClosed++, s.closedAt = t;
        wasVulnerable = z_->vulnerable();
      }
      s.blowsWhilePlaying = Blows();
      Step();
    }
    EXPECT_FALSE(z_->attackInProgress());
    return s;
  }
  // Each digit of `seq` is the AttackID of one move, and each tag gets one hit at `fireTime`. A
  // window of {0, 0} never opens.
  static vorlane::Attack Move(std::string seq, std::vector<std::string> tags, Vec2 window,
                              float fireTime = 0.5f) {
    vorlane::Attack a;
    a.type = AttackType::Combo;
    a.moveSequence = std::move(seq);
    a.attackRange = 2.0f;
    a.interuptionWindow = window;
    for (const std::string& t : tags) a.impactEvents.push_back({t, fireTime, ImpactEvent::ImpactType::Hit});
    return a;
  }
  ZombieAI* z_ = nullptr;
};

TEST_F(AIAnimTest, ASequencePlaysEachMoveEveryHitLandsAndTheLastEndsTheAttack) {
  const Seen s = Play(Move("231", {"Attack2", "Attack3", "Attack1"}, {0.0f, 0.0f}));
  EXPECT_EQ(s.attackIds, (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(Blows(), 3);
  // The first two landed while the attack still played.
  EXPECT_EQ(s.blowsWhilePlaying, 2);
  EXPECT_EQ(s.vulnerableOpened, 0);
}

TEST_F(AIAnimTest, TheVulnerableWindowOpensAndClosesOnceInsideItsClipTimes) {
  // The hit at 0.8 comes after the window's end at 0.6, so the window can close by itself. The
  // upper bounds below leave room for the change being seen a frame late.
  const Seen s = Play(Move("1", {"Attack1"}, {0.3f, 0.6f}, 0.8f));
  EXPECT_EQ(s.vulnerableOpened, 1);
  EXPECT_EQ(s.vulnerableClosed, 1);
  EXPECT_GE(s.openedAt, 0.3f);
  EXPECT_LT(s.openedAt, 0.4f);
  EXPECT_GE(s.closedAt, 0.6f);
  EXPECT_LT(s.closedAt, 0.7f);
  EXPECT_FALSE(anim().GetBool("Vulnerable"));
  // A blow that lands inside the window ends the attack and closes the window with it.
  const Seen early = Play(Move("1", {"Attack1"}, {0.3f, 0.6f}, 0.5f));
  // Only the opening is counted: the window closes with the attack, and Play's loop stops there
  // before it can record that. The closing is therefore read from the enemy itself.
  EXPECT_EQ(early.vulnerableOpened, 1);
  EXPECT_FALSE(z_->vulnerable());
  EXPECT_FALSE(anim().GetBool("Vulnerable"));
}

TEST_F(AIAnimTest, AShotInTheWindowBreaksTheAttackAndPushesOutsideItOnlyMakesNoise) {
  struct Case {
    bool inWindow;
    int pushSteps;
  };
  for (const Case& c : {Case{true, 4}, Case{false, 0}}) {
    SCOPED_TRACE(c.inWindow);
    z_->defaultAttack = Move("1", {"Attack1"}, {0.3f, 0.6f});
    z_->defaultAttack.Init();
    z_->SetCurrentAttack(&z_->defaultAttack);
    z_->Attack();
    // With inWindow true this steps until the window opens. With false the condition already fails
    // at the start, so the shot arrives before the window.
    for (int i = 0; i < 60 && z_->vulnerable() != c.inWindow; ++i) Step();
    ASSERT_TRUE(z_->attackInProgress());
    z_->OnImpact(Vec3(0.0f, 0.0f, -20.0f), false, false);
    EXPECT_EQ(z_->impactFrames(), c.pushSteps);
    EXPECT_FALSE(z_->vulnerable());
    RunFor(2.0f);
    // Puts the enemy back to idle, so the second case doesn't begin in the broken attack.
    z_->Init(AIState::Idle);
    RunFor(0.2f);
  }
}

TEST_F(AIAnimTest, AKnockDownTakesMovementAwayUntilTheGetUpAndASecondFallIsRefused) {
  AIAnim* d = z_->animController();
  z_->ApplyMeleeImpact(MeleeImpactType::Medium, 40, Vec3(0.0f, 0.0f, -1.0f), false);
  // A walker takes a medium blow as a knock-down of half a second, pushed for 11 steps.
  EXPECT_TRUE(d->knockedDown());
  EXPECT_FLOAT_EQ(d->getupTimer(), 0.5f);
  EXPECT_EQ(z_->impactFrames(), 11);
  EXPECT_TRUE(z_->juiced());
  EXPECT_EQ(z_->juicedDamage(), 10);
  EXPECT_FALSE(z_->canMove());
  const int fallId = anim().GetInteger("FallID");
  d->Fall(FallType::Forceful);
  EXPECT_EQ(anim().GetInteger("FallID"), fallId);
  RunFor(1.0f);
  EXPECT_TRUE(Logged("$N- ON KNOCKED DOWN!"));
  // One second is past the half-second get-up timer, yet movement is still refused: it comes back
  // only once the get-up is over, not when the timer runs out.
  EXPECT_FALSE(z_->canMove());
  RunFor(3.5f);
  EXPECT_TRUE(Logged("$N- ON GET UP!"));
  EXPECT_FALSE(d->knockedDown());
  EXPECT_TRUE(z_->canMove());
}

TEST_F(AIAnimTest, WhileStunnedZerosFillTheSpeedQueue) {
  AIAnim* d = z_->animController();
  z_->SetStunned(true);
  // One step more than the queue has places, so no speed from before the stun is left in it.
  Step(4);
  EXPECT_EQ(d->speedQueue(), (std::vector<float>{0.0f, 0.0f, 0.0f}));
  EXPECT_FLOAT_EQ(anim().GetFloat("Speed"), 0.0f);
  z_->SetStunned(false);
}

}  // namespace
}  // namespace vorlane::testing

namespace vorlane::testing {
namespace {

class SpecialAttackTest : public AIAnimTest {};

TEST_F(SpecialAttackTest, AGrabHoldsThePlayerUntilItsBlowEndsTheAttack) {
  vorlane::Attack* grab = nullptr;
  // Takes the grab from the spawned enemy's own list, so the test depends on the walker's template
  // having one.
  for (vorlane::Attack& a : z_->specialAttacks)
    if (a.type == AttackType::Grab) grab = &a;
  ASSERT_NE(grab, nullptr);
  PlacePlayer(Vec3(0.0f, 0.0f, 9.8f));  // within the grab's reach
  z_->RunUpdate();
  z_->SetCurrentAttack(grab);
  z_->Attack();  // in reach at once: the grab takes hold
  EXPECT_TRUE(z_->attackInProgress());
  for (int i = 0; i < 30 * 4 && z_->attackInProgress(); ++i) Step();
  EXPECT_TRUE(Logged("$N Grabbing Player"));
  EXPECT_FALSE(z_->grabbing());
  EXPECT_FALSE(z_->attackInProgress());
  EXPECT_EQ(world().log().Count("$N ON GRAB END!!"), 1);  // the release at the attack's end
}

TEST_F(SpecialAttackTest, ASpitLandsOnThePlayerThroughTheCollisionTest) {
  vorlane::Attack spit = Move("4", {"Attack4"}, {0.0f, 0.0f});
  spit.type = AttackType::Ranged;
  // The player, one unit away, lies between the two distances.
  spit.distanceMinMax = {0.5f, 2.5f};
  z_->defaultAttack = spit;
  z_->defaultAttack.Init();
  z_->SetCurrentAttack(&z_->defaultAttack);
  z_->Attack();
  // Runs a fixed time instead of stopping with the attack as Play does, so the spit may also land
  // after it.
  RunFor(2.0f);
  EXPECT_TRUE(Logged("$N- starting ranged atttack!!"));
  EXPECT_EQ(Blows(), 1);
}

}  // namespace
}  // namespace vorlane::testing
