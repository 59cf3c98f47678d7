/*
 * Checks how the player picks, holds and loses a target. Bodies placed around the player enter the
 * vision sphere, CheckTargetsWithinView chooses one from the listed bodies by angle and distance,
 * and the chosen body is marked until another choice or an empty one releases it. The current
 * target is judged more leniently than a new one, so results depend on what earlier calls in the
 * same test chose. The last two tests drive the same choice through the stick, with time run
 * between input and checks.
 */
#include <cmath>

#include "engine/base/Quaternion.h"
#include "engine/addons/FogOfWar.h"
#include "game/combat/LaserScope.h"
#include "game/fx/FOWPlayerRevealer.h"
#include "game/player/PlayerManager.h"
#include "tests/game/combat/GunFixture.h"

namespace vorlane {
namespace {

using TargetingTest = testing::GunFixture;

constexpr engine::Vec3 NORTH{0.0f, 0.0f, 1.0f};

// The distances are about 2.24 and 4, inside the radius of 6, and 20, outside it. Near is created
// second, so the order after Sort can't come from the order of arrival.
TEST_F(TargetingTest, BodiesEnteringTheSphereAreListedNearestFirst) {
  vision().UpdateVisionRange(6.0f, 0.66f);
  ITargetable* far = Body("Far", engine::Vec3(0.0f, 0.0f, 4.0f));
  ITargetable* near = Body("Near", engine::Vec3(1.0f, 0.0f, 2.0f));
  ITargetable* outside = Body("Outside", engine::Vec3(0.0f, 0.0f, 20.0f));
  Step(3, 0.02f);
  vision().Sort();
  const std::vector<ITargetable*> listed = vision().targets();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], near);
  EXPECT_EQ(listed[1], far);
  EXPECT_FALSE(vision().Contains(outside));
}

// Far is better aligned, about 3.4 degrees off against 5.7 for Near, yet Near wins: the angle only
// admits a body, and distance decides. Aside is closer still but far outside the cone. The body
// chosen is the one marked constant, and the mark moves with the choice.
TEST_F(TargetingTest, TheChoiceIsTheNearestTargetableBodyInsideTheCone) {
  vision().UpdateVisionRange(8.0f, 0.66f);
  ITargetable* aside = Body("Aside", engine::Vec3(2.0f, 0.0f, 1.0f));  // about 63 degrees off
  ITargetable* near = Body("Near", engine::Vec3(0.3f, 0.0f, 3.0f));
  ITargetable* far = Body("Far", engine::Vec3(-0.3f, 0.0f, 5.0f));
  Step(3, 0.02f);
  EXPECT_EQ(vision().CheckTargetsWithinView(NORTH, 13.5f), near);
  EXPECT_TRUE(near->constant());
  // Not targetable: skipped for the next one.
  near->SetTargetable(false);
  EXPECT_EQ(vision().CheckTargetsWithinView(NORTH, 13.5f), far);
  EXPECT_FALSE(near->constant());
  EXPECT_TRUE(far->constant());
  // No direction: none, and the target stays.
  EXPECT_EQ(vision().CheckTargetsWithinView(engine::Vec3(0.0f), 13.5f), nullptr);
  EXPECT_EQ(vision().currentTarget(), far);
  // Nothing in view: none, and the old one lets go.
  EXPECT_EQ(vision().CheckTargetsWithinView(engine::Vec3(-1.0f, 0.0f, 0.0f), 13.5f), nullptr);
  EXPECT_EQ(vision().currentTarget(), nullptr);
  EXPECT_FALSE(far->constant());
  EXPECT_FALSE(aside->constant());
}

// The allowance is the view angle plus a term that grows as the squared distance shrinks. At d² =
// 4, atan(0.66 / 4) is about 0.1635, and (1.635)² adds 2.67 degrees, giving 16.17; at d² = 1 it
// adds about 34. The 0.66 is the second value passed to UpdateVisionRange.
TEST_F(TargetingTest, TheCurrentTargetIsHeldByAnAllowanceThatGrowsAsItNears) {
  vision().UpdateVisionRange(8.0f, 0.66f);
  struct Case {
    float sqrDist;
    float allowance;  // 13.5 + (10 atan(0.66 / d²))²
  };
  for (const Case c : {Case{4.0f, 16.17f}, Case{1.0f, 47.5f}}) {
    // The target of the case before must go, or the wider allowance would still apply to it.
    vision().Clear();
    vision().Untarget();
    // The aim point is 1 above the body; place the body so the aim point lies at the distance.
    const float d = std::sqrt(c.sqrDist - 0.0f);
    ITargetable* t = Body("Held", engine::Vec3(0.0f, 0.0f, d));
    // Lowers the aim point to the height the distance is measured from, so that lastDist, which is
    // a squared distance, comes out as d².
    t->targetTransform->SetPosition(engine::Vec3(0.0f, 0.0f, d));
    vision().Add(t);
    Step(1, 0.02f);
    // Looking straight at the body makes it the current target first; without this the wider
    // allowance checked below would not apply.
    ASSERT_EQ(vision().CheckTargetsWithinView(NORTH, 13.5f), t);
    ASSERT_NEAR(t->lastDist(), c.sqrDist, 0.05f);
    const auto view = [](float deg) {
      return engine::AngleAxis(deg, engine::Vec3(0.0f, 1.0f, 0.0f)) * NORTH;
    };
    EXPECT_EQ(vision().CheckTargetsWithinView(view(c.allowance - 0.3f), 13.5f), t) << c.sqrDist;
    EXPECT_EQ(vision().CheckTargetsWithinView(view(c.allowance + 0.3f), 13.5f), nullptr)
        << c.sqrDist;
    // A new candidate gets the plain view angle only.
    EXPECT_EQ(vision().CheckTargetsWithinView(view(14.0f), 13.5f), nullptr) << c.sqrDist;
    t->gameObject().SetActive(false);
  }
}

