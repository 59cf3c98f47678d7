/*
 * Keeps track of the lit lamp post through one reference in ManagerState and moves it when the
 * player walks into another. Entering reports the spawn point to PlayerManager, and only an
 * accepted update goes on to MakeActive, which deactivates the previous lamp before it takes the
 * mark. Brightness and reveal range go through the two Change methods, with values that depend on
 * whether warping is enabled.
 */
#include "game/core/CheckPoint.h"

#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/core/ManagerState.h"
#include "game/core/PlayerBody.h"
#include "game/fx/AudioManager.h"
#include "game/fx/FOWLightRevealer.h"
#include "game/fx/FXManager.h"
#include "game/fx/UISoundType.h"
#include "game/player/PlayerManager.h"
#include "game/world/InteractiveCheckpoint.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(CheckPoint)

namespace {

// Points at the slot itself, so callers can both read and replace the mark; null when there is no
// current World.
engine::Ref<CheckPoint>* ActiveMark() {
  engine::World* w = engine::World::Current();
  return w ? &w->System<ManagerState>().activeCheckPoint : nullptr;
}

}  // namespace

void CheckPoint::Read(engine::Fields& f) {
  f.field("spawnPointIndex", spawnPointIndex)
      .field("isPawnShop", isPawnShop)
      .ref("lampRenderer", lampRenderer)
      .ref("revealer", revealer)
      .ref("col", col);
}

void CheckPoint::Awake() {
  if (!col) col = GetComponent<engine::Collider>();
  // Effects play at the revealer's light source if it has one, else at the revealer, else at this
  // object.
  if (revealer) {
    lightSourceTransform = revealer->lightSource ? revealer->lightSource.Get() : &revealer->transform();
  } else {
    lightSourceTransform = &transform();
  }
  // Its own copy, so lighting one lamp leaves the others that share the material alone.
  if (lampRenderer) lampRenderer->material();
}

void CheckPoint::Start() {
  // An area load may have lit it before its first frame.
  if (activeCheckPoint() != this) Deactivate();
}

CheckPoint* CheckPoint::activeCheckPoint() {
  engine::Ref<CheckPoint>* mark = ActiveMark();
  return mark ? mark->Get() : nullptr;
}

void CheckPoint::Deactivate() {
  const bool warping = InteractiveCheckpoint::warpingEnabled();
  if (col) col->SetEnabled(true);
  // With warping on, an unlit lamp still glows at 0.75 with range 1.5; with it off, it drops to
  // 0.15 and 0.5.
  ChangeLightIllumination(warping ? inactiveIllumination : offIllumination);
  ChangeRevealerRange(warping ? inactiveRevealerRange : disabledRevealerRange);
}

void CheckPoint::MakeActive() {
  engine::Ref<CheckPoint>* mark = ActiveMark();
  CheckPoint* active = mark ? mark->Get() : nullptr;
  world().log().Infof("$N- Checkpoint MakeActive()...active checkpoint: {}",
                      active ? active->gameObject().name() : std::string("null"));
  // A checkpoint that is already active stops here without effects, which is why Refresh clears
  // the mark before it calls this.
  if (active == this) return;
  if (active) active->Deactivate();
  if (mark) *mark = this;
  // The collider stays off while this checkpoint is active; Deactivate turns it on again when
  // another takes over.
  if (col) col->SetEnabled(false);
  if (InteractiveCheckpoint::warpingEnabled()) PlayActivationEffects();
}

void CheckPoint::PlayActivationEffects() {
  world().log().Info("$N- PlayActivationEffects()");
  if (AudioManager* a = Manager::audioManager()) a->PlayUISound(UISoundType::NewCheckPoint);
  if (FXManager* fx = Manager::fx(); fx && lightSourceTransform)
    fx->CheckPointEffect(*lightSourceTransform);
  ChangeLightIllumination(activeIllumination);
  ChangeRevealerRange(activeRevealerRange);
}

void CheckPoint::Refresh() {
  engine::Ref<CheckPoint>* mark = ActiveMark();
  if (mark && mark->Get() == this) {
    mark->Reset();
    MakeActive();
  } else {
    Deactivate();
  }
}

void CheckPoint::ChangeLightIllumination(float val) {
  illumination_ = val;
  if (lampRenderer) lampRenderer->material().SetFloat("_SelfIllumination", val);
}

void CheckPoint::ChangeRevealerRange(float range) {
  // The radius is compared first, so an unchanged range never reaches the revealer.
  if (revealer && revealer->radius() != range) revealer->ChangeSightRange(range);
}

bool CheckPoint::OnlyBrightens() const {
  const PlayerData* pd = PlayerManager::playerData();
  // With warping on, a shop at index 1 and a respawn index of 3 give true. Equal indices give
  // false, so entering then takes the normal activation path.
  return InteractiveCheckpoint::warpingEnabled() && isPawnShop && pd &&
         spawnPointIndex < pd->spawnPointIndex;
}

void CheckPoint::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayerBody(other)) return;
  if (OnlyBrightens()) {
    ChangeLightIllumination(activeIllumination);
    return;
  }
  if (PlayerManager::UpdateSpawnPoint(spawnPointIndex)) MakeActive();
}

void CheckPoint::OnTriggerExit(engine::Collider& other) {
  if (!IsPlayerBody(other)) return;
  if (OnlyBrightens()) ChangeLightIllumination(inactiveIllumination);
}

}  // namespace vorlane
