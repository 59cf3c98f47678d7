/*
 * Runs one gun at a time through firing, reloading, swapping and kick, and compares the manager's
 * state with the motion controller's flags and the two ammunition labels. Equip gives a gun its
 * whole pool of rounds and the clip is filled out of that pool, so the reserve label is the pool
 * less the clip. Tests that need a finished reload call UpdateArms and Step in 0.02 s slices until
 * a little past reloadSpeed.
 */
#include <cmath>

#include "engine/pool/SpawnPool.h"
#include "game/combat/GunParticles.h"
#include "game/core/Settings.h"
#include "game/ui/CooldownButton.h"
#include "tests/game/combat/GunFixture.h"

namespace vorlane {
namespace {

using GunManagerTest = testing::GunFixture;

TEST_F(GunManagerTest, TheFireRateGatesShotsOnTheGameClock) {
  struct Case {
    int gun;
    int shotsInOneSecond;
  };
  // Old Heater: 2 a second; Machine Pistol: 8. A shot needs the clock strictly past the gate.
  for (const Case c : {Case{OLD_HEATER, 2}, Case{MACHINE_PISTOL, 8}}) {
    Equip(c.gun, 200);
    RunFor(1.0f);  // past any gate of the last gun
    int shots = 0;
    for (int i = 0; i < 50; ++i) shots += PullOnce() ? 1 : 0;
    EXPECT_EQ(shots, c.shotsInOneSecond) << "gun " << c.gun;
    EXPECT_FALSE(gm().canFire());
  }
}

TEST_F(GunManagerTest, BurstFactorsGrowWithTheBurstUpToTheCap) {
  struct Case {
    int shot;
    float factor;
  };
  // Each shot adds 0.032 up to the sixth (6 x 0.032 = 0.192). From the seventh the whole burst
  // counts at 0.042 a shot, so the factor jumps to 7 x 0.042 = 0.294. Shot 31 would give 1.302 and
  // is held at 1.3.
  const Case smg[] = {{1, 0.032f}, {2, 0.064f}, {6, 0.192f}, {7, 0.294f},
                      {8, 0.336f}, {30, 1.26f}, {31, 1.3f},  {60, 1.3f}};
  for (const Case& c : smg)
    EXPECT_NEAR(GunManager::BurstFactor(c.shot, Settings::EFFICIENT_SMG_BURST,
                                        Settings::smgSpreadCoefficient),
                c.factor, 1e-4f)
        << "shot " << c.shot;
  // A gun without an efficient burst never narrows or widens.
  for (int shot : {1, 5, 40})
    EXPECT_EQ(GunManager::BurstFactor(shot, 0, Settings::pistolSpreadCoefficient), 1.0f);
}

TEST_F(GunManagerTest, AnEmptyClipClicksThenReloadsWithSmokeFromTheSparePool) {
  Equip(OLD_HEATER, 20);
  const int clip = pd().clipSize;
  ASSERT_EQ(gm().currentClip(), clip);
  // The bound of 100 counts successful shots, so it ends the loop if firing ever stops lowering
  // the clip.
  int shots = 0;
  while (gm().currentClip() > 0 && shots < 100) shots += PullOnce() ? 1 : 0;
  ASSERT_EQ(shots, clip);
  // Wait out the fire rate first, so that the next pull is refused by the empty clip and not by
  // the gate.
  RunFor(gm().bulletDelay() + 0.05f);
  EXPECT_FALSE(gm().PullTrigger());  // the click
  // The click itself starts nothing; the reload follows on its own within the next 0.15 s.
  EXPECT_FALSE(gm().reloading);
  RunFor(0.15f);
  ASSERT_TRUE(gm().reloading);
  EXPECT_TRUE(motion().reloading);
  EXPECT_EQ(clipLabel->text(), "--");
  EXPECT_EQ(restLabel->text(), std::to_string(20 - clip));
  EXPECT_FALSE(gm().PullTrigger());  // refused while reloading
  // The controller advances the reload each physics step.
  const float until = pd().reloadSpeed + 0.1f;
  for (float t = 0.0f; t < until; t += 0.02f) {
    gm().UpdateArms(0.0f, true);
    Step(1, 0.02f);
  }
  EXPECT_FALSE(gm().reloading);
  EXPECT_FALSE(motion().reloading);
  EXPECT_EQ(gm().currentClip(), std::min(clip, 20 - clip));
}

TEST_F(GunManagerTest, WithoutUnlimitedAmmunitionAShortPoolReloadsToWhatItHolds) {
  ASSERT_FALSE(gm().unlimited);  // as the sample sets it
  Equip(POLICE_PISTOL, 30);
  ASSERT_EQ(pd().clipSize, 12);
  int shots = 0;
  while (shots < 6) shots += PullOnce() ? 1 : 0;
  // Six rounds left in the clip; the pool (clip included) now holds 7.
  pd().totalBullets[0] = 7;
  gm().OnReload();
  ASSERT_TRUE(gm().reloading);
  for (float t = 0.0f; t < pd().reloadSpeed + 0.1f; t += 0.02f) {
    gm().UpdateArms(0.0f, true);
    Step(1, 0.02f);
  }
  // The pool counts the six rounds still in the clip, so the reload adds just one, 6 + 1 = 7, and
  // the reserve is 7 - 7 = 0.
  EXPECT_EQ(gm().currentClip(), 7);
  EXPECT_EQ(clipLabel->text(), "7");
  EXPECT_EQ(restLabel->text(), "0");
}

TEST_F(GunManagerTest, TheOverlaysReloadButtonReloadsTheGunInHand) {
  Equip(POLICE_PISTOL, 30);
  ASSERT_TRUE(PullOnce());
  auto* button = MakeWith<ReloadButton>("ReloadButton");
  button->OnClick();
  EXPECT_TRUE(gm().reloading);
}

TEST_F(GunManagerTest, TheReserveShownNeverGoesNegative) {
  gm().unlimited = true;
  Equip(POLICE_PISTOL, 5);
  ASSERT_EQ(gm().currentClip(), 5);
  ASSERT_TRUE(PullOnce());
  EXPECT_EQ(pd().bullets(), 5);  // unlimited shots take nothing from the pool
  gm().OnReload();
  for (float t = 0.0f; t < pd().reloadSpeed + 0.1f; t += 0.02f) {
    gm().UpdateArms(0.0f, true);
    Step(1, 0.02f);
  }
  EXPECT_EQ(gm().currentClip(), 12);
  EXPECT_EQ(clipLabel->text(), "12");
  // The pool was 5 before the reload and the clip now holds 12, so plain subtraction would show
  // -7.
  EXPECT_EQ(restLabel->text(), "0");
}

TEST_F(GunManagerTest, APauseCancelsAReloadAndKeepsTheClip) {
  Equip(POLICE_PISTOL, 30);
  ASSERT_TRUE(PullOnce());
  const int clip = gm().currentClip();
  gm().OnReload();
  ASSERT_TRUE(gm().reloading);
  PlayerManager::OnPause(true);
  EXPECT_FALSE(gm().reloading);
  EXPECT_FALSE(motion().reloading);
  EXPECT_EQ(clipLabel->text(), std::to_string(clip));
  PlayerManager::OnPause(false);
  // Three seconds of updates after the pause (150 x 0.02 s) show that the cancelled reload does
  // not pick up again.
  for (int i = 0; i < 150; ++i) {
    gm().UpdateArms(0.0f, true);
    Step(1, 0.02f);
  }
  EXPECT_EQ(gm().currentClip(), clip);
}

TEST_F(GunManagerTest, APausedFrameDoesNotAdvanceAReload) {
  Equip(POLICE_PISTOL, 30);
  ASSERT_TRUE(PullOnce());
  gm().OnReload();
  ASSERT_TRUE(gm().reloading);
  const float left = gm().reloadTimer();
  // A zero time scale stops the clock without OnPause, so the reload must be held, not cancelled,
  // with the same time left after sixty frames.
  world().time().SetTimeScale(0.0f);
  Step(60);
  world().time().SetTimeScale(1.0f);
  EXPECT_TRUE(gm().reloading);
  EXPECT_FLOAT_EQ(gm().reloadTimer(), left);
}

TEST_F(GunManagerTest, AReloadRefusedDuringAMeleeSwingLeavesTheDisplay) {
  Equip(POLICE_PISTOL, 30);
  ASSERT_TRUE(PullOnce());
  motion().SetSwinging(true);
  gm().OnReload();
  EXPECT_FALSE(gm().reloading);
  // Of 30 - 1 = 29 rounds, 11 are in the clip and 18 in reserve. A reload that had begun would
  // show dashes instead.
  EXPECT_EQ(clipLabel->text(), "11");
  EXPECT_EQ(restLabel->text(), "18");
  motion().SetSwinging(false);
}

TEST_F(GunManagerTest, ReEquippingReturnsTheOldModelWithItsFlashAndSmoke) {
  Equip(POLICE_PISTOL, 30);
  GunParticles* flash = gm().flash();
  GunParticles* smoke = gm().muzzleSmoke();
  ASSERT_NE(flash, nullptr);
  ASSERT_NE(smoke, nullptr);
  ASSERT_NE(gm().spawnPoint(), nullptr);
  // The old model is switched off and kept, not destroyed, so this pointer can still be read after
  // the next Equip.
  engine::GameObject* model = gm().gunObject.Get();
  Equip(MACHINE_PISTOL, 30);
  EXPECT_FALSE(model->activeInHierarchy());
  EXPECT_TRUE(model->GetComponentsInChildren<GunParticles>(true).empty());
  // The pool hands the same flash and smoke to the new model: one of each, nothing left over.
  EXPECT_EQ(gm().flash(), flash);
  EXPECT_EQ(gm().muzzleSmoke(), smoke);
  EXPECT_TRUE(flash->transform().IsChildOf(gm().gunObject->transform()));
  EXPECT_EQ(gm().gunObject->GetComponentsInChildren<GunParticles>(true).size(), 2u);
}

TEST_F(GunManagerTest, EquippingDuringAReloadEndsItAsAPauseWould) {
  Equip(POLICE_PISTOL, 30);
  ASSERT_TRUE(PullOnce());
  gm().OnReload();
  ASSERT_TRUE(motion().reloading);
  // The same gun is equipped again, so the reload must end even when the weapon does not change.
  Equip(POLICE_PISTOL, 30);
  EXPECT_FALSE(gm().reloading);
  EXPECT_FALSE(motion().reloading);
}

TEST_F(GunManagerTest, TheReloadButtonReloadsOnlyWhileTheControllerTakesInput) {
  Equip(POLICE_PISTOL, 30);
  ASSERT_TRUE(PullOnce());
  motion().allowInput = false;
  input().SetButton("Reload", true);
  Step();
  input().SetButton("Reload", false);
  // This step lets the release register before input is allowed, so the press below counts as a
  // new one.
  Step();
  EXPECT_FALSE(gm().reloading);
  motion().allowInput = true;
  input().SetButton("Reload", true);
  Step();
  input().SetButton("Reload", false);
  EXPECT_TRUE(gm().reloading);
}

TEST_F(GunManagerTest, KickRotationByGunType) {
  Equip(OLD_HEATER, 30);
  // The kick tips about x by twice the cone angle for this gun, but only once for the shotgun
  // below.
  EXPECT_EQ(gm().kickRotation(), engine::Vec3(-2.0f * pd().coneAngle, 0.0f, 0.0f));
  Equip(PUMP_SHOTGUN, 30);
  EXPECT_EQ(gm().kickRotation(), engine::Vec3(-pd().coneAngle, 0.0f, 0.0f));
  // A head shot fires without spread, so an SMG kicks by nothing after it.
  Equip(MACHINE_PISTOL, 30);
  ITargetable* t = Body("Walker", engine::Vec3(0.0f, 0.0f, 4.0f));
  ASSERT_TRUE(gm().PullTrigger(true, t));
  EXPECT_EQ(gm().kickRotation(), engine::Vec3(0.0f));
}

}  // namespace
}  // namespace vorlane
