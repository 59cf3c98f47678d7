#include "game/ui/CooldownButton.h"

#include "engine/data/ComponentRegistry.h"
#include <cmath>
#include <limits>

#include "engine/data/Fields.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"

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

void CooldownButton::Awake() {}

void CooldownButton::SetAction(const std::string& spr, Action callback, float cd,
                               bool startEnabled) {
  SetCooldown(cd);
  callback_ = std::move(callback);
  actionSprite_ = spr;
  deactivated_ = false;
  enabled_ = startEnabled;
}

void CooldownButton::SetCooldown(float value) {
  cooldownIncrement_ = std::abs(value) > std::numeric_limits<float>::min() ? 1.0f / value : 0.0f;
}

void CooldownButton::OnPress() {
  if (!enabled_) return;
  if (callback_) callback_();
  Reset();
}

void CooldownButton::Reset() { enabled_ = false; }
void CooldownButton::Cooldown() {}
void CooldownButton::Enable() {
  deactivated_ = false;
  TryEnable();
}
void CooldownButton::TryEnable() {
  if (!deactivated_ && !inCooldown) enabled_ = true;
}
void CooldownButton::Disable(bool hide) {
  deactivated_ = true;
  TryDisable(hide);
}
void CooldownButton::TryDisable(bool hide) {
  if (enabled_) EnableActionObjects(false, hide, false);
}
void CooldownButton::EnableActionObjects(bool doEnable, bool doHide, bool /*doScale*/) {
  hidden_ = doHide;
  enabled_ = doEnable;
}

engine::Routine CooldownButton::ShowCooldown() { co_return; }

void ReloadButton::Start() {}

void ReloadButton::OnClick() {
  world().log().Info("$N RELOAD");
  ++clicks_;
}

}  // namespace vorlane
