/*
 * Runs one on-screen button that switches between an offered object's action, a melee knock-back
 * and a special move. EnableAction records the offer in a file-wide reference and fades the parts
 * in; DisableAction clears it and fades them out, and the end of that fade decides whether melee
 * mode returns. Two routines fill the gaps: EnableMelee arms melee after a short wait, and
 * ShowCooldown refills the outline after a knock-back. OnPress picks its target from the mode
 * flags. The flags change at once while the alpha follows by tween, so the fade callbacks and the
 * delayed routine check the state again before acting.
 */
#include "game/ui/ActionButton.h"

#include <limits>

#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/EnumNames.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/WidgetCollider.h"
#include "engine/ui/tween/Tween.h"
#include "engine/ui/tween/TweenGroup.h"
#include "engine/ui/tween/Tweens.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "game/ui/UIManager.h"
#include "game/world/InteractiveButton.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ActionButton)

namespace {
engine::Ref<ActionButton> s_instance;
engine::Ref<InteractiveButton> s_activeInteraction;
// Outline fill per second. ShowCooldown reads it on every pass, so a change also affects a
// cooldown already running.
float s_cooldownIncrement = 1.0f;

engine::Log& Log() { return engine::Log::Current(); }
}  // namespace

ActionButton* ActionButton::instance() { return s_instance.Get(); }
InteractiveButton* ActionButton::iButton() { return s_activeInteraction.Get(); }

// Stores the wait as a rate: 2 seconds gives 0.5 per second, so a frame of 0.1 s adds 0.05 to the
// fill.
void ActionButton::SetCooldown(float seconds) {
  // No cooldown at all completes in the first frame.
  s_cooldownIncrement = seconds > 0.0f ? 1.0f / seconds : std::numeric_limits<float>::max();
}

void ActionButton::StartMeleeCooldown() {
  if (ActionButton* b = instance()) b->StartRoutine(b->ShowCooldown(), "ShowCooldown");
}

// The data keys are separate from the member names: _disabledAlpha is read under "disabledAlpha",
// so a member can be renamed without touching the key.
void ActionButton::Read(engine::Fields& f) {
  f.ref("actionIcon", actionIcon)
      .ref("buttonOutline", buttonOutline)
      .ref("buttonHighlight", buttonHighlight)
      .ref("meleeHighlight", meleeHighlight)
      .ref("cooldownSprite", cooldownSprite)
      .field("speakIcon", speakIcon)
      .field("interactIcon", interactIcon)
      .field("inspectIcon", inspectIcon)
      .field("meleeIcon", meleeIcon)
      .field("specialMeleeIcon", specialMeleeIcon)
      .field("lootIcon", lootIcon)
      .field("openIcon", openIcon)
      .field("enterIcon", enterIcon)
      .field("kickIcon", kickIcon)
      .field("actionButtonTweenDuration", _actionButtonTweenDuration)
      .field("disabledAlpha", _disabledAlpha)
      .field("meleeCooldown", meleeCooldown);
}

// The order matters: the offer is cleared before EnableMeleeAttack, which starts melee only when
// nothing is offered, and the tween group is filled before the loop that dims its parts.
void ActionButton::Awake() {
  s_instance.Reset(this);
  s_activeInteraction.Reset();
  SetCooldown(meleeCooldown);
  btnCollider.Reset(GetComponent<engine::WidgetCollider>());
  ShowPart(cooldownSprite, false);
  // Slots 0 and 1 stay the outline and the icon; slot 2 is the highlight of the current mode and
  // is swapped or emptied later. Here it holds the melee highlight just long enough to be dimmed,
  // since EnableMeleeAttack below empties it.
  _actionTweenGroup = {buttonOutline ? engine::Ref<engine::GameObject>(&buttonOutline->gameObject())
                                     : engine::Ref<engine::GameObject>{},
                       actionIcon ? engine::Ref<engine::GameObject>(&actionIcon->gameObject())
                                  : engine::Ref<engine::GameObject>{},
                       meleeHighlight ? engine::Ref<engine::GameObject>(&meleeHighlight->gameObject())
                                      : engine::Ref<engine::GameObject>{}};
  ShowPart(buttonHighlight, false);
  ShowPart(meleeHighlight, false);
  if (engine::Sprite* o = buttonOutline.Get()) o->SetFillAmount(1.0f);
  // Nothing offered yet: the parts start dimmed and the button takes no presses.
  _enabled = false;
  if (engine::WidgetCollider* c = btnCollider.Get()) c->SetEnabled(false);
  for (const auto& part : _actionTweenGroup)
    if (part)
      if (auto* w = part->GetComponent<engine::Widget>()) w->SetAlpha(_disabledAlpha);
  EnableMeleeAttack();
}

