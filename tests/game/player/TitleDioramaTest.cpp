/*
 * Loads the main scene and checks its title decor in motion. One test finds the camera, fog and
 * lantern by name and measures how far they travel in two seconds. The other drives the
 * mannequin's PlayerAnim through gun types, pushes and firing, and reads the results back from its
 * Animator. Object names and the count of four waypoints must match the loaded scene.
 */
#include <gtest/gtest.h>

#include "engine/base/Vector.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/anim/Animator.h"
#include "game/player/FlyCam.h"
#include "game/player/PlayerAnim.h"
#include "tests/game/core/ManagerFixture.h"

namespace vorlane {
namespace {

class TitleDioramaTest : public testing::ManagerFixture {
 protected:
  void TearDown() override { WaypointCam::waypoints().clear(); }
};

TEST_F(TitleDioramaTest, TheTitleSceneFliesItsCameraAndDriftsItsFog) {
  LoadMain();
  engine::GameObject* cam = world().Find("TitleCamera");
  engine::GameObject* fog = world().Find("TitleFogBank");
  engine::GameObject* lantern = world().Find("TitleLantern");
  engine::GameObject* hand = world().Find("Hand");
  ASSERT_TRUE(cam && fog && lantern && hand);
  EXPECT_EQ(WaypointCam::waypoints().size(), 4u);
  // Taken before the first step, as the starting points for the distances below.
  const engine::Vec3 cam0 = cam->transform().position();
  const engine::Vec3 fog0 = fog->transform().position();
  const engine::Vec3 offset = lantern->transform().position() - hand->transform().position();

  RunFor(2.0f);
  EXPECT_GT(engine::Distance(cam->transform().position(), cam0), 5.0f);
  const engine::Vec3 drift = fog->transform().position() - fog0;
  EXPECT_NEAR(drift.z, 0.1f, 0.01f);  // "Runspeed" 0.05 for two seconds, along world z only
  EXPECT_FLOAT_EQ(drift.x, 0.0f);
  // The lantern must keep its distance from the hand, wherever the hand has gone by then.
  EXPECT_LT(engine::Distance(lantern->transform().position() - hand->transform().position(), offset), 1e-4f);
}

TEST_F(TitleDioramaTest, TheMannequinsOldAnimationDriverIdlesAndSetsItsGunFlags) {
  LoadMain();
  engine::GameObject* mannequin = world().Find("TitleMannequin");
  ASSERT_NE(mannequin, nullptr);
  auto* anim = mannequin->GetComponent<PlayerAnim>();
  auto* animator = mannequin->GetComponent<engine::Animator>();
  ASSERT_TRUE(anim && animator);
  RunFor(0.5f);
  // Standing still from the start: the timed idle runs and the head is not driven.
  EXPECT_FLOAT_EQ(anim->speed, 0.0f);
  EXPECT_TRUE(anim->idling());
  EXPECT_TRUE(animator->GetBool("TimedIdle"));
  EXPECT_FLOAT_EQ(animator->lookAt().weight, 0.0f);
  EXPECT_EQ(anim->headTarget, engine::Vec3(0.0f));

  struct Case {
    GunType type;
    bool unarmed, rifle, rechamber;
  };
  const Case cases[] = {
      {GunType::Shotgun, false, true, false},  // the rifle flag, not a shotgun one
      {GunType::Sniper, false, true, true},
      {GunType::LMG, false, true, false},
      {GunType::Pistol, false, false, false},
      {GunType::None, true, false, false},
  };
  for (const Case& c : cases) {
    // Cleared by hand, because the sniper case raises it and the flag could otherwise carry over
    // into the LMG case.
    animator->SetBool("SniperRechamber", false);
    anim->SetGunType(c.type);
    EXPECT_EQ(animator->GetBool("Unarmed"), c.unarmed) << static_cast<int>(c.type);
    EXPECT_EQ(animator->GetBool("UseRifle"), c.rifle) << static_cast<int>(c.type);
    EXPECT_EQ(animator->GetBool("SniperRechamber"), c.rechamber) << static_cast<int>(c.type);
    EXPECT_FALSE(animator->GetBool("UseShotgun"));
  }
  // Any push reads as a full impact.
  anim->OnImpact(engine::Vec3(0.2f, 0.0f, -0.1f));
  // The push is only about 0.22 long, yet it reads as 1, while a zero push reads as 0. The
  // direction keeps its raw size, with the world z part going into "ImpactY".
  EXPECT_FLOAT_EQ(animator->GetFloat("Impact"), 1.0f);
  EXPECT_FLOAT_EQ(animator->GetFloat("ImpactX"), 0.2f);
  EXPECT_FLOAT_EQ(animator->GetFloat("ImpactY"), -0.1f);
  anim->OnImpact(engine::Vec3(0.0f));
  EXPECT_FLOAT_EQ(animator->GetFloat("Impact"), 0.0f);
  // Firing ends the idle and looks ahead again.
  anim->OnStartFire();
  EXPECT_FALSE(anim->idling());
  // The target was exactly zero while idling, as checked above, so any other value shows that
  // firing has set it.
  EXPECT_NE(anim->headTarget, engine::Vec3(0.0f));
}

}  // namespace
}  // namespace vorlane