TEST_F(TargetingTest, TheFogHidesABodyOnlyWhileItIsAtWorkAndItsCellIsDark) {
  ITargetable* t = Body("Walker", engine::Vec3(0.0f, 0.0f, 2.0f));
  // Only the revealers made here light the fog: the player's own sight is off.
  ASSERT_NE(PlayerManager::revealer(), nullptr);
  // Must be off before the fog is updated, or the player's sight would light the body's cell and
  // hide what the far revealer alone does.
  PlayerManager::revealer()->isActive = false;
  Step();
  engine::FogOfWar& fog = world().System<engine::FogOfWar>();
  fog.Configure(engine::Vec3(-20.0f, 0.0f, -20.0f), 40.0f, 40);
  fog.Disable();
  EXPECT_TRUE(t->isVisible());
  fog.Enable();
  fog.UpdateNow();
  EXPECT_TRUE(t->isVisible());  // nothing reveals: the fog is not in use
  // A revealer lighting a distant corner is enough to put the fog to work: the body's own cell is
  // now dark, so it hides. The second revealer, of radius 4 around the origin, covers the body at
  // distance 2.
  auto far = fog.CreateRevealer("far");
  far->position = engine::Vec3(15.0f, 0.0f, 15.0f);
  far->inner = far->outer = 2.0f;
  fog.UpdateNow();
  EXPECT_FALSE(t->isVisible());
  auto near = fog.CreateRevealer("near");
  near->position = engine::Vec3(0.0f);
  near->inner = near->outer = 4.0f;
  fog.UpdateNow();
  EXPECT_TRUE(t->isVisible());
  t->hlRenderer->ForceVisible(false);
  Step();
  EXPECT_FALSE(t->isVisible());  // no camera sees it
  fog.Disable();
}

TEST_F(TargetingTest, LosingTheTargetRestoresEachRenderersOwnLayer) {
  ITargetable* t = Body("Walker", engine::Vec3(0.0f, 0.0f, 2.0f));
  engine::GameObject& skin = t->hlRenderer->gameObject();
  // The skin's layer is read before targeting, because the highlight overwrites it and must put
  // back this one and not a default.
  const int own = engine::LayerMask::NameToLayer("EnemyRigidbody");
  ASSERT_EQ(skin.layer(), own);
  vision().SetTarget(t);
  EXPECT_EQ(skin.layer(), engine::LayerMask::NameToLayer("Highlightable"));
  EXPECT_EQ(t->color(), ITargetable::TARGETED_ENEMY_COLOR);
  vision().SetTarget(nullptr);
  EXPECT_EQ(skin.layer(), own);
  EXPECT_FALSE(t->isHighlighted());
}

TEST_F(TargetingTest, ThePoliceLaserLocksOnAfterTheLockTimeAndTheNextShotIsAHeadShot) {
  Equip(POLICE_PISTOL, 30);
  ASSERT_TRUE(motion().useHeadLocking);
  ASSERT_NE(gm().laserObject(), nullptr);
  ITargetable* t = Body("Walker", engine::Vec3(0.0f, 0.0f, 2.2f));
  Step(3, 0.02f);
  // Aim north below the fire threshold: the arms come up and the lock starts.
  input().SetStick("fireStick", {0.0f, 0.5f});
  // Long enough for the arms to come up fully, but shorter than the lock time, so the lock is seen
  // under way and not yet done.
  RunFor(pd().firingDelay + 0.3f, 0.02f);
  ASSERT_EQ(motion().target(), t);
  ASSERT_EQ(motion().iKWeight, 1.0f);
  EXPECT_TRUE(motion().locking());
  EXPECT_FALSE(motion().locked());
  RunFor(motion().targetLockTime + 0.2f, 0.02f);
  EXPECT_TRUE(motion().locked());
  EXPECT_TRUE(gm().laserObject()->targeted());
  // The locked shot goes to the head without spread and without an r1.
  const int clip = gm().currentClip();
  // Full deflection passes the fire threshold. The shot spends one round and uses up the lock, so
  // a second head shot needs a new one.
  input().SetStick("fireStick", {0.0f, 1.0f});
  Step(2, 0.02f);
  EXPECT_EQ(gm().currentClip(), clip - 1);
  EXPECT_FALSE(motion().locked());
  EXPECT_EQ(gm().gunRotation(), engine::kIdentity);
  EXPECT_TRUE(Logged("is headshot: True"));
}

TEST_F(TargetingTest, ReleasingTheAimClearsTheTargetWithinOneSearch) {
  Equip(OLD_HEATER, 30);
  ITargetable* t = Body("Walker", engine::Vec3(0.0f, 0.0f, 2.2f));
  Step(3, 0.02f);
  input().SetStick("fireStick", {0.0f, 0.5f});
  RunFor(0.5f, 0.02f);
  ASSERT_EQ(motion().target(), t);
  EXPECT_TRUE(t->constant());
  input().ReleaseStick("fireStick");
  // Targets are searched for at intervals, not each frame, so the target may outlive the release
  // by up to one interval. The search that finds no aim clears the target and ends the searching.
  RunFor(motion().targetCheckingInterval + 0.05f, 0.02f);
  EXPECT_FALSE(motion().aiming());
  EXPECT_EQ(motion().target(), nullptr);
  EXPECT_FALSE(t->constant());
  EXPECT_FALSE(motion().checkingTargets());
}

}  // namespace
}  // namespace vorlane
