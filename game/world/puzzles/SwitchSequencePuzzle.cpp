/*
 * Checks a row of world switches on a lever pull and shows the result through lights, sounds and a
 * message. OnInteract starts the lever's clip and checks within the same call, so CheckSequence
 * has stored `success` by the time the clip ends and FlashLight reads it. On a pull with a clip
 * the flash fires the receiver; otherwise WinSequence does, and `pulling_` tells the two cases
 * apart. After an unsuccessful flash the lever returns and can be used again.
 */
#include "game/world/puzzles/SwitchSequencePuzzle.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/ClipPlayer.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"
#include "game/ui/UIManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(SwitchSequencePuzzle)

void SwitchSequencePuzzle::Read(engine::Fields& f) {
  SequencePuzzle::Read(f);
  f.field("disabledMessage", disabledMessage)
      .field("autoCheckSequence", autoCheckSequence)
      .ref("successLightRenderer", successLightRenderer)
      .ref("errorLightRenderer", errorLightRenderer)
      .field("disabledLightEmission", disabledLightEmission)
      .field("enabledLightEmission", enabledLightEmission)
      .field("flashLightEmission", flashLightEmission)
      .field("lightFlashOnDuration", lightFlashOnDuration)
      .field("lightFlashTransitionDuration", lightFlashTransitionDuration)
      .ref("switchAnimation", switchAnimation)
      .field("animationName", animationName)
      .field("correctInputSound", correctInputSound)
      .field("incorrectInputSound", incorrectInputSound);
}

void SwitchSequencePuzzle::Create() {
  SequencePuzzle::Create();
  // Overrides the editor value, so the slots are neither timed out nor emptied by a wrong code. It
  // must be set before Init, which numbers the switches only when this is false.
  sequentialInput = false;
  // When true, each switch turn also runs the check, so the puzzle can be solved without the
  // lever.
  autoCheckInput = autoCheckSequence;
  // Each light its own glow.
  for (engine::Renderer* r : {successLightRenderer.Get(), errorLightRenderer.Get()})
    if (r) r->material();
}

// A missing renderer or one without its own material reads as 0. The const_cast is needed to call
// material() through a const pointer.
float SwitchSequencePuzzle::Glow(const engine::Renderer* r) {
  return r && r->hasOwnMaterial() ? const_cast<engine::Renderer*>(r)->material().GetFloat(GLOW)
                                  : 0.0f;
}

void SwitchSequencePuzzle::SetGlow(engine::Renderer* r, float value) {
  if (r) r->material().SetFloat(GLOW, value);
}

// With the default values, solved gives success 2.0 and error 0.2; unsolved gives success 0.2 and
// error 1.0.
void SwitchSequencePuzzle::SetupLights(bool solved) {
  SetGlow(successLightRenderer.Get(), solved ? flashLightEmission : disabledLightEmission);
  SetGlow(errorLightRenderer.Get(), solved ? disabledLightEmission : enabledLightEmission);
}

void SwitchSequencePuzzle::OnAreaLoadedComplete() {
  SequencePuzzle::OnAreaLoadedComplete();
  if (on) {
    // After every object's own completion, which would otherwise make a switch usable again.
    engine::Ref<SwitchSequencePuzzle> self(this);
    Manager::CallLater(*this, [self] {
      if (self) self->DisableSwitches();
    });
  }
  SetupLights(on);
}

void SwitchSequencePuzzle::DisableSwitches() {
  for (auto& d : inputDevice)
    if (InteractiveInput* in = d.Get()) in->Disable();
}

void SwitchSequencePuzzle::Play2D(const std::string& clip) {
  if (clip.empty()) return;
  if (AudioManager* a = Manager::audioManager()) a->Play2D(engine::AudioClip::Find(clip), 1.0f, 1.0f);
}

void SwitchSequencePuzzle::OnInteract() {
  SequencePuzzle::OnInteract();
  if (locked || !enableAction()) return;
  if (on) {
    // Solved: a second win would switch the receiver back and save the puzzle unsolved.
    world().log().Infof("$N- {} is already solved", gameObject().name());
    UnhideActionButton(false);
    return;
  }
  engine::Ref<SwitchSequencePuzzle> self(this);
  if (engine::Animation* a = switchAnimation.Get()) {
    if (!engine::ClipPlayer::Play(*a, animationName, engine::ClipDirection::Forward,
                                  [self](const std::string&) {
                                    // `success` is read when the clip ends, not captured at the
                                    // start, because the check runs only after the clip has been
                                    // started.
                                    if (self) self->FlashLight(self->success);
                                  }))
      FlashLight(success);
  }
  // Set around the check alone, so a win found later by a switch turn is not mistaken for a pull.
  pulling_ = true;
  const bool incomplete = CheckInput();
  pulling_ = false;
  // Nothing to say about a row with a switch not yet turned: the lever comes back with
  // the last result's flash, or at once without a clip.
  if (incomplete && !switchAnimation) UnhideActionButton(false);
}

