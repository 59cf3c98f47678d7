/*
 * Ties a lamp to a record in the fog of war system and shows its light only while that record is
 * visible to the player. Awake creates the record, TurnLightOn arms the lamp, and LateUpdate keeps
 * the record and the flare in step with isActive. At spaced intervals Check reads visibility back
 * from the fog, switches the light and its linked objects, and may start a flicker. During a
 * flicker the Flicker routine alone drives the record and the flare, which flickering_ signals to
 * LateUpdate.
 */
#include "game/fx/FOWLightRevealer.h"

#include <functional>

#include "engine/addons/FogOfWar.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Materials.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/fx/SpecializedAudioSource.h"
#include "game/world/InteractiveBase.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(FOWLightRevealer)

void FOWLightRevealer::Read(engine::Fields& f) {
  f.ref("lightFlare", lightFlare)
      .field("range", range)
      .ref("lightSource", lightSource)
      .field("disableRendererOnly", disableRendererOnly)
      .field("lightMaterial", lightMaterial)
      .refs("activationObjects", activationObjects)
      .ref("lightActivateGameObject", lightActivateGameObject)
      .field("flicker", flicker)
      .field("doRayFlicker", doRayFlicker)
      .field("flickerSpeed", flickerSpeed)
      .field("minIntensity", minIntensity)
      .field("maxIntensity", maxIntensity)
      .field("minDuration", minDuration)
      .field("maxDuration", maxDuration)
      .field("minFlickerInterval", minFlickerInterval)
      .field("maxFlickerInterval", maxFlickerInterval)
      .ref("flickerAudioSource", flickerAudioSource)
      .field("createMaterialInstance", createMaterialInstance)
      .field("lineOfSightCheck", lineOfSightCheck)
      .field("isActive", isActive);
}

void FOWLightRevealer::Awake() {
  engine::Transform* parent = transform().parent();
  // The parent's name is preferred; it also goes into the random seed below, so renaming the
  // object changes the lamp's flicker pattern.
  mRevealer = world().System<engine::FogOfWar>().CreateRevealer(
      parent ? parent->gameObject().name() : gameObject().name());
  // The position is copied at this point, and no later step here updates it from the transform.
  mRevealer->position = transform().position();
  mRevealer->inner = range.x;
  mRevealer->outer = range.y;
  mRevealer->lineOfSight = lineOfSightCheck;
  // The record starts dark; LateUpdate lights it once the lamp is active.
  mRevealer->isActive = false;
  // Lamps draw from a stream of their own, seeded by their place, so that how many lamps an
  // area has never changes what the rest of the game draws.
  const engine::Vec3 p = mRevealer->position;
  rng_.Seed(static_cast<std::uint32_t>(std::hash<std::string>{}(mRevealer->name)) ^
            static_cast<std::uint32_t>(p.x * 73856093.0f) ^
            static_cast<std::uint32_t>(p.z * 19349663.0f));
  if (lightSource) mRenderer = lightSource->gameObject().GetComponent<engine::Renderer>();
  if (isActive) TurnLightOn();
  doActivate = !activationObjects.empty();
  if (flicker) {
    deltaDuration = maxDuration - minDuration;
    // A small spread keeps lamps with the same setting from blinking in step: 0.1 becomes
    // something from 0.09 to 0.11.
    flickerSpeed *= rng_.Range(0.9f, 1.1f);
    playAudio = static_cast<bool>(flickerAudioSource);
  }
}

float FOWLightRevealer::radius() const { return mRevealer ? mRevealer->outer : range.y; }

void FOWLightRevealer::ChangeSightRange(float outer) {
  if (!mRevealer) return;
  // The new range goes into the record only; the range field keeps its designed value. The buffer
  // is dropped because it was built for the old radius.
  mRevealer->outer = outer;
  mRevealer->DropBuffer();
}

void FOWLightRevealer::ChangeLoSCheck(engine::LineOfSight mode) {
  // Kept in the field as well, so a call made before the record exists still takes effect when
  // Awake copies it.
  lineOfSightCheck = mode;
  if (mRevealer) mRevealer->lineOfSight = mode;
}

void FOWLightRevealer::Rebuild() {
  if (mRevealer) mRevealer->DropBuffer();
}

void FOWLightRevealer::TurnLightOn() {
  isOn_ = true;
  if (mRenderer) {
    mRenderer->SetEnabled(true);
    if (!lightMaterial.empty()) {
      // The named material has to be assigned before material() is called, so that the lamp's own
      // copy is made from it.
      mRenderer->SetSharedMaterial(world().System<engine::Materials>().Get(lightMaterial));
      // A flickering glow is written per lamp, so it gets a material of its own.
      if (flicker) {
        mRenderer->material();
        selfIllumMat = true;
      }
    }
  }
  if (lightActivateGameObject) lightActivateGameObject->SetActive(true);
  SetEnabled(true);
  isActive = true;
}

void FOWLightRevealer::OnEnable() {
  // OnDisable clears isActive, so enabling the component again restores it, but only for a lamp
  // that TurnLightOn has lit before.
  if (isOn_) isActive = true;
}