void ActionButton::OnDestroy() {
  // The test keeps a button that has since registered itself in Awake from being unregistered by
  // the old one's destruction.
  if (s_instance.Get() == this) s_instance.Reset();
}

void ActionButton::ShowPart(const engine::Ref<engine::Sprite>& part, bool show) {
  if (engine::Sprite* s = part.Get()) s->gameObject().SetActive(show);
}

void ActionButton::SetIcon(const std::string& sprite) {
  if (engine::Sprite* icon = actionIcon.Get()) {
    icon->SetSpriteName(sprite);
    icon->MakePixelPerfect();
  }
}

const std::string& ActionButton::iconName() const {
  // Static, so the reference handed out when there is no icon stays valid after the call.
  static const std::string none;
  const engine::Sprite* icon = actionIcon.Get();
  return icon ? icon->spriteName() : none;
}

// Offering the current object again passes the distance test and refreshes the button. A current
// object that is no longer activated gives way at any distance.
void ActionButton::EnableAction(InteractiveButton* interaction) {
  Log().Infof("$N ENABLE ACTION BUTTON!!! hidden: {} new action: {}", engine::BoolName(_actionHidden),
              interaction ? engine::EnumToString(interaction->action()) : std::string("None"));
  if (_actionHidden || !interaction) return;
  // The nearer object wins; at the same distance the newer one replaces it.
  if (InteractiveButton* current = iButton();
      current && current != interaction && current->activated() &&
      current->playerDistance() < interaction->playerDistance())
    return;
  // A melee mode on its way must not take over the offered object's press.
  StopRoutine("EnableMelee");
  StopRoutine("ShowCooldown");
  _meleeActive = false;
  if (engine::Sprite* icon = actionIcon.Get()) icon->SetEnabled(true);
  // The cooldown stopped above may have left the outline partly filled, for example at 0.4, and
  // nothing else would complete it.
  if (engine::Sprite* o = buttonOutline.Get()) o->SetFillAmount(1.0f);
  ShowPart(buttonHighlight, true);
  // Must come before EnableActionObjects, which fades whatever the group holds at that moment.
  _actionTweenGroup[2] = buttonHighlight ? engine::Ref<engine::GameObject>(&buttonHighlight->gameObject())
                                         : engine::Ref<engine::GameObject>{};
  s_activeInteraction.Reset(interaction);
  const PlayerAction action = interaction->action();
  Log().Infof("$N SETTING ACTION BUTTON INTERACTION TO: {}", engine::EnumToString(action));
  ChangeIcon(action);
  if (action == PlayerAction::SpecialMove) ShowPart(cooldownSprite, false);
  EnableActionObjects(true);
}

void ActionButton::ChangeIcon(PlayerAction action) {
  switch (action) {
    case PlayerAction::Speak: SetIcon(speakIcon); break;
    case PlayerAction::Press: SetIcon(interactIcon); break;
    case PlayerAction::Inspect:
    case PlayerAction::InspectNote: SetIcon(inspectIcon); break;
    case PlayerAction::Melee: SetIcon(meleeIcon); break;
    case PlayerAction::SpecialMove:
      SetIcon(specialMeleeIcon);
      // OnPress tests this flag first, so the next press goes to OnSpecialMelee and not to the
      // offered object's own OnPress.
      _specialMeleeEnabled = true;
      break;
    case PlayerAction::LootLow:
    case PlayerAction::LootMid: SetIcon(lootIcon); break;
    case PlayerAction::OpenDoorIn:
    case PlayerAction::OpenDoorOut: SetIcon(openIcon); break;
    case PlayerAction::Enter: SetIcon(enterIcon); break;
    case PlayerAction::KickOpenDoor: SetIcon(kickIcon); break;
    // Any other action keeps the sprite already shown and just has its size refreshed.
    default:
      if (engine::Sprite* icon = actionIcon.Get()) icon->MakePixelPerfect();
      break;
  }
}