bool SwitchSequencePuzzle::CheckSequence(const std::string& toCheck) {
  // Stored as well as returned, since the flash needs the result after this call is over.
  success = SequencePuzzle::CheckSequence(toCheck);
  if (!success) {
    Play2D(incorrectInputSound);
    // A copy, because FormatMessage is handed the pages to change and `disabledMessage` has to
    // stay as it was for the next wrong try.
    std::vector<std::string> pages = disabledMessage;
    FormatMessage(&pages, false);
    // Two or more pages get Next; a single page or none gets Close.
    const MessageButtonState button =
        pages.size() > 1 ? MessageButtonState::Next : MessageButtonState::Close;
    engine::Ref<SwitchSequencePuzzle> self(this);
    if (UIManager* u = Manager::ui())
      u->ShowFocusWindow(std::move(pages), button,
                         [self] {
                           if (self) self->UnhideActionButton(true);
                         },
                         focus);
  }
  return success;
}

engine::Routine SwitchSequencePuzzle::WinSequence() {
  // The switches are locked right away, so the solved row cannot be turned while the clip and
  // flash still run.
  if (switchAnimation && pulling_) {
    // The success flash after the lever's clip fires the receiver.
    DisableSwitches();
    co_return;
  }
  Play2D(correctInputSound);
  // With no flash to wait for, the receiver fires 0.25 s and one frame after the sound starts.
  co_await GameClockWait(WIN_DELAY);
  co_await engine::NextFrame{};
  FireWin();
  DisableSwitches();
}

void SwitchSequencePuzzle::FlashLight(bool flashSuccess) {
  if (flashSuccess) {
    if (engine::Renderer* r = successLightRenderer.Get())
      r->StartRoutine(FlashLightOnOff(engine::Ref<SwitchSequencePuzzle>(this), successLightRenderer, true));
    SetGlow(errorLightRenderer.Get(), disabledLightEmission);
  } else if (engine::Renderer* r = errorLightRenderer.Get()) {
    r->StartRoutine(FlashLightOnOff(engine::Ref<SwitchSequencePuzzle>(this), errorLightRenderer, false));
  } else {
    // No light to flash: the lever still comes back.
    if (engine::Animation* a = switchAnimation.Get())
      engine::ClipPlayer::Play(*a, animationName, engine::ClipDirection::Reverse);
  }
  // With a success light the flash fires the receiver, so this covers only its absence and the win
  // is not fired twice.
  if (flashSuccess && !successLightRenderer) FireWin();
}

// Raises the glow, holds it and lets it fall: 0.5 s, 1 s and 0.5 s by default. Both Refs are
// tested after each wait, since either object may go away between frames.
engine::Routine SwitchSequencePuzzle::FlashLightOnOff(engine::Ref<SwitchSequencePuzzle> self,
                                                      engine::Ref<engine::Renderer> light,
                                                      bool isSuccess) {
  if (!self || !light) co_return;
  engine::Log& log = self->world().log();
  // Read before the rise, as the fall returns to this level.
  const float base = Glow(light.Get());
  const float transition = self->lightFlashTransitionDuration;
  const float top = self->flashLightEmission;
  // Keeps the divisions below from dividing by zero when the transition time is 0.
  const float rise = std::max(transition, 1e-4f);
  float timer = 0.0f;
  log.Info("$N  START FLASH ");
  for (;;) {
    timer += Manager::deltaTime();
    if (timer > transition) break;
    // With base 1, top 2 and a transition of 0.5 s, a timer of 0.25 gives 1.5.
    const float glow = engine::mathf::Lerp(base, top, timer / rise);
    SetGlow(light.Get(), glow);
    log.Infof("$N  flash up... timer : {} emissionAmount: {}", timer, glow);
    co_await engine::NextFrame{};
    if (!self || !light) co_return;
  }
  // The loop ends before drawing a step past the transition, so the exact peak is set here.
  SetGlow(light.Get(), top);
  if (isSuccess) {
    self->Play2D(self->correctInputSound);
    // The receiver fires at the peak, before the hold and the fall.
    self->FireWin();
  } else {
    self->Play2D(self->incorrectInputSound);
  }
  // Firing runs other objects' code, which may remove the puzzle, so it is tested again even
  // though no frame has passed.
  if (!self) co_return;
  timer = self->lightFlashOnDuration;
  while (timer >= 0.0f) {
    co_await engine::NextFrame{};
    if (!self || !light) co_return;
    timer -= Manager::deltaTime();
    log.Infof("$N  flash on... timer : {}", timer);
  }
  timer = 0.0f;
  for (;;) {
    co_await engine::NextFrame{};
    if (!self || !light) co_return;
    timer += Manager::deltaTime();
    // The last step usually runs past the transition, and the lower bound keeps the glow from
    // dropping under its starting level.
    const float glow = std::max(base, engine::mathf::Lerp(top, base, timer / rise));
    SetGlow(light.Get(), glow);
    log.Infof("$N  flash down... timer : {} emissionAmount: {}", timer, glow);
    if (timer > transition) break;
  }
  SetGlow(light.Get(), base);
  if (engine::Animation* a = self->switchAnimation.Get())
    engine::ClipPlayer::Play(*a, self->animationName, engine::ClipDirection::Reverse);
  // A solved puzzle does not get its button back.
  if (!self->on) self->UnhideActionButton(false);
}

}  // namespace vorlane
