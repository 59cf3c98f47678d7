#include "game/enemies/StunEvent.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/enemies/ZombieAI.h"
#include "game/fx/FXManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(StunEvent)

void StunEvent::Awake() {
  xform_ = &transform();
  trigger_ = GetComponent<engine::Collider>();
}

void StunEvent::OnSpawned() {
  if (trigger_) trigger_->SetEnabled(true);
}

void StunEvent::SetActivated(bool on) {
  if (on != activated_)
    if (ZombieAI* z = ai_.Get()) z->OnMarkerTargeted(on);
  activated_ = on;
}

void StunEvent::OnDespawned() {
  world().log().Infof("$N- DESPAWNING STUN EVENT: {}", gameObject().name());
  if (trigger_) trigger_->SetEnabled(false);
  SetActivated(false);
  ai_ = nullptr;
  // However it went back (cancelled, with its enemy, or the whole pool emptied), the
  // service's list must not keep it.
  if (FXManager* fx = Manager::fx()) fx->ForgetStunEvent(*this);
}

}  // namespace vorlane
