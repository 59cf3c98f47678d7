/*
 * Plays the next clip of a list at each activation and wraps round at the end, with no off state
 * to return to. `animationIndex` is the whole state: -1 means not yet used, and other values index
 * animationNames. OnActivate advances it, then PlayAnimation deals with sound and FinishAnimation
 * plays the clip, whose end reports completion.
 */
#include "game/world/ButtonAnimationCycle.h"

#include <charconv>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/ClipPlayer.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"
#include "game/fx/SpecializedAudioSource.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ButtonAnimationCycle)

void ButtonAnimationCycle::Read(engine::Fields& f) {
  ButtonReceiver::Read(f);
  f.ref("anim", anim)
      .field("animationNames", animationNames)
      .field("onSound", onSound)
      .ref("loopingSoundSource", loopingSoundSource)
      .ref("activationObject", activationObject)
      .ref("deactivationObject", deactivationObject)
      .field("volume", volume);
}

void ButtonAnimationCycle::Awake() {
  ButtonReceiver::Awake();
  if (!anim) anim.Reset(GetComponent<engine::Animation>());
}

void ButtonAnimationCycle::Init(const std::string& objState) {
  state_ = objState;
  int index = -1;
  const char* end = objState.data() + objState.size();
  const auto [ptr, ec] = std::from_chars(objState.data(), end, index);
  const int clips = static_cast<int>(animationNames.size());
  // The whole text must be a number from -1 to the last index. With three clips "2" is kept, while
  // "3", "2x" and an empty text fall back to -1.
  if (ec != std::errc() || ptr != end || index < -1 || index >= clips) {
    engine::Log::Current().Warningf(
        "[Warning] {}: the state \"{}\" is no clip index; it starts as never used",
        gameObject().name(), objState);
    index = -1;
  }
  animationIndex = index;
  engine::Log::Current().Infof("INIT ANIMATION! - index {}", animationIndex);
  if (animationIndex >= 0) {
    engine::Animation* a = anim.Get();
    const std::string& clip = animationNames[static_cast<size_t>(animationIndex)];
    if (a && a->Play(clip))
      if (engine::AnimationState* s = a->State(clip)) {
        // Shows the clip's end pose, where the cycle stood once that clip had finished.
        s->SetNormalizedTime(1.0f);
        a->Sample();
      }
    if (SpecializedAudioSource* src = loopingSoundSource.Get()) src->Play();
    // Only a cycle that has run completes and uses its secondary object, and only once every
    // object of the area has its state.
    completeAfterLoad_ = true;
  }
  UpdateActivationObjects();
}

void ButtonAnimationCycle::OnActivate(InteractiveSwitch* btn) {
  ButtonReceiver::OnActivate(btn);
  const int clips = static_cast<int>(animationNames.size());
  // With three clips, -1 goes to 0 and 2 goes back to 0. An empty list stays at -1, which avoids a
  // modulo by zero.
  animationIndex = clips > 0 ? (animationIndex + 1) % clips : -1;
  PlayAnimation();
  UpdateActivationObjects();
  if (statusUpdateCallback) statusUpdateCallback();
}

void ButtonAnimationCycle::UpdateActivationObjects() {
  if (engine::GameObject* g = activationObject.Get()) g->SetActive(animationIndex >= 0);
  if (engine::GameObject* g = deactivationObject.Get()) g->SetActive(animationIndex < 0);
}

void ButtonAnimationCycle::PlayAnimation() {
  // Index 0 is the first use and also each return to the start, so the sound plays at both.
  if (animationIndex == 0 && !onSound.empty())
    if (AudioManager* a = Manager::audioManager())
      a->Play(engine::AudioClip::Find(onSound), transform().position(), volume);
  if (!anim) return;
  if (animationIndex >= 0)
    if (SpecializedAudioSource* src = loopingSoundSource.Get()) {
      engine::AudioSource* source = src->audioSource();
      // A sound that is still running is left alone rather than restarted by the next activation.
      if (!source || !source->isPlaying()) src->Play();
    }
  FinishAnimation();
}

void ButtonAnimationCycle::FinishAnimation() {
  // Without clips there is nothing to wait for, so the activation completes at once.
  if (animationIndex < 0) {
    OnActivationComplete();
    return;
  }
  const std::string& clip = animationNames[static_cast<size_t>(animationIndex)];
  engine::Log::Current().Infof("PLAY ANIMATION INDEX: {} name: {}", animationIndex, clip);
  engine::Ref<ButtonAnimationCycle> self(this);
  engine::Animation* a = anim.Get();
  // A clip that cannot be started completes straight away, which keeps the switch from waiting on
  // it.
  if (!a || !engine::ClipPlayer::Play(*a, clip, engine::ClipDirection::Forward,
                                      [self](const std::string&) {
                                        if (self) self->OnActivationComplete();
                                      }))
    OnActivationComplete();
}

}  // namespace vorlane
