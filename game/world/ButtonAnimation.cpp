/*
 * Toggles a machine between on and off by playing clips, with sounds and paired objects that
 * follow the flag. OnActivate flips `on` and enters PlayAnimation, which runs the intro first or
 * goes straight to FinishAnimation. Clips run in one of two ways: PlayClip hands a clip to
 * ClipPlayer in either direction, while the Play routine steps a clip itself and counts passes.
 * Their callbacks lead to OnActivationComplete, directly or through FinishAnimation.
 */
#include "game/world/ButtonAnimation.h"

#include "engine/anim/AnimClip.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/audio/AudioClip.h"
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

VORLANE_REGISTER_COMPONENT(ButtonAnimation)

void ButtonAnimation::Read(engine::Fields& f) {
  ButtonReceiver::Read(f);
  f.ref("anim", anim)
      .field("introAnimationName", introAnimationName)
      .field("animationName", animationName)
      .field("onSound", onSound)
      .field("offSound", offSound)
      .ref("loopingSoundSource", loopingSoundSource)
      .ref("activationObject", activationObject)
      .ref("deactivationObject", deactivationObject)
      .field("volume", volume)
      .field("animationSpeed", animationSpeed)
      .field("looping", looping)
      .field("numberOfLoopsBeforeComplete", numberOfLoopsBeforeComplete);
}

void ButtonAnimation::Awake() {
  ButtonReceiver::Awake();
  if (!anim) anim.Reset(GetComponent<engine::Animation>());
  if (engine::Animation* a = anim.Get())
    if (engine::AnimationState* s = a->State(animationName)) s->SetSpeed(animationSpeed);
}

void ButtonAnimation::Init(const std::string& objState) {
  state_ = objState;
  on = !objState.empty() && objState[0] == '1';
  engine::Log::Current().Infof("INIT ANIMATION! - {} on: {}", gameObject().name(),
                               engine::BoolName(on));
  if (on) {
    engine::Animation* a = anim.Get();
    if (a && a->Play(animationName)) {
      if (!looping)
        if (engine::AnimationState* s = a->State(animationName)) {
          // Normalised time 1 is the end of the clip; Sample applies that pose now instead of
          // leaving the clip to play through. A looping machine is left running.
          s->SetNormalizedTime(1.0f);
          a->Sample();
        }
    }
    if (looping)
      if (SpecializedAudioSource* src = loopingSoundSource.Get()) src->Play();
    // The switch's completion and the secondary object wait for the area's completion: the
    // secondary object may not have its own state yet.
    completeAfterLoad_ = true;
  }
  UpdateActivationObjects();
}

void ButtonAnimation::OnActivate(InteractiveSwitch* btn) {
  ButtonReceiver::OnActivate(btn);
  on = !on;
  PlayAnimation();
  UpdateActivationObjects();
  if (statusUpdateCallback) statusUpdateCallback();
}

void ButtonAnimation::UpdateActivationObjects() {
  if (engine::GameObject* g = activationObject.Get()) g->SetActive(on);
  if (engine::GameObject* g = deactivationObject.Get()) g->SetActive(!on);
}

void ButtonAnimation::PlaySound(const std::string& clip) {
  if (clip.empty()) return;
  if (AudioManager* a = Manager::audioManager())
    a->Play(engine::AudioClip::Find(clip), transform().position(), volume);
}

void ButtonAnimation::PlayClip(const std::string& clip, bool forward) {
  engine::Ref<ButtonAnimation> self(this);
  engine::Animation* a = anim.Get();
  if (!a ||
      !engine::ClipPlayer::Play(*a, clip,
                                forward ? engine::ClipDirection::Forward
                                        : engine::ClipDirection::Reverse,
                                [self](const std::string&) {
                                  if (self) self->OnActivationComplete();
                                })) {
    // A missing clip still completes, so the switch comes back.
    OnActivationComplete();
  }
}

