/*
 * Runs a lamp's occasional flicker as a named routine that starts when the lamp comes on screen
 * and stops when it leaves. The base class owns the timing, the sound and the fog revealer, and
 * calls Step for the visible change, which each subclass makes in its own way. SetUpFlicker has to
 * run in the subclass's Awake, since it derives the duration span and finds the audio source.
 */
#include "game/fx/LampFlicker.h"

#include <algorithm>

#include "engine/addons/FogRevealer.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Materials.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/fx/EffectsRandom.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(SelfIllumFlicker)
VORLANE_REGISTER_COMPONENT(RevealerFlicker)

namespace {

// A flicker step never shorter than this, so a zero speed cannot spin in one frame.
constexpr float MIN_FLICKER_STEP = 0.01f;
// Between checks of the clock, and after a flicker.
constexpr float IDLE_WAIT = 1.0f;

}  // namespace

void LampFlicker::Read(engine::Fields& f) {
  f.field("defaultIllumOn", defaultIllumOn)
      .field("flickerSpeed", flickerSpeed)
      .field("minIntensity", minIntensity)
      .field("maxIntensity", maxIntensity)
      .field("minDuration", minDuration)
      .field("maxDuration", maxDuration)
      .field("minFlickerInterval", minFlickerInterval)
      .field("maxFlickerInterval", maxFlickerInterval)
      .ref("audioSource", audioSource)
      .ref("revealer", revealer);
}

// Run this once per lamp: it scales flickerSpeed in place, so a second call would scale it again.
// The spread keeps lamps out of step; 0.05 becomes something from 0.045 to 0.055.
void LampFlicker::SetUpFlicker() {
  deltaDuration = maxDuration - minDuration;
  flickerSpeed *= EffectsRandom::Of(world()).Range(0.9f, 1.1f);
  if (!audioSource) audioSource.Reset(GetComponent<engine::AudioSource>());
  playAudio = static_cast<bool>(audioSource);
}

// Stopping first keeps a single routine per lamp even when this is called twice in a row.
void LampFlicker::StartFlicker() {
  StopRoutine("Flicker");
  StartRoutine(Flicker(), "Flicker");
}

void LampFlicker::StopFlicker() {
  StopRoutine("Flicker");
}

// The clock is checked about once a second, so a flicker starts at the first check past next: with
// next at 5.5 and checks at 5 and 6, it starts at 6.
engine::Routine LampFlicker::Flicker() {
  auto& rnd = EffectsRandom::Of(world());
  float next = Manager::time() + static_cast<float>(rnd.Range(minFlickerInterval, maxFlickerInterval));
  lit_ = true;
  for (;;) {
    while (Manager::time() <= next) co_await engine::WaitForSeconds{IDLE_WAIT};
    // With the default range of 0.5 to 2.0 the span is 1.5, so a random value of 0.5 gives 1.25
    // seconds.
    float duration = minDuration + rnd.value() * deltaDuration;
    if (playAudio && audioSource) audioSource->Play();
    const float step = std::max(flickerSpeed, MIN_FLICKER_STEP);
    steps_ = 0;
    // flickerSpeed is the seconds per step, so a larger value flickers more slowly. A duration of
    // 0.5 with a step of 0.2 runs at 0.5, 0.3 and 0.1, which is three steps; a duration of zero
    // still gives one.
    while (duration >= 0.0f) {
      ++steps_;
      Step(lit_);
      lit_ = !lit_;
      duration -= step;
      if (engine::FogRevealer* r = revealer.Get()) r->isActive = lit_;
      co_await engine::WaitForSeconds{step};
    }
    if (audioSource) audioSource->Stop();
    if (selfIllumMat) selfIllumMat->SetFloat(SELF_ILLUMINATION, defaultIllumOn ? maxIntensity : minIntensity);
    next = Manager::time() + static_cast<float>(rnd.Range(minFlickerInterval, maxFlickerInterval));
    co_await engine::WaitForSeconds{IDLE_WAIT};
  }
}

void SelfIllumFlicker::Read(engine::Fields& f) {
  LampFlicker::Read(f);
  f.field("startOn", startOn)
      .field("activeMaterial", activeMaterial)
      .ref("objectRenderer", objectRenderer)
      .field("createMaterialInstance", createMaterialInstance);
}

void SelfIllumFlicker::Awake() {
  on_ = startOn;
  if (on_) PrepareMaterial();
  SetUpFlicker();
}

// Does not start the routine itself; OnBecameVisible does that once on_ is set.
void SelfIllumFlicker::TurnOn() {
  on_ = true;
  PrepareMaterial();
}

void SelfIllumFlicker::PrepareMaterial() {
  // A material already in place is kept, so a repeated TurnOn makes no second clone.
  if (selfIllumMat) return;
  engine::Renderer* r = objectRenderer.Get();
  if (!r) return;
  if (!activeMaterial.empty()) {
    std::shared_ptr<engine::Material> m = world().System<engine::Materials>().Get(activeMaterial);
    // Without createMaterialInstance the lamp writes to the shared material, and everything that
    // uses it flickers too.
    r->SetSharedMaterial(createMaterialInstance && m ? m->Clone() : m);
  }
  selfIllumMat = r->sharedMaterial();
}

void SelfIllumFlicker::OnBecameVisible() {
  if (on_) StartFlicker();
}

void SelfIllumFlicker::OnBecameInvisible() {
  if (on_) StopFlicker();
}

// lit is the state before the step, so a lit lamp drops to minIntensity and a dark one rises to
// maxIntensity.
void SelfIllumFlicker::Step(bool lit) {
  if (selfIllumMat) selfIllumMat->SetFloat(SELF_ILLUMINATION, lit ? minIntensity : maxIntensity);
}

void RevealerFlicker::Read(engine::Fields& f) {
  LampFlicker::Read(f);
  f.ref("flickerObject", flickerObject).field("selfIllumMat", selfIllumMaterial);
}

void RevealerFlicker::Awake() {
  // Step never touches this material; the base routine sets its level when a flicker ends.
  if (!selfIllumMaterial.empty())
    selfIllumMat = world().System<engine::Materials>().Get(selfIllumMaterial);
  SetUpFlicker();
}

void RevealerFlicker::OnBecameVisible() {
  StartFlicker();
}

void RevealerFlicker::OnBecameInvisible() {
  StopFlicker();
}

void RevealerFlicker::Step(bool lit) {
  // Shown while lit: the step turns a lit lamp dark.
  if (engine::GameObject* go = flickerObject.Get()) go->SetActive(!lit);
}

}  // namespace vorlane
