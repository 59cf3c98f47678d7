/*
 * Takes a healing box from a use to its refill. OnInteract shows the full-health text or, after
 * the base use, asks for a confirmation; a yes plays the opening clip, and the end of that clip
 * heals. From there the box is either shut off as empty or waits for CloseContainer, which brings
 * the icon back after a further delay. The callbacks hold a Ref to the box and test it, so a box
 * destroyed in the meantime is left alone.
 */
#include "game/world/FirstAidContainer.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/combat/Health.h"
#include "game/core/Manager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(FirstAidContainer)

void FirstAidContainer::Read(engine::Fields& f) {
  InteractiveObject::Read(f);
  f.field("restoreAmount", restoreAmount)
      .field("staysFull", staysFull)
      .field("refillTime", refillTime)
      .field("healConfirmationMessage", healConfirmationMessage)
      .field("fullHealthMessage", fullHealthMessage)
      .ref("thisAnimation", thisAnimation)
      .field("clipName", clipName)
      .field("openSound", openSound)
      .field("closeSound", closeSound);
}

void FirstAidContainer::Create() {
  action = PlayerAction::RestoreHealth;
  InteractiveObject::Create();
}

std::string FirstAidContainer::state() const {
  return ComposeState(empty_ ? emptyState : fullState);
}

void FirstAidContainer::Init(const std::string& stateStr) {
  InteractiveObject::Init(stateStr);
  // Just the exact "0" means empty; a different string leaves the box full.
  empty_ = state_ == emptyState;
  if (empty_) {
    // Shows open: the clip at its end pose.
    if (engine::Animation* a = thisAnimation.Get())
      if (a->Play(clipName))
        if (engine::AnimationState* s = a->State(clipName)) {
          // Play alone would start the clip from its beginning. Moving to normalized time 1 and
          // sampling puts the open pose on the box at once.
          s->SetNormalizedTime(1.0f);
          a->Sample();
        }
    InteractiveObject::Disable();
    return;
  }
  // A list that is already filled is kept, so a second restore does not convert the text again.
  if (fullHealthMessageArray_.empty())
    fullHealthMessageArray_ = {FormatMessage(fullHealthMessage, false)};
  healConfirmationMessage = FormatMessage(healConfirmationMessage, false);
}

void FirstAidContainer::OnAreaLoadedComplete() {
  InteractiveObject::OnAreaLoadedComplete();
  // The completion makes every object usable: a used-up box stays shut off.
  if (empty_) InteractiveObject::Disable();
}

void FirstAidContainer::OnInteract() {
  UIManager* u = Manager::ui();
  Health* h = PlayerManager::playerHealth();
  engine::Ref<FirstAidContainer> self(this);
  // Tested before the base use, so a player at full health gets the message without the use being
  // carried out.
  if (h && h->atFullHealth()) {
    if (u)
      u->ShowFocusWindow(fullHealthMessageArray_, MessageButtonState::Close,
                         [self] {
                           if (self) self->MessageCallback();
                         },
                         focus);
    return;
  }
  InteractiveObject::OnInteract();
  // The dark refusal and the lock have shown their own windows.
  if ((displayDarkMessage && PlayerManager::inDarkArea()) || locked) return;
  if (!enableAction() || !u) return;
  u->ShowConfirmationWindow(
      healConfirmationMessage,
      [self] {
        if (self) self->OnHealConfirmation();
      },
      [self] {
        if (self) self->UnhideAction();
      });
}

void FirstAidContainer::OnHealConfirmation() {
  engine::Ref<FirstAidContainer> self(this);
  PlayAnimation([self](const std::string& clip) {
    if (self) self->OnAnimationComplete(clip);
  });
  PlaySound(openSound);
}

void FirstAidContainer::UnhideAction() {
  UnhideActionButton(false);
}

void FirstAidContainer::MessageCallback() {
  UnhideActionButton(true);
}

void FirstAidContainer::OnAnimationComplete(const std::string& activeAnim) {
  // Set before the box is shut off, so state() already gives "0" for a used-up box.
  empty_ = !staysFull;
  if (PlayerData* pd = PlayerManager::playerData()) pd->RestoreHealth(restoreAmount);
  if (!staysFull) {
    Disable(activeAnim);
    return;
  }
  engine::Ref<FirstAidContainer> self(this);
  Manager::CallLater(*this, [self] {
    if (self) self->CloseContainer();
  }, refillTime);
}

void FirstAidContainer::CloseContainer() {
  if (engine::Animation* a = thisAnimation.Get())
    engine::ClipPlayer::Play(*a, clipName, engine::ClipDirection::Reverse);
  PlaySound(closeSound);
  // A box without a clip refills all the same.
  engine::Ref<FirstAidContainer> self(this);
  // Timed from the start of the closing clip, not its end. With a refill of 30 s, the box closes
  // 30 s after the heal and the icon returns at 32 s.
  Manager::CallLater(*this, [self] {
    if (self) self->UnhideAction();
  }, unhideDelay);
}

void FirstAidContainer::PlayAnimation(engine::ClipPlayer::Finished callback) {
  engine::Animation* a = thisAnimation.Get();
  // Without a clip (or with a missing one) the box still heals.
  if (!a || !engine::ClipPlayer::Play(*a, clipName, engine::ClipDirection::Forward, callback)) {
    if (callback) callback(clipName);
  }
}

void FirstAidContainer::PlaySound(const std::string& clip) {
  if (!clip.empty()) InteractiveObject::PlaySound(clip);
}

}  // namespace vorlane