// Sets no offer: the mode rests on the flag alone, which lasts until a press uses it up.
void ActionButton::EnableSpecialMove() {
  if (engine::Sprite* icon = actionIcon.Get()) icon->SetEnabled(true);
  SetIcon(specialMeleeIcon);
  _specialMeleeEnabled = true;
  ShowPart(meleeHighlight, true);
  _actionTweenGroup[2] = meleeHighlight ? engine::Ref<engine::GameObject>(&meleeHighlight->gameObject())
                                        : engine::Ref<engine::GameObject>{};
  EnableActionObjects(true);
}

// The flag and the collider switch immediately, so presses start or stop counting before the fade
// has finished. With no part left in the group, neither callback runs.
void ActionButton::EnableActionObjects(bool doEnable) {
  _enabled = doEnable;
  if (engine::WidgetCollider* c = btnCollider.Get()) c->SetEnabled(doEnable);
  engine::TweenGroup& tweens = world().System<engine::Tweens>().Group(TWEEN_GROUP);
  // The callback holds a reference it can test, as the button may be gone when the tween ends.
  engine::Ref<ActionButton> self(this);
  bool first = true;
  for (const auto& part : _actionTweenGroup) {
    engine::GameObject* go = part.Get();
    if (!go) continue;
    auto tween = doEnable ? tweens.Alpha(*go, 1.0f, _actionButtonTweenDuration)
                          : tweens.Alpha(*go, _disabledAlpha, 0.1f);
    // Only the first part reports the end of the fade.
    if (first && tween) {
      tween->OnComplete([self, doEnable] {
        if (!self) return;
        if (doEnable) self->OnEnableCallback();
        else self->OnDisableCallback();
      });
    }
    // Reached only for a part that exists, because empty slots are skipped above. If the outline
    // is missing, the icon reports the end instead.
    first = false;
  }
}

void ActionButton::OnEnableCallback() { Log().Info("$N ON ENABLE!!!!!!!"); }

void ActionButton::OnDisableCallback() {
  Log().Info("$N ON DISABLE!!!!!!!");
  // A fade that a new offer overtook leaves the new offer alone.
  if (_enabled) return;
  if (engine::Sprite* icon = actionIcon.Get()) icon->SetEnabled(false);
  ShowPart(buttonHighlight, false);
  // After a knock-back _allowMelee is false, so this short fade does not bring melee back;
  // ShowCooldown does so when it ends.
  if (_allowMelee && !_actionHidden) EnableMeleeAttack();
}

// While the graphics are hidden the offer is left in place, so EnableGraphics can still pick it
// up.
void ActionButton::DisableAction() {
  if (_actionHidden) return;
  s_activeInteraction.Reset();
  if (_enabled) EnableActionObjects(false);
}

// Unlike DisableAction, this keeps the offer and fades to zero alpha with no callback, so the end
// of the fade does not start melee mode.
void ActionButton::DisableGraphics() {
  Log().Infof("$N DISABLE ACTION BUTTON GRAPHICS!!! ... enabled: {} - _actionHidden: {}",
              engine::BoolName(_enabled), engine::BoolName(_actionHidden));
  if (!_enabled || _actionHidden) return;
  _actionHidden = true;
  if (engine::WidgetCollider* c = btnCollider.Get()) c->SetEnabled(false);
  _enabled = false;
  engine::TweenGroup& tweens = world().System<engine::Tweens>().Group(TWEEN_GROUP);
  for (const auto& part : _actionTweenGroup)
    if (engine::GameObject* go = part.Get()) tweens.Alpha(*go, 0.0f, 0.2f);
}

