/*
 * Runs an action on a press, then keeps the button dimmed while its outline refills. SetAction
 * installs the callback and the cooldown; OnPress calls the callback and goes through Reset, which
 * starts the ShowCooldown routine, and that routine ends in TryEnable. EnableActionObjects is the
 * one place that changes enabled_ and hidden_, together with the highlight, input flag, scale and
 * alpha. ReloadButton is separate and simply passes clicks to the gun manager.
 */
#include "game/ui/CooldownButton.h"

#include <cmath>
#include <limits>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/WidgetGroup.h"
#include "engine/ui/tween/Tweens.h"
#include "game/combat/GunManager.h"
#include "game/player/PlayerManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(CooldownButton)
VORLANE_REGISTER_COMPONENT(ReloadButton)

void CooldownButton::Read(engine::Fields& f) {
  f.ref("actionIcon", actionIcon)
      .ref("buttonOutline", buttonOutline)
      .ref("buttonHighlight", buttonHighlight)
      .field("disabledAlpha", disabledAlpha)
      .field("disabledScale", disabledScale)
      .field("tweenDuration", tweenDuration);
}

// The group is fetched first because EnableActionObjects works on it. The button starts hidden and
// not pressable until SetAction or an enable call shows it.
void CooldownButton::Awake() {
  group_ = GetComponent<engine::WidgetGroup>();
  if (buttonHighlight) buttonHighlight->gameObject().SetActive(false);
  if (buttonOutline) buttonOutline->SetFillAmount(1.0f);
  EnableActionObjects(false, true, false);
}

void CooldownButton::SetAction(const std::string& spr, Action callback, float cd,
                               bool startEnabled) {
  // The listener is added once and looks up callback_ at each press, so a later SetAction only
  // replaces the callback and one press never runs two actions.
  if (!listening_) {
    button_ = GetComponent<engine::Button>();
    if (button_) button_->AddListener([this] { OnPress(); });
    listening_ = true;
  }
  SetCooldown(cd);
  callback_ = std::move(callback);
  actionSprite_ = spr;
  if (actionIcon) actionIcon->SetSpriteName(spr);
  // A stopped ShowCooldown can no longer clear inCooldown, which is why the branch below does it
  // by hand.
  StopAllRoutines();
  deactivated_ = false;
  if (startEnabled) {
    inCooldown = false;
    if (buttonOutline) buttonOutline->SetFillAmount(1.0f);
    EnableActionObjects(true, false, true);
  } else {
    Reset();
  }
}

void CooldownButton::SetCooldown(float value) {
  cooldownIncrement_ =
      std::abs(value) > std::numeric_limits<float>::min() ? 1.0f / value : 0.0f;
}

// The callback runs while the button still counts as ready; Reset comes last and so overrides any
// enabling the callback did.
void CooldownButton::OnPress() {
  if (!enabled_) return;
  if (callback_) callback_();
  Reset();
}

void CooldownButton::Reset() {
  EnableActionObjects(false, false, true);
  // On an inactive object no refill starts, so no routine brings the button back by itself.
  if (gameObject().activeInHierarchy()) Cooldown();
}

void CooldownButton::Cooldown() {
  StartRoutine(ShowCooldown(), "ShowCooldown");
}

// Lifts the block set by Disable. During a cooldown TryEnable refuses, but ShowCooldown tries
// again when it ends, so the request is not lost.
void CooldownButton::Enable() {
  deactivated_ = false;
  TryEnable();
}

void CooldownButton::TryEnable() {
  if (deactivated_ || enabled_ || inCooldown) return;
  EnableActionObjects(true, false, true);
}

// Unlike TryDisable, this also sets deactivated_, which makes TryEnable refuse, even at the end of
// a cooldown, until Enable or SetAction clears it.
void CooldownButton::Disable(bool hide) {
  deactivated_ = true;
  if (enabled_) EnableActionObjects(false, hide, false);
}

void CooldownButton::TryDisable(bool hide) {
  if (enabled_) EnableActionObjects(false, hide, false);
}

void CooldownButton::EnableActionObjects(bool doEnable, bool doHide, bool doScale) {
  hidden_ = doHide;
  if (buttonHighlight) buttonHighlight->gameObject().SetActive(doEnable);
  enabled_ = doEnable;
  if (group_) group_->interactable = doEnable;
  // With the default tweenDuration of 0.2, enabling takes 0.2 s, dimming 0.1 s, and hiding is
  // instant.
  const float duration = doEnable ? tweenDuration : (doHide ? 0.0f : tweenDuration * 0.5f);
  engine::TweenGroup& tweens = world().System<engine::Tweens>().Group(TWEEN_GROUP);
  if (doScale) {
    const float s = doEnable ? 1.0f : disabledScale;
    if (duration > 0.0f)
      tweens.Scale(transform(), engine::Vec3(s), duration);
    else
      transform().SetLocalScale(engine::Vec3(s));
  }
  const float alpha = doEnable ? 1.0f : (doHide ? 0.0f : disabledAlpha);
  if (duration > 0.0f) {
    tweens.Alpha(gameObject(), alpha, duration);
  } else if (group_) {
    // A running alpha tween would overwrite the value set directly on the next line.
    tweens.KillTweensOf(gameObject());
    group_->alpha = alpha;
  }
}

engine::Routine CooldownButton::ShowCooldown() {
  inCooldown = true;
  co_await engine::WaitForSeconds{0.05f};
  float fill = 0.0f;
  if (buttonOutline) buttonOutline->SetFillAmount(0.0f);
  for (;;) {
    if (hidden_) {
      // Hidden meanwhile: the cooldown ends here so that a later enable is not refused.
      inCooldown = false;
      TryEnable();
      co_return;
    }
    fill += world().time().deltaTime() * cooldownIncrement_;
    if (buttonOutline) buttonOutline->SetFillAmount(fill);
    if (fill >= 1.0f) break;
    co_await engine::NextFrame{};
  }
  inCooldown = false;
  TryEnable();
}

void ReloadButton::Start() {
  if (auto* b = GetComponent<engine::Button>()) {
    b->RemoveAllListeners();
    b->AddListener([this] { OnClick(); });
  }
}

void ReloadButton::OnClick() {
  world().log().Info("$N RELOAD");
  ++clicks_;
  if (GunManager* gun = PlayerManager::gunManager()) gun->OnReload();
}

}  // namespace vorlane
