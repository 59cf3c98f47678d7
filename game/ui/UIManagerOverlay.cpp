// The in-game overlay: the panel's fades, the sticks, the melee button in its three roles,
// the reload ring, the stun watch, health and ammunition, and the death window.
#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Quaternion.h"
#include "engine/data/Fields.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetGroup.h"
#include "engine/ui/tween/Tweens.h"
#include "game/core/ManagerState.h"
#include "game/core/Settings.h"
#include "game/enemies/StunEvent.h"
#include "game/enemies/ZombieAI.h"
#include "game/fx/AudioManager.h"
#include "game/fx/FXManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "game/ui/CooldownButton.h"
#include "game/ui/EnemyInfoHUD.h"
#include "game/ui/ObjectiveButton.h"
#include "game/ui/UIManager.h"

namespace vorlane {

namespace {

// Controls what the player sees and can press during play. EnableGUI is the main switch: it sets
// the panel's alpha, its input, the sticks and the objective messages together, and refuses to
// raise them during the intro or after death. One melee button serves several roles through
// SetMeleeAction, and the reloading flag, shared with the reload ring, keeps it disabled while
// that action changes. Health changes animate two bars and a background. The death window uses a
// request counter so that a delayed respawn button from an earlier death is ignored.
void PlayUI(UISoundType t) {
  if (AudioManager* a = Manager::audioManager()) a->PlayUISound(t);
}

engine::WidgetGroup* GroupOf(const engine::Ref<engine::GameObject>& go) {
  return go ? go->GetComponent<engine::WidgetGroup>() : nullptr;
}

}  // namespace

void UIManager::AmmoTypeIcon::Read(engine::Fields& f) {
  f.field("gunType", gunType).field("sprite", sprite);
}

// The panel's fades, the health bars and the death window start their tweens through this one
// group, which lets EnableGUI end them together.
engine::TweenGroup& UIManager::OverlayTweens() {
  return world().System<engine::Tweens>().Group(OVERLAY_TWEEN_GROUP);
}

// ---------------------------------------------------------------------------------------------
// The overlay and the sticks

void UIManager::FadeOverlay(float to, float duration) {
  engine::WidgetGroup* g = GroupOf(overlayPanel);
  if (!g) return;
  // Without a duration the alpha is written directly and no tween is created.
  if (duration <= 0.0f) {
    g->alpha = to;
    return;
  }
  OverlayTweens().Alpha(*overlayPanel, to, duration);
}

// The order matters: the intro and death rules settle the final value first, then old tweens are
// ended, and after that the new state is applied to the panel, the messages and the sticks.
void UIManager::EnableGUI(bool enable) {
  enable = enable && !playingIntro;
  // A dead player's overlay stays down until the respawn or the next load.
  if (playerDead_) enable = false;
  if (!enable) {
    // Every running fade of the overlay's tweens stops; those waiting on their end (the
    // loading screen's hide, the death window's fade) finish at once instead of being lost.
    OverlayTweens().KillAll(true);
  }
  guiEnabled_ = enable;
  if (engine::WidgetGroup* g = GroupOf(overlayPanel)) g->interactable = enable;
  // This fade has to start after KillAll, which would otherwise end it along with the old ones.
  // Showing takes 0.75 seconds and hiding 0.05.
  FadeOverlay(enable ? 1.0f : 0.0f, enable ? 0.75f : 0.05f);
  if (engine::WidgetGroup* g = GroupOf(overlayPanel)) g->blocksRaycasts = enable;
  if (ObjectiveButton* b = objectiveButton()) b->PauseMessages(!enable);
  // The sticks need gameplayEnabled as well, so the overlay can be up without them.
  EnableSticks(enable && gameplayEnabled);
  if (!enable) {
    HideObjective();
  } else {
    Manager::CallLater(*this, [this] { CheckForQueuedObjectiveMessage(); }, 1.0f);
  }
}

void UIManager::CheckForQueuedObjectiveMessage() {
  if (ObjectiveButton* b = objectiveButton()) b->CheckForQueuedMessage();
}

// Changes just the flag and the panel's alpha. Input on the panel, the sticks and the objective
// messages keep their state, unlike with EnableGUI; HideHUD works the same way.
void UIManager::ShowHUD(float duration) {
  guiEnabled_ = true;
  FadeOverlay(1.0f, duration);
}

void UIManager::HideHUD(float duration) {
  guiEnabled_ = false;
  FadeOverlay(0.0f, duration);
}

void UIManager::EnableSticks(bool allow) {
  world().log().Infof("$N- ENABLE TouchController: {}", engine::BoolName(allow));
  // controlsEnabled keeps what was asked for, while sticksEnabled_ holds what applies once the
  // intro is taken into account. Both are set even when touchSticks is off.
  controlsEnabled = allow;
  sticksEnabled_ = allow && !playingIntro;
  if (!touchSticks) return;
  if (!sticksEnabled_) {
    if (fireStickObject) fireStickObject->SetActive(false);
    if (moveStickObject) moveStickObject->SetActive(false);
  } else {
    // The fire stick is brought up for a ranged weapon set, as decided by SwitchWeaponSet.
    if (firestickEnabled && fireStickObject) fireStickObject->SetActive(true);
    if (moveStickObject) moveStickObject->SetActive(true);
  }
  ShowTouchSticks();
}

// Changes the flags and no objects; the fire stick is activated when EnableSticks next runs.
void UIManager::SwitchWeaponSet(WeaponSet w) {
  weaponSet = w;
  firestickEnabled = w == WeaponSet::Ranged;
}

// ---------------------------------------------------------------------------------------------
// The melee button

void UIManager::SetMeleeAction(MeleeRole role, const std::string& spr, std::function<void()> cb,
                               float cd, bool startEnabled) {
  // The role is recorded even without a button, because ShowSpecialMeleeButton compares against
  // it.
  meleeRole_ = role;
  if (!meleeButton) return;
  // While the reload ring runs the button only changes face and action: the end of the
  // reload enables it.
  meleeButton->SetAction(spr, std::move(cb), cd, startEnabled && !reloading);
  if (reloading) meleeButton->Disable(false);
}

// The cooldown must be stored before EnableMelee, which reads it. EnableMelee sets the action in a
// disabled state, so the button is enabled separately, unless a reload is running.
void UIManager::InitMelee(GunType gType, float cooldown) {
  meleeCooldown = cooldown;
  SwitchWeaponSet(gType == GunType::None ? WeaponSet::Melee : WeaponSet::Ranged);
  EnableMelee();
  if (meleeButton && !reloading) meleeButton->Enable();
}

void UIManager::EnableMelee() {
  SetMeleeAction(MeleeRole::Melee, meleeSprite, [this] { OnMelee(); }, meleeCooldown, false);
}

void UIManager::EnableMeleeImmediately() {
  SetMeleeAction(MeleeRole::Melee, meleeSprite, [this] { OnMelee(); }, meleeCooldown, true);
}

void UIManager::AllowMelee(bool doEnable) {
  if (!meleeButton) return;
  if (doEnable)
    meleeButton->Enable();
  else
    meleeButton->Disable(false);
}

// Hiding leaves the current action in place, while showing always resets the button to the
// ordinary melee role.
void UIManager::EnableMeleeButton(bool doEnable) {
  if (meleeButton) meleeButton->gameObject().SetActive(doEnable);
  if (doEnable) EnableMelee();
}

void UIManager::EnableReloadMelee(bool doEnable) {
  world().log().Info("EnableReloadMelee");
  if (reloadButton) reloadButton->SetActive(doEnable);
  EnableMeleeButton(doEnable);
}

void UIManager::ActivateMelee() {
  ++meleePresses_;
  if (meleeButton) meleeButton->OnPress();
}

void UIManager::OnMelee() {
  if (PlayerMotion* m = PlayerManager::motion()) m->OnMeleeKnockback();
}

void UIManager::EnablePushBack() {
  SetMeleeAction(MeleeRole::PushBack, pushAwaySprite, [this] { OnPushBack(); }, 0.0f, true);
}

void UIManager::OnPushBack() {
  world().log().Info("$N- PUSH BACK!!!");
  if (PlayerMotion* m = PlayerManager::motion()) m->OnPushBack();
}

void UIManager::EnableSpecialMelee() {
  SetMeleeAction(MeleeRole::SpecialMelee, specialMeleeSprite, [this] { OnSpecialMelee(); }, 0.0f,
                 true);
}

void UIManager::OnSpecialMelee() {
  if (PlayerMotion* m = PlayerManager::motion()) m->OnSpecialMelee();
  // One press uses up the special role. If a stun event is still active, StunWatch sees the
  // changed role on its next pass and sets the special action again.
  EnableMelee();
}

void UIManager::ShowSpecialMeleeButton(bool show) {
  specialMeleeShown_ = show;
  // Only a change of role sets the action: setting it every frame would restart its fades.
  if (show) {
    if (meleeRole_ != MeleeRole::SpecialMelee) EnableSpecialMelee();
  } else if (meleeRole_ != MeleeRole::Melee) {
    // Any role other than Melee ends here, so a push-back action is also replaced when no special
    // melee is on offer.
    EnableMeleeImmediately();
  }
}

void UIManager::ShowStunEvent() {
  if (world().System<ManagerState>().showTraces) world().log().Info("$N- SHOW STUN EVENT!! ");
  // checkingTargets marks a running watch, so repeated calls during one stun don't start a second
  // routine.
  if (checkingTargets) return;
  checkingTargets = true;
  StartRoutine(StunWatch(), "StunWatch");
}

// Looks for an activated stun event on every frame and keeps the special button up while there is
// one. The first pass without any restores ordinary melee, clears checkingTargets and ends the
// routine, after which ShowStunEvent can start a new watch.
engine::Routine UIManager::StunWatch() {
  for (;;) {
    bool doShow = false;
    if (FXManager* fx = Manager::fx())
      for (StunEvent* e : fx->stunEvents())
        if (e && e->activated()) {
          doShow = true;
          break;
        }
    ShowSpecialMeleeButton(doShow);
    checkingTargets = doShow;
    if (!doShow) co_return;
    co_await engine::NextFrame{};
  }
}

// ---------------------------------------------------------------------------------------------
// The reload ring

engine::Sprite* UIManager::ReloadRing() {
  // The search by tag is repeated on later calls until a ring has been found, since the result is
  // cached just on success.
  if (!reloadProgressSprite)
    if (engine::GameObject* go = world().FindWithTag("ReloadProgress"))
      reloadProgressSprite = go->GetComponent<engine::Sprite>();
  return reloadProgressSprite.Get();
}

void UIManager::OnReload(float reloadTime) {
  PlayUI(UISoundType::HUDInteract);
  AllowMelee(false);
  engine::Sprite* ring = ReloadRing();
  reloading = true;
  // Progress is measured from this moment on the realtime clock, not by adding up frame times.
  const float start = world().time().realtimeSinceStartup();
  if (ring) {
    ring->gameObject().SetActive(true);
    ring->SetEnabled(true);
    ring->color = engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
    world().System<engine::Tweens>().toolkit().Alpha(ring->gameObject(), 0.5f, 0.3f);
  }
  // An earlier ring routine has to stop first, as its end would clear the shared reloading flag
  // too soon. With a 2 second reload restarted after 1.5 seconds, the old routine would end the
  // new one half a second in.
  StopRoutine("ReloadRing");
  StartRoutine(RunReloadRing(start, reloadTime), "ReloadRing");
}

engine::Routine UIManager::RunReloadRing(float start, float reloadTime) {
  while (reloading) {
    const float now = world().time().realtimeSinceStartup();
    // A reload time of zero or less gives a ratio of 2, which is above 1 and so ends the loop on
    // this pass.
    const float r = reloadTime > 0.0f ? (now - start) / reloadTime : 2.0f;
    if (engine::Sprite* ring = ReloadRing()) {
      ring->SetFillAmount(r);
      // The ring makes one full turn over the reload: the yaw is 180 at the start, 90 at a quarter
      // and -180 at the end. The clamp stops it turning further on the last pass.
      const float yaw = 180.0f + (-360.0f) * std::clamp(r, 0.0f, 1.0f);
      ring->transform().SetLocalRotation(engine::Euler(90.0f, yaw, 0.0f));
    }
    if (r > 1.0f) reloading = false;
    co_await engine::NextFrame{};
  }
  if (engine::Sprite* ring = ReloadRing()) {
    auto t = world().System<engine::Tweens>().toolkit().Alpha(ring->gameObject(), 0.0f, 0.3f);
    if (t) {
      // The method to call after the fade is given by name, so the string has to change along with
      // DisableReloadProgressSprite. The return keeps the direct call below for the case without a
      // ring or a tween.
      t->OnComplete(&gameObject(), "DisableReloadProgressSprite");
      co_return;
    }
  }
  DisableReloadProgressSprite();
}

void UIManager::CancelReload() {
  // Clearing the flag is what ends RunReloadRing, on its next pass; the ring and the button are
  // switched here without waiting for it.
  reloading = false;
  if (engine::Sprite* ring = ReloadRing()) ring->SetEnabled(false);
  if (meleeButton) meleeButton->Enable();
}

void UIManager::DisableReloadProgressSprite() {
  if (engine::Sprite* ring = ReloadRing()) ring->SetEnabled(false);
  // A new reload may have begun during the 0.3 second fade, and then the button has to stay
  // disabled.
  if (meleeButton && !reloading) meleeButton->Enable();
}

// ---------------------------------------------------------------------------------------------
// Health

void UIManager::OnDamage(float amt, float total, bool isPlayer) {
  // The amount is treated as the health that remains, not the damage dealt: 30 of 120 gives 0.25.
  // A total of zero counts as empty.
  const float ratio = total != 0.0f ? amt / total : 0.0f;
  if (isPlayer) {
    SetHealth(ratio);
  } else if (Settings::showEnemyHealth()) {
    enemyHealth = ratio;
    if (enemyHUD) enemyHUD->SetRatio(std::clamp(ratio, 0.0f, 1.0f));
  }
}

void UIManager::SetHealth(float newValue) {
  // The previous tween may be driving either bar and would keep writing its old target over the
  // new values.
  if (healthTween_) {
    healthTween_->Kill();
    healthTween_.reset();
  }
  engine::TweenGroup& tweens = OverlayTweens();
  if (healthbar && healthPreviewBar) {
    // The bar that jumps shows the new value and the other one catches up. On a drop from 0.8 to
    // 0.5 the health bar goes to 0.5 at once and the preview drains after it; on a gain the
    // preview jumps ahead and the health bar fills up to it.
    if (healthbar->fillAmount() > newValue) {
      healthbar->SetFillAmount(newValue);
      healthPreviewBar->color = decreaseColor;
      healthTween_ = tweens.Fill(*healthPreviewBar, newValue, healthTransition);
    } else {
      healthPreviewBar->SetFillAmount(newValue);
      healthPreviewBar->color = increaseColor;
      healthTween_ = tweens.Fill(*healthbar, newValue, healthTransition);
    }
    healthPreviewBar->SetEnabled(true);
  } else if (healthbar) {
    healthbar->SetFillAmount(newValue);
  }
  const HealthQuadrant newQ = GetQuadrant(newValue);
  // The background fade runs when the value crosses into another quarter, not on every change.
  if (newQ != healthQuadrant) {
    StopRoutine("QuadrantChange");
    StartRoutine(QuadrantChange(newQ), "QuadrantChange");
  }
}

// Fades the background out, swaps its fill while it is invisible and fades it back in, with
// healthTransition seconds for each half. healthQuadrant changes at the swap, so until then
// SetHealth still compares with the old quadrant.
engine::Routine UIManager::QuadrantChange(HealthQuadrant newQ) {
  float t = 0.0f;
  while (t < 1.0f) {
    t += healthTransition > 0.0f ? world().time().deltaTime() / healthTransition : 1.0f;
    ChangeAlpha(healthBGBar.Get(), 1.0f - std::min(t, 1.0f));
    co_await engine::NextFrame{};
  }
  if (healthBGBar) healthBGBar->SetFillAmount(GetQuadrantFill(newQ));
  healthQuadrant = newQ;
  co_await engine::NextFrame{};
  t = 0.0f;
  while (t < 1.0f) {
    t += healthTransition > 0.0f ? world().time().deltaTime() / healthTransition : 1.0f;
    ChangeAlpha(healthBGBar.Get(), std::min(t, 1.0f));
    co_await engine::NextFrame{};
  }
}

void UIManager::OnHealthUpdate(float amt, float total) {
  SetHealth(total != 0.0f ? amt / total : 0.0f);
}

void UIManager::OnEnemyHealthUpdate(float healthRatio) {
  if (Settings::showEnemyHealth() && enemyHUD) enemyHUD->SetRatio(healthRatio);
}

void UIManager::OnDeath(engine::GameObject& go) {
  if (go.CompareTag("Player")) {
    SetHealth(0.0f);
  } else if (Settings::showEnemyHealth() && enemyHUD) {
    enemyHUD->ShowDead();
  }
}

// The limits belong to the lower quarter: exactly 0.75 is Third, 0.5 is Second and 0.25 is First.
UIManager::HealthQuadrant UIManager::GetQuadrant(float amt) {
  if (amt > 0.75f) return HealthQuadrant::Fourth;
  if (amt > 0.5f) return HealthQuadrant::Third;
  if (amt > 0.25f) return HealthQuadrant::Second;
  return HealthQuadrant::First;
}

float UIManager::GetQuadrantFill(HealthQuadrant q) {
  // Works on the enum's numeric values, where 2 gives 0.75, so reordering the enumerators would
  // change the fills.
  return 0.25f * static_cast<float>(static_cast<int>(q) + 1);
}

// Accepts null, which QuadrantChange relies on when there is no background bar.
void UIManager::ChangeAlpha(engine::Image* sprite, float a) {
  if (sprite) sprite->SetAlpha(a);
}

// ---------------------------------------------------------------------------------------------
// Ammunition

void UIManager::UpdateGunType(GunType type) {
  const auto it = std::find_if(ammoTypeIcons.begin(), ammoTypeIcons.end(),
                               [type](const AmmoTypeIcon& i) { return i.gunType == type; });
  // A gun type without an entry leaves the previous icon in place, but the enemy panel is still
  // told of the change.
  if (it != ammoTypeIcons.end() && ammoIcon) ammoIcon->SetSpriteName(it->sprite);
  if (!disableFloatingHud && enemyHUD) enemyHUD->SetGunType(type);
}

void UIManager::UpdateAmmo(const std::string& numBullets, const std::string& extraBullets) {
  if (ammoLabel) ammoLabel->SetText(numBullets);
  if (totalAmmoLabel) totalAmmoLabel->SetText(extraBullets);
}

// ---------------------------------------------------------------------------------------------
// The death window

void UIManager::OnDeath() {
  playerDead_ = true;
  EnableSticks(false);
  FadeOverlay(0.0f, 1.0f);
}

void UIManager::ShowDeathMessage() {
  world().log().Info("SHOW DEATH");
  engine::WidgetGroup* g = GroupOf(deathWindow);
  if (!deathWindow) return;
  // The alpha is cleared before activation so that the window does not appear at full strength
  // before its fade starts.
  if (g) g->alpha = 0.0f;
  deathWindow->SetActive(true);
  // Every showing gets its own number, which the delayed callbacks carry with them for
  // ShowRespawnButton to compare.
  const int request = ++deathRequest_;
  auto afterFade = [this, request] {
    // The respawn button follows the fade on its own clock, so that nothing that stops the
    // fade (a pause) can keep it away.
    Manager::CallLater(*this, [this, request] { ShowRespawnButton(request); }, 4.0f);
  };
  // With the fade, the button follows after 2 plus 4 seconds. Without a widget group there is
  // nothing to fade, and the 4 seconds start at once.
  auto t = g ? OverlayTweens().Alpha(*deathWindow, 1.0f, 2.0f) : nullptr;
  if (t)
    t->OnComplete(std::move(afterFade));
  else
    afterFade();
  PlayUI(UISoundType::OnDeath);
}

void UIManager::ShowRespawnButton(int request) {
  // Rejects a timer from an earlier death. If that death had number 1, the respawn raises the
  // counter to 2 and the next death to 3, so the old timer's 1 no longer matches.
  if (request != deathRequest_ || !deathWindow || !deathWindow->activeSelf()) return;
  if (!respawnButton) return;
  respawnButton->SetActive(true);
  if (auto* b = respawnButton->GetComponent<engine::Button>()) b->SetInteractable(true);
}

void UIManager::RespawnPlayer() {
  world().log().Info("RESPAWN");
  // Raising the counter here cancels a pending respawn button, which could otherwise turn up after
  // the player is back.
  ++deathRequest_;
  if (respawnButton) {
    if (auto* b = respawnButton->GetComponent<engine::Button>()) b->SetInteractable(false);
    respawnButton->SetActive(false);
  }
  if (engine::WidgetGroup* g = GroupOf(deathWindow)) g->alpha = 0.0f;
  if (deathWindow) deathWindow->SetActive(false);
  // Cleared before the respawn call, so that from then on EnableGUI no longer refuses to bring the
  // overlay back because of the death.
  playerDead_ = false;
  PlayUI(UISoundType::OnSpawn);
  PlayerManager::Respawn();
}

}  // namespace vorlane
