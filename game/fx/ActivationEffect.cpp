/*
 * Plays a clip, a sound, particle emitters and a fog-of-war light change together, or jumps
 * straight to the finished look. Both Activate and InitAnimation call Collect first and end at
 * ActivateRevealer, which applies turnOn to the light. Activate may put that last step off by
 * revealerDelay, while InitAnimation takes it at once and starts neither the sound nor the
 * emitters.
 */
#include "game/fx/ActivationEffect.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/audio/AudioClip.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"
#include "game/fx/FOWLightRevealer.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ActivationEffect)

void ActivationEffect::Read(engine::Fields& f) {
  f.ref("animationEffect", animationEffect)
      .field("audioEffect", audioEffect)
      .field("volume", volume)
      .ref("particleSystem", particleSystem)
      .ref("revealer", revealer)
      .field("turnOn", turnOn)
      .field("revealerDelay", revealerDelay);
}

void ActivationEffect::Awake() { Collect(); }

void ActivationEffect::Collect() {
  // Without this guard a second call would append the same emitters to pSystem again, and Play
  // would then reach each of them twice.
  if (collected_) return;
  collected_ = true;
  if (engine::GameObject* ps = particleSystem.Get())
    for (engine::ParticleSystem* e : ps->GetComponentsInChildren<engine::ParticleSystem>(true))
      pSystem.emplace_back(e);
  if (engine::Animation* a = animationEffect.Get()) animationName = a->clip();
}

void ActivationEffect::Activate() {
  Collect();
  if (engine::Animation* a = animationEffect.Get()) a->Play();
  if (!audioEffect.empty())
    if (AudioManager* audio = Manager::audioManager())
      audio->Play(engine::AudioClip::Find(audioEffect), transform().position(), volume);
  for (const auto& e : pSystem)
    if (e) e->Play();
  if (!revealer) return;
  if (revealerDelay != 0.0f) {
    // The delayed call holds a Ref and tests it when it runs, because this component may be gone
    // by then.
    engine::Ref<ActivationEffect> self(this);
    Manager::CallLater(*this, [self] {
      if (self) self->ActivateRevealer();
    }, revealerDelay);
  } else {
    ActivateRevealer();
  }
}

void ActivationEffect::InitAnimation() {
  Collect();
  engine::Animation* a = animationEffect.Get();
  if (a && !animationName.empty() && a->Play(animationName)) {
    // Normalized time 1 is the end of the clip. Sample then applies that last pose now rather than
    // at the next animation update.
    if (engine::AnimationState* s = a->State(animationName)) s->SetNormalizedTime(1.0f);
    a->Sample();
  }
  ActivateRevealer();
}

void ActivationEffect::ActivateRevealer() {
  if (FOWLightRevealer* r = revealer.Get()) r->SetEnabled(turnOn);
}

bool ActivationEffect::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  // Built on the first message and shared by all instances; the instance is passed to Dispatch.
  static const auto table = engine::MessageTable<ActivationEffect>()
                                .On("Activate", &ActivationEffect::Activate)
                                .On("InitAnimation", &ActivationEffect::InitAnimation)
                                .On("ActivateRevealer", &ActivationEffect::ActivateRevealer);
  return table.Dispatch(*this, name, arg);
}

}  // namespace vorlane