void ButtonAnimation::PlayAnimation() {
  engine::Animation* a = anim.Get();
  if (!a) {
    engine::Log::Current().Warningf("[Warning] {} has no animation to play", gameObject().name());
    return;
  }
  if (on) PlaySound(onSound);
  if (introAnimationName.empty()) {
    FinishAnimation();
    return;
  }
  engine::Ref<ButtonAnimation> self(this);
  if (on) {
    // The main clip has to wait for the intro, so FinishAnimation is passed as its callback.
    StartRoutine(Play(introAnimationName, [self] {
      if (self) self->FinishAnimation();
    }));
    return;
  }
  PlaySound(offSound);
  // Turning off a looping machine with an intro stops the main clip and sound, then rewinds the
  // intro; OnActivationComplete follows when the rewind ends.
  if (looping) {
    a->Stop();
    if (SpecializedAudioSource* src = loopingSoundSource.Get()) src->Stop();
    PlayClip(introAnimationName, false);
  } else {
    // Not settled by the machine's design: the main clip goes back, as without an intro.
    PlayClip(animationName, false);
  }
}

void ButtonAnimation::FinishAnimation() {
  engine::Ref<ButtonAnimation> self(this);
  if (on && looping) {
    engine::Log::Current().Info("PlayAnimation");
    // The Play routine is used here because completion depends on the number of passes made.
    StartRoutine(Play(animationName, [self] {
      if (self) self->OnActivationComplete();
    }));
    if (SpecializedAudioSource* src = loopingSoundSource.Get()) src->Play();
  } else if (on) {
    PlayClip(animationName, true);
  } else {
    PlaySound(offSound);
    if (looping) {
      if (engine::Animation* a = anim.Get()) a->Stop();
      if (SpecializedAudioSource* src = loopingSoundSource.Get()) src->Stop();
      OnActivationComplete();
    } else {
      PlayClip(animationName, false);
    }
  }
}

// Driven by hand on the game's real-time clock, so the machine runs through the pause; a pass
// that ends in the pause menu keeps it looping until one ends outside it.
engine::Routine ButtonAnimation::Play(std::string clip, std::function<void()> onComplete) {
  // The name and callback are by-value parameters, so they live in the routine and outlast the
  // call that started it.
  engine::Animation* a = anim.Get();
  engine::AnimationState* s = a ? a->State(clip) : nullptr;
  if (!s) {
    engine::Log::Current().Warningf("[Warning] {} has no clip \"{}\"", gameObject().name(), clip);
    // A missing clip still runs the callback, so an absent intro goes on to the main clip.
    if (onComplete) onComplete();
    co_return;
  }
  bool playing = true;
  int loopsLeft = numberOfLoopsBeforeComplete;
  float progress = 0.0f;
  a->Play(clip);
  const float length = s->length();
  const bool loops = s->clip().wrapMode == engine::WrapMode::Loop;
  while (playing) {
    progress += Manager::deltaTime();
    // A clip of zero length is put at its end at once, which avoids dividing by zero.
    s->SetNormalizedTime(length > 0.0f ? progress / length : 1.0f);
    a->Sample();
    if (progress >= length) {
      if (loops) {
        // A count of 5 makes the ends of passes 1 to 5 lower loopsLeft to 0, and the end of pass 6
        // completes; a count of 0 completes at the first end.
        if (loopsLeft == 0) {
          if (onComplete) {
            // Emptied before it is called, so neither a further pass nor the check after the loop
            // runs it again.
            std::function<void()> done = std::move(onComplete);
            onComplete = nullptr;
            done();
          }
          // While paused, 1 is lowered to 0 just below, so the next pass end tests the pause
          // again; left at 0 it would drop to -1 and miss the test.
          if (Manager::paused())
            loopsLeft = 1;
          else
            playing = false;
        }
        --loopsLeft;
        progress = 0.0f;
      } else {
        playing = false;
      }
    }
    co_await engine::WaitForEndOfFrame{};
  }
  co_await engine::NextFrame{};
  // Reached with a callback only by a clip that does not loop, on a later frame than its last
  // sample.
  if (onComplete) onComplete();
}

}  // namespace vorlane
