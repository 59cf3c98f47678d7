/*
 * Drives the in-play overlay through UIManager and reads the widgets back after simulated time has
 * passed. A test calls a UI method, lets RunFor or Step advance the tweens and timers, then checks
 * fill, alpha, sprite or active state at moments picked to fall before, during and after a change.
 * The times add up within a test, so altering one RunFor shifts the checks that follow it. The
 * melee button is shared by cooldown, push back, reload and stun event, and several tests pin down
 * which of them may hand it back. The later tests cover fades and delays that have to survive a
 * pause, a second request or the stopping of the overlay's tweens.
 */
#include <gtest/gtest.h>

#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetGroup.h"
#include "game/enemies/StunEvent.h"
#include "game/enemies/ZombieAI.h"
#include "game/fx/FXManager.h"
#include "game/ui/CooldownButton.h"
#include "game/core/ManagerState.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/PauseButton.h"
#include "tests/game/fx/FxFixture.h"

namespace vorlane {
namespace {

// The sample game's overlay during play.
class OverlayTest : public testing::FxFixture {
 protected:
  void SetUp() override {
    FxFixture::SetUp();
    ui().gameplayEnabled = true;
  }
  CooldownButton& melee() { return *ui().meleeButton; }
  float MeleeAlpha() { return melee().GetComponent<engine::WidgetGroup>()->alpha; }
  float OverlayAlpha() { return ui().overlayPanel->GetComponent<engine::WidgetGroup>()->alpha; }
  // Looks the ring up by its tag on each call and dereferences the result, so the scene must hold
  // an object tagged ReloadProgress that carries a Sprite.
  engine::Sprite& Ring() {
    return *world().FindWithTag("ReloadProgress")->GetComponent<engine::Sprite>();
  }
};

TEST_F(OverlayTest, QuadrantsAndTheirBackgroundFills) {
  using Q = UIManager::HealthQuadrant;
  // A bound belongs to the quadrant below it: 0.75 is still Third while 0.76 is Fourth, and an
  // empty bar counts as First.
  const std::pair<float, Q> cases[] = {{1.0f, Q::Fourth}, {0.76f, Q::Fourth}, {0.75f, Q::Third},
                                       {0.51f, Q::Third}, {0.5f, Q::Second},  {0.26f, Q::Second},
                                       {0.25f, Q::First}, {0.0f, Q::First}};
  for (auto [amt, q] : cases) EXPECT_EQ(UIManager::GetQuadrant(amt), q) << amt;
  // The fill is the upper bound of the quadrant, so the background reaches at least as far as the
  // bar: health 0.6 lies in Third and gets 0.75.
  EXPECT_FLOAT_EQ(UIManager::GetQuadrantFill(Q::First), 0.25f);
  EXPECT_FLOAT_EQ(UIManager::GetQuadrantFill(Q::Second), 0.5f);
  EXPECT_FLOAT_EQ(UIManager::GetQuadrantFill(Q::Third), 0.75f);
  EXPECT_FLOAT_EQ(UIManager::GetQuadrantFill(Q::Fourth), 1.0f);
}

TEST_F(OverlayTest, ALossDropsTheBarAtOnceAndTheRedTrailFollowsWhileTheQuadrantChanges) {
  engine::Image& bar = *ui().healthbar;
  engine::Image& trail = *ui().healthPreviewBar;
  engine::Image& bg = *ui().healthBGBar;
  ui().SetHealth(0.8f);
  // Long enough for the trail and background to settle, so the loss below starts from a known
  // state: 0.8 is above 0.75, hence Fourth and a full background.
  RunFor(1.2f);
  ASSERT_EQ(ui().healthQuadrant, UIManager::HealthQuadrant::Fourth);
  ASSERT_FLOAT_EQ(bg.fillAmount(), 1.0f);

  ui().SetHealth(0.6f);
  EXPECT_FLOAT_EQ(bar.fillAmount(), 0.6f);
  EXPECT_EQ(trail.color, ui().decreaseColor);
  // A quarter second in, the trail is on its way from 0.8 to 0.6 and the background is fading with
  // its old fill.
  RunFor(0.25f);
  EXPECT_GT(trail.fillAmount(), 0.6f);
  EXPECT_LT(trail.fillAmount(), 0.8f);
  EXPECT_LT(bg.alpha(), 0.7f);                 // fading out
  EXPECT_FLOAT_EQ(bg.fillAmount(), 1.0f);      // not yet changed
  // Now 0.6 s after the hit. The background takes its new fill between fading out and fading in,
  // which keeps the jump from 1.0 to 0.75 from showing at full alpha.
  RunFor(0.35f);
  EXPECT_FLOAT_EQ(trail.fillAmount(), 0.6f);
  EXPECT_FLOAT_EQ(bg.fillAmount(), 0.75f);
  EXPECT_EQ(ui().healthQuadrant, UIManager::HealthQuadrant::Third);
  RunFor(0.6f);
  EXPECT_FLOAT_EQ(bg.alpha(), 1.0f);

  // A heal: the green trail jumps, the bar grows to it. Exactly 0.5 is the second quadrant.
  ui().SetHealth(0.5f);
  RunFor(1.2f);
  EXPECT_FLOAT_EQ(bg.fillAmount(), 0.5f);
  ui().SetHealth(0.7f);
  EXPECT_FLOAT_EQ(trail.fillAmount(), 0.7f);
  EXPECT_EQ(trail.color, ui().increaseColor);
  // Growth is the mirror of a loss: here the bar lags at 0.5 while the trail already marks 0.7.
  EXPECT_FLOAT_EQ(bar.fillAmount(), 0.5f);
  RunFor(0.6f);
  EXPECT_FLOAT_EQ(bar.fillAmount(), 0.7f);
}

TEST_F(OverlayTest, TwoQuickHitsAcrossTwoBoundsEndAtTheLastQuadrant) {
  ui().SetHealth(0.9f);
  RunFor(1.2f);
  ui().SetHealth(0.6f);
  RunFor(0.1f);
  // The second hit comes 0.1 s after the first, while the background is still busy with the change
  // from Fourth to Third. The end state must follow 0.3 (Second, fill 0.5) and not stop at the
  // 0.75 of the first hit.
  ui().SetHealth(0.3f);
  RunFor(1.5f);
  EXPECT_FLOAT_EQ(ui().healthBGBar->fillAmount(), 0.5f);
  EXPECT_EQ(ui().healthQuadrant, UIManager::HealthQuadrant::Second);
}

TEST_F(OverlayTest, TheMeleeButtonDimsRefillsOverItsCooldownAndComesBack) {
  ui().InitMelee(GunType::Pistol, 2.0f);
  EXPECT_TRUE(ui().firestickEnabled);
  EXPECT_FALSE(melee().actionReady());  // a new weapon starts with its cooldown
  // The cooldown of 2 s plus 0.3 s for the button to fade back to full alpha.
  RunFor(2.3f);
  ASSERT_TRUE(melee().actionReady());
  EXPECT_FLOAT_EQ(MeleeAlpha(), 1.0f);
  ui().ActivateMelee();
  EXPECT_FALSE(melee().actionReady());
  // By 0.12 s the dimming and shrinking are done, but only 6 percent of the two seconds has gone
  // by, so the outline is still under 0.1.
  RunFor(0.12f);
  EXPECT_NEAR(MeleeAlpha(), 0.3f, 1e-4f);
  EXPECT_NEAR(melee().transform().localScale().x, 0.9f, 1e-4f);
  EXPECT_LT(melee().buttonOutline->fillAmount(), 0.1f);
  // 1.62 s since the press, short of the cooldown; the next wait brings it to 2.22 s, just past
  // it.
  RunFor(1.5f);
  EXPECT_FALSE(melee().actionReady());
  RunFor(0.6f);
  EXPECT_TRUE(melee().actionReady());
  RunFor(0.3f);
  EXPECT_FLOAT_EQ(MeleeAlpha(), 1.0f);
  EXPECT_FLOAT_EQ(melee().buttonOutline->fillAmount(), 1.0f);

  // Unarmed: the melee set and no fire stick.
  ui().InitMelee(GunType::None, 1.0f);
  EXPECT_FALSE(ui().firestickEnabled);
  EXPECT_EQ(ui().weaponSet, UIManager::WeaponSet::Melee);
}

TEST_F(OverlayTest, ACooldownOfZeroNeverRefills) {
  ui().InitMelee(GunType::Pistol, 1.0f);
  RunFor(1.3f);
  ui().EnablePushBack();
  EXPECT_EQ(melee().actionSprite(), ui().pushAwaySprite);
  ASSERT_TRUE(melee().actionReady());
  ui().ActivateMelee();
  EXPECT_TRUE(Logged("$N- PUSH BACK!!!"));
  // Three times the one second given to InitMelee, so a button that is still not ready shows that
  // push back does not come back with time. EnableMeleeImmediately is what restores it here.
  RunFor(3.0f);
  EXPECT_FALSE(melee().actionReady());
  ui().ActivateMelee();  // a press on a disabled button does nothing
  EXPECT_EQ(log().Count("$N- PUSH BACK!!!"), 1);
  ui().EnableMeleeImmediately();
  EXPECT_TRUE(melee().actionReady());
}

TEST_F(OverlayTest, TheReloadRingRunsOverTheReloadAndGivesTheMeleeButtonBack) {
  ui().InitMelee(GunType::Pistol, 1.0f);
  RunFor(1.3f);
  ui().OnReload(1.0f);
  EXPECT_FALSE(melee().actionReady());
  EXPECT_TRUE(Ring().enabled());
  // Halfway through the one-second reload. The wide tolerance on the fill leaves room for the step
  // size.
  RunFor(0.5f);
  EXPECT_NEAR(Ring().fillAmount(), 0.5f, 0.1f);
  EXPECT_NEAR(Ring().alpha(), 0.5f, 0.01f);
  // At 1.1 s the reload itself is over, yet the button stays disabled. The ring is gone by 1.5 s
  // and the button is ready by 1.8 s, so the two ends must not be treated as one.
  RunFor(0.6f);
  EXPECT_FALSE(ui().reloading);
  EXPECT_FALSE(melee().actionReady());  // until the ring has faded
  RunFor(0.4f);
  EXPECT_FALSE(Ring().enabled());
  RunFor(0.3f);
  EXPECT_TRUE(melee().actionReady());

  // Cancelled: the ring goes at once and the button comes back.
  ui().OnReload(2.0f);
  RunFor(0.5f);
  ui().CancelReload();
  EXPECT_FALSE(Ring().enabled());
  // Far less than the 1.5 s left of the two-second reload, so the button can only be back because
  // of the cancel.
  RunFor(0.3f);
  EXPECT_TRUE(melee().actionReady());
}

TEST_F(OverlayTest, TheStunWatchOffersTheSpecialMeleeButNotDuringAReload) {
  ZombieAI* enemy = Enemy(engine::Vec3(1, 0, 0));
  ui().InitMelee(GunType::Pistol, 1.0f);
  RunFor(1.3f);
  fx().StunEvent(*enemy);
  ASSERT_EQ(fx().stunEvents().size(), 1u);
  StunEvent& e = *fx().stunEvents()[0];
  e.SetActivated(true);
  for (int i = 0; i < 3; ++i) {  // every physics step: one watch
    ui().ShowStunEvent();
    Step();
  }
  EXPECT_EQ(melee().actionSprite(), ui().specialMeleeSprite);
  EXPECT_TRUE(melee().actionReady());
  // The watch notices the deactivated event on the next step, puts the normal melee sprite back
  // and clears checkingTargets.
  e.SetActivated(false);
  Step();
  EXPECT_EQ(melee().actionSprite(), ui().meleeSprite);
  EXPECT_TRUE(melee().actionReady());
  EXPECT_FALSE(ui().checkingTargets);

  // The stun event ends in the middle of a reload: the button waits for the reload.
  ui().OnReload(1.0f);
  e.SetActivated(true);
  ui().ShowStunEvent();
  Step(2);
  EXPECT_FALSE(melee().actionReady());
  e.SetActivated(false);
  Step(2);
  EXPECT_EQ(melee().actionSprite(), ui().meleeSprite);
  EXPECT_FALSE(melee().actionReady());
  // Together with the four steps above this covers the one-second reload and the fading of its
  // ring, after which the button may return.
  RunFor(1.6f);
  EXPECT_TRUE(melee().actionReady());
}

TEST_F(OverlayTest, TheOverlayFadesAndStaysDownDuringTheIntro) {
  ui().playingIntro = true;
  ui().EnableGUI(true);
  // Ample time for a fade-in, which shows that EnableGUI(true) has no visible effect while
  // playingIntro is set. The same call works once the flag is cleared.
  RunFor(1.0f);
  EXPECT_FLOAT_EQ(OverlayAlpha(), 0.0f);
  EXPECT_FALSE(ui().sticksEnabled());
  ui().playingIntro = false;
  ui().EnableGUI(true);
  RunFor(0.4f);
  EXPECT_GT(OverlayAlpha(), 0.1f);
  EXPECT_LT(OverlayAlpha(), 0.9f);
  RunFor(0.4f);
  EXPECT_FLOAT_EQ(OverlayAlpha(), 1.0f);
  EXPECT_TRUE(ui().sticksEnabled());
  EXPECT_TRUE(Logged("$N- ENABLE TouchController: True"));
  ui().EnableGUI(false);
  // Hiding is much quicker than showing: 0.1 s is enough here, while the fade-in above was still
  // under way after 0.4 s.
  RunFor(0.1f);
  EXPECT_FLOAT_EQ(OverlayAlpha(), 0.0f);
  EXPECT_FALSE(ui().controlsEnabled);
}

TEST_F(OverlayTest, PausingDuringTheDeathFadeStillBringsTheRespawnButton) {
  ui().EnableGUI(true);
  RunFor(1.0f);
  ui().OnDeath();
  ui().ShowDeathMessage();
  EXPECT_TRUE(Logged("SHOW DEATH"));
  RunFor(1.0f);
  ui().ShowPauseMenu();  // the overlay's tweens stop here
  ui().HidePauseMenu();
  ui().EnableGUI(true);  // back in play: the dead player's overlay stays down
  // The death sequence has to go on after the pause menu closes. The wait is long enough for the
  // window to reach full alpha and for the respawn button to become pressable.
  RunFor(4.5f);
  EXPECT_TRUE(ui().respawnButton->activeSelf());
  EXPECT_TRUE(ui().respawnButton->GetComponent<engine::Button>()->interactable());
  EXPECT_FLOAT_EQ(ui().deathWindow->GetComponent<engine::WidgetGroup>()->alpha, 1.0f);
  EXPECT_FLOAT_EQ(OverlayAlpha(), 0.0f);
  EXPECT_FALSE(ui().controlsEnabled);

  ui().RespawnPlayer();
  EXPECT_TRUE(Logged("RESPAWN"));
  EXPECT_FALSE(ui().respawnButton->activeSelf());
  EXPECT_FALSE(ui().deathWindow->activeSelf());
}

TEST_F(OverlayTest, StoppingTheOverlaysTweensKeepsTheLoadingScreensEnd) {
  ui().ShowLoadingScreen(true);
  RunFor(1.0f);
  int done = 0;
  ui().RemoveLoadingScreen([&] { ++done; });
  // Lands just after the hide delay, inside the fade-out; the assertion that done is still 0
  // guards against missing that moment.
  RunFor(ui().loadingScreenHideDelay + 0.05f);  // its fade-out runs now
  ASSERT_EQ(done, 0);
  // Stops the overlay's tweens. If the loading screen's fade were stopped along with them, its
  // callback would not run and done would stay 0.
  ui().EnableGUI(false);
  RunFor(1.0f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(ui().loadingScreenVisible());
}

TEST_F(OverlayTest, AmmunitionTextsAndIcon) {
  ui().UpdateAmmo("7", "21");
  EXPECT_EQ(ui().ammoLabel->text(), "7");
  EXPECT_EQ(ui().totalAmmoLabel->text(), "21");
  ui().UpdateGunType(GunType::Shotgun);
  EXPECT_EQ(ui().ammoIcon->spriteName(), "ammo - shotgun");
  ui().ammoTypeIcons.pop_back();  // LMG has no entry now: the icon stays
  ui().UpdateGunType(GunType::LMG);
  EXPECT_EQ(ui().ammoIcon->spriteName(), "ammo - shotgun");
}

TEST_F(OverlayTest, ASecondNotificationGoesWhenTheFirstOnesTimeIsUp) {
  ui().notificationTime = 10.0f;
  ui().Notify(UIPlayerEvent::InCombat);
  EXPECT_EQ(ui().notificationLabel->text(), "NOT WHILE IN COMBAT");
  EXPECT_TRUE(ui().notificationGO->activeSelf());
  RunFor(5.0f);
  ui().Notify(UIPlayerEvent::CantRemoveEquipment);
  EXPECT_EQ(ui().notificationLabel->text(), "TOO DARK TO REMOVE");
  EXPECT_EQ(ui().notificationGO->transform().localPosition(), engine::Vec3(180, 115, 0));
  // 10.1 s after the first notification but 5.1 s after the second. The second call changes the
  // text without restarting the ten-second timer.
  RunFor(5.1f);
  EXPECT_FALSE(ui().notificationGO->activeSelf());
  EXPECT_FALSE(ui().showingNotification);
}

TEST_F(OverlayTest, LettingGoOfThePauseButtonPausesAMomentLater) {
  Manager::SwitchTo(GameState::Play);
  Step();
  auto* button = world().Find("Manager/UI/Overlay/PauseButton")->GetComponent<PauseButton>();
  ASSERT_NE(button, nullptr);
  button->OnPress(true);
  RunFor(0.5f);
  EXPECT_EQ(Manager::state(), GameState::Play);  // a press alone does nothing
  // The release starts the delay, not the press: play goes on at 0.2 s and the pause menu is up by
  // 0.3 s.
  button->OnPress(false);
  RunFor(0.2f);
  EXPECT_EQ(Manager::state(), GameState::Play);
  RunFor(0.1f);
  EXPECT_EQ(Manager::state(), GameState::PauseMenu);
}

}  // namespace
}  // namespace vorlane