void ActionButton::EnableGraphics(bool enableAction) {
  Log().Infof("$N ENABLE ACTION BUTTON GRAPHICS!!! ..._actionHidden: {}", engine::BoolName(_actionHidden));
  if (!_actionHidden) return;
  // Must be cleared first, since EnableAction refuses offers while it is set.
  _actionHidden = false;
  InteractiveButton* offered = iButton();
  // The offer is taken out before it is made again, so with enableAction false it is dropped and
  // not left standing.
  s_activeInteraction.Reset();
  if (enableAction && offered) EnableAction(offered);
}

// The permission is recorded even while an object is offered; OnDisableCallback then starts melee
// once that offer has faded. Emptying slot 2 keeps a highlight out of the melee fade.
void ActionButton::EnableMeleeAttack() {
  _allowMelee = true;
  _actionTweenGroup[2].Reset();
  if (!iButton() && gameObject().activeInHierarchy()) StartRoutine(EnableMelee(0.1f), "EnableMelee");
}

engine::Routine ActionButton::EnableMelee(float delay) {
  co_await engine::WaitForSeconds{delay};
  // An object may have been offered during the wait, and it takes precedence over melee.
  if (iButton()) co_return;
  _meleeActive = true;
  if (engine::Sprite* icon = actionIcon.Get()) icon->SetEnabled(true);
  SetIcon(meleeIcon);
  EnableActionObjects(true);
}

// Ends when the outline is full or an object is offered. With a rate of 1 and frames of 0.25 s the
// fill goes 0.25, 0.5, 0.75, 1.0 and the loop stops on the fourth pass. Either way the outline is
// left full and melee is allowed again.
engine::Routine ActionButton::ShowCooldown() {
  float fill = 0.0f;
  if (engine::Sprite* o = buttonOutline.Get()) o->SetFillAmount(0.0f);
  while (!iButton()) {
    fill += world().time().deltaTime() * s_cooldownIncrement;
    if (engine::Sprite* o = buttonOutline.Get()) o->SetFillAmount(std::min(fill, 1.0f));
    if (fill >= 1.0f) break;
    co_await engine::NextFrame{};
  }
  if (engine::Sprite* o = buttonOutline.Get()) o->SetFillAmount(1.0f);
  EnableMeleeAttack();
}

// Both flags drop before DisableAction, so a further press is no second knock-back and the end of
// the 0.1 s fade cannot restore melee ahead of the cooldown.
void ActionButton::OnMelee() {
  _meleeActive = false;
  _allowMelee = false;
  if (PlayerMotion* m = PlayerManager::motion()) m->OnMeleeKnockback();
  DisableAction();
  // Melee mode comes back once the cooldown has run, rather than never.
  StartMeleeCooldown();
}

void ActionButton::OnPress(bool isDown) {
  // The press acts when the finger goes down; its release only ends the touch.
  if (!isDown) return;
  // The modes are tried in a fixed order: special move, then melee, then the offered object. The
  // first two return early, so an offer does not receive the same press.
  if (_specialMeleeEnabled) {
    if (UIManager* ui = Manager::ui()) ui->OnSpecialMelee();
    _specialMeleeEnabled = false;
    ShowPart(meleeHighlight, false);
    return;
  }
  if (_meleeActive) {
    OnMelee();
    return;
  }
  if (!_enabled) return;
  if (InteractiveButton* b = iButton()) b->OnPress(true);
  // Blocks a repeated press on the same offer until EnableActionObjects(true) turns the collider
  // on again. _enabled stays set, so a later DisableAction still runs its fade.
  if (engine::WidgetCollider* c = btnCollider.Get()) c->SetEnabled(false);
  if (AudioManager* a = Manager::audioManager()) a->PlayUISound(UISoundType::HUDInteract);
}

// The table is built on the first call and shared afterwards. A method has to be listed here to be
// reached by name, and OnMelee called this way skips the mode checks in OnPress.
bool ActionButton::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  static const auto table = engine::MessageTable<ActionButton>()
                                .On("OnMelee", &ActionButton::OnMelee)
                                .On("EnableMeleeAttack", &ActionButton::EnableMeleeAttack)
                                .On("EnableSpecialMove", &ActionButton::EnableSpecialMove)
                                .On("DisableAction", &ActionButton::DisableAction)
                                .On("DisableGraphics", &ActionButton::DisableGraphics);
  return table.Dispatch(*this, name, arg);
}

}  // namespace vorlane