void FOWLightRevealer::OnDisable() {
  // A lamp switched off mid-flicker stays dark: the blinking would light its record again.
  if (flickering_) {
    StopRoutine("Flicker");
    // Clearing the flag by hand is needed because the stopped routine never reaches its own end,
    // and LateUpdate would otherwise leave the record alone after the lamp is enabled again.
    flickering_ = false;
    if (playAudio && flickerAudioSource) flickerAudioSource->Stop();
  }
  if (disableRendererOnly && mRenderer) {
    mRenderer->SetEnabled(mIsVisible);
  } else if (lightSource) {
    lightSource->gameObject().SetActive(false);
  }
  // Forgetting the last visibility makes the next Check treat a visible lamp as changed, so its
  // light and linked objects are switched on again.
  mIsVisible = false;
  isActive = false;
  if (mRevealer) mRevealer->isActive = false;
  SetFlare(false);
}

void FOWLightRevealer::OnDestroy() {
  if (mRevealer) world().System<engine::FogOfWar>().DeleteRevealer(mRevealer);
  mRevealer.reset();
}

void FOWLightRevealer::LateUpdate() {
  if (!mRevealer) return;
  if (isActive) {
    if (mNextUpdate < Manager::time()) Check();
    // Check may have started a flicker just above, so the flag is read after it; otherwise the
    // record and flare would be lit in the flicker's first frame.
    if (!flickering_) {
      mRevealer->isActive = true;
      SetFlare(true);
    }
  } else {
    mRevealer->isActive = false;
    SetFlare(false);
  }
}

bool FOWLightRevealer::fogRunning() const {
  const engine::FogOfWar* fog = world().FindSystem<engine::FogOfWar>();
  return fog && fog->enabled();
}

void FOWLightRevealer::Check() {
  // The random extra of up to 0.1 keeps lamps from all checking in the same frame.
  deltaTime_ = UpdateFrequency + rng_.Range(0.0f, 0.1f);
  mNextUpdate = Manager::time() + deltaTime_;
  // The next check is already scheduled, so while the game is paused or the fog is off the lamp
  // simply keeps its present state.
  if (world().time().timeScale() == 0.0f || !fogRunning()) return;
  const bool v = mRevealer->visibleToPlayer;
  if (flicker) {
    // The countdown falls by the length of the interval just drawn, and it runs on while the lamp
    // is out of sight. An overdue lamp therefore flickers at the first check that finds it
    // visible.
    if (!flickering_) flickerCountdown -= deltaTime_;
    if (v && flickerCountdown < 0.0f) StartFlicker();
  }
  // The light and the linked objects are touched only on a change, so OnVisible and OnInvisible
  // are not repeated at each check.
  if (v == mIsVisible) return;
  mIsVisible = v;
  ShowLight(v);
  if (doActivate) {
    for (auto& obj : activationObjects) {
      if (!obj) continue;
      if (v) obj->OnVisible();
      else obj->OnInvisible();
    }
  }
}

void FOWLightRevealer::ShowLight(bool show) {
  if (disableRendererOnly && mRenderer) mRenderer->SetEnabled(show);
  else if (lightSource) lightSource->gameObject().SetActive(show);
}

void FOWLightRevealer::SetFlare(bool on) {
  if (lightFlare && lightFlare->enabled() != on) lightFlare->SetEnabled(on);
}

void FOWLightRevealer::SetFlickerParameter(float value) {
  // selfIllumMat is set only when the lamp has a material of its own, so a flicker cannot write to
  // one that other lamps share.
  if (!selfIllumMat || !mRenderer) return;
  mRenderer->material().SetFloat(doRayFlicker ? "_PlayerDistance" : "_SelfIllumination", value);
}

void FOWLightRevealer::StartFlicker() {
  // Set before the routine starts, so Check stops counting down and LateUpdate lets go of the
  // record at once.
  flickering_ = true;
  flickerCountdown = static_cast<float>(rng_.Range(minFlickerInterval, maxFlickerInterval));
  StartRoutine(Flicker(), "Flicker");
}

engine::Routine FOWLightRevealer::Flicker() {
  float duration = minDuration + rng_.value() * deltaDuration;
  const engine::FogOfWar* fog = world().FindSystem<engine::FogOfWar>();
  // The record stays dark for one fog update period before it begins to blink. With a period of
  // 0.15 and a step of 0.1, offTime goes 0.05, then -0.05, so toggling starts on the second pass.
  float offTime = fog ? fog->updatePeriod : 0.0f;
  bool lit = true;
  if (playAudio && flickerAudioSource) flickerAudioSource->Play();
  mRevealer->isActive = false;
  SetFlare(false);
  for (;;) {
    if (duration < 0.0f) {
      if (playAudio && flickerAudioSource) flickerAudioSource->Stop();
      // With the flag cleared, the next LateUpdate lights the record and the flare again,
      // whichever state the last blink left them in.
      flickering_ = false;
      SetFlickerParameter(maxIntensity);
      co_return;
    }
    lit = !lit;
    // Each pass takes off the same time it then waits, so duration is in seconds. A duration of
    // 0.25 with a step of 0.1 gives 0.15, 0.05, -0.05: three changes (min, max, min), and the
    // fourth pass ends at maxIntensity.
    duration -= flickerSpeed;
    offTime -= flickerSpeed;
    SetFlickerParameter(lit ? maxIntensity : minIntensity);
    if (offTime <= 0.0f && mRevealer) {
      mRevealer->isActive = !mRevealer->isActive;
      SetFlare(mRevealer->isActive);
    }
    co_await engine::WaitForSeconds{flickerSpeed};
  }
}

}  // namespace vorlane
