/*
 * Fades a roof out while reports of obstruction keep coming, and back in when they stop. Colliding
 * raises a flag and starts UpdateRoutine if the roof is fully opaque; the routine then moves
 * between the states, calling Dissolve once a frame, until the roof is opaque again. Start must
 * run first, since it records the default material and works out the fade rate.
 */
#include "game/fx/TransparentCeiling.h"

#include <algorithm>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Materials.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(TransparentCeiling)

std::string TransparentCeiling::clearMaterial;

void TransparentCeiling::Read(engine::Fields& f) {
  f.ref("ceilingRenderer", ceilingRenderer)
      .field("useDissolve", useDissolve)
      .field("dissolveMaterial", dissolveMaterial)
      .field("dissolveDuration", dissolveDuration);
}

void TransparentCeiling::Start() {
  if (ceilingRenderer) defaultMaterial_ = ceilingRenderer->sharedMaterial();
  // A copy of its own, so that two roofs fading at once don't write one shared amount.
  if (!dissolveMaterial.empty())
    if (auto shared = world().System<engine::Materials>().Get(dissolveMaterial))
      dissolve_ = shared->Clone();
  // The rate is progress per second: a duration of 2 gives 0.5. A zero or negative duration keeps
  // the rate as it was.
  if (useDissolve && dissolveDuration > 0.0f) dissolveRate = 1.0f / dissolveDuration;
  // The rig drives it; its routine runs on while the component is off.
  SetEnabled(false);
}

void TransparentCeiling::Colliding() {
  obstructing_ = true;
  // In the other two states a routine is already looping and will see the flag by itself.
  if (state_ == UpdateState::AllOpaque) StartRoutine(UpdateRoutine(), "UpdateRoutine");
}

engine::Routine TransparentCeiling::UpdateRoutine() {
  if (state_ == UpdateState::Updating) co_return;
  if (AudioManager* a = Manager::audioManager()) a->PlayDissolve(obstructing_);
  state_ = UpdateState::Updating;
  while (true) {
    if (state_ == UpdateState::Updating && obstructing_) {
      if (!useDissolve || Dissolve(true)) {
        state_ = UpdateState::AllClear;
        if (useDissolve && ceilingRenderer) ceilingRenderer->SetEnabled(false);
      }
    } else if (state_ == UpdateState::Updating) {
      if (!useDissolve) {
        if (ceilingRenderer) ceilingRenderer->SetSharedMaterial(defaultMaterial_);
        state_ = UpdateState::AllOpaque;
        co_return;
      }
      if (Dissolve(false)) {
        state_ = UpdateState::AllOpaque;
        if (AudioManager* a = Manager::audioManager()) a->StopSoundEffect();
        co_return;
      }
    } else if (state_ == UpdateState::AllClear && !obstructing_ && !Manager::pausing()) {
      if (ceilingRenderer) ceilingRenderer->SetEnabled(true);
      state_ = UpdateState::Updating;
    }
    co_await engine::WaitForEndOfFrame{};
    // A report counts for one frame only, so the rig has to repeat it; a pass that finds no new
    // one turns the fade round.
    obstructing_ = false;
    co_await engine::NextFrame{};
  }
}

bool TransparentCeiling::Dissolve(bool forward) {
  const float t = Manager::deltaTime();
  engine::Renderer* r = ceilingRenderer.Get();
  bool complete = false;
  if (forward) {
    // Both directions share this value, so a fade reversed at 0.4 goes on from 0.4. At a rate of
    // 0.5, a 0.1 s frame adds 0.05.
    dValue_ += t * dissolveRate;
    if (r && dissolve_) r->SetSharedMaterial(dissolve_);
    if (dValue_ >= 1.0f) {
      dValue_ = 1.0f;
      complete = true;
    }
  } else {
    dValue_ -= t * dissolveRate;
    if (dValue_ <= 0.0f) {
      dValue_ = 0.0f;
      if (r) r->SetSharedMaterial(defaultMaterial_);
      // Leaving here keeps the progress write below off the default material that was just put
      // back.
      return true;
    }
  }
  // The fade's own progress: a slow roof fades evenly all the way rather than jumping from
  // half-faded to gone.
  if (r && r->sharedMaterial())
    r->sharedMaterial()->SetFloat("_echoMix", std::clamp(dValue_, 0.0f, 1.0f));
  return complete;
}

}  // namespace vorlane
