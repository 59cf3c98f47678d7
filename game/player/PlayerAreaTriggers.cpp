#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/enemies/EnemyArea.h"
#include "game/enemies/StunEvent.h"
#include "game/enemies/ZombieAI.h"
#include "game/world/PlayerTriggeredObject.h"
#include "game/player/PlayerMotion.h"

namespace vorlane {

namespace {

EnemyArea* AreaOf(engine::Collider& other) {
  if (!other.gameObject().CompareTag("EnemyArea")) return nullptr;
  return other.gameObject().GetComponent<EnemyArea>();
}

StunEvent* StunEventOf(engine::Collider& other) {
  if (!other.gameObject().CompareTag("StunEvent")) return nullptr;
  return other.gameObject().GetComponent<StunEvent>();
}

}  // namespace

void PlayerMotion::OnTriggerEnter(engine::Collider& other) {
  if (EnemyArea* a = AreaOf(other)) {
    a->Activate(true);
  } else if (StunEvent* ev = StunEventOf(other)) {
    ZombieAI* ai = ev->ai();
    if (ai && !reloading && SetTargetVector(ai->transform().position() - transform().position()))
      OfferStunEvent(*ev);
    else
      ev->SetActivated(false);
  } else if (other.gameObject().CompareTag("PlayerTrigger")) {
    if (auto* t = other.gameObject().GetComponent<PlayerTriggeredObject>()) t->OnTriggered(velocity());
  }
}

void PlayerMotion::OnTriggerStay(engine::Collider& other) {
  StunEvent* ev = StunEventOf(other);
  if (!ev || !ev->ai()) return;
  ZombieAI* ai = ev->ai();
  const bool inFront =
      !reloading && SetTargetVector(ai->transform().position() - transform().position());
  if (ai != meleeTarget_.Get()) {
    // Another stunned enemy takes over only while the current target is gone or no longer
    // offered; two in front would otherwise trade the target every step.
    const ZombieAI* current = meleeTarget_.Get();
    const bool currentOffered = current && !current->dead();
    if (inFront && !currentOffered) OfferStunEvent(*ev);
    return;
  }
  if (!inFront) {
    ev->SetActivated(false);
    meleeTarget_.Reset();
  }
}

void PlayerMotion::OnTriggerExit(engine::Collider& other) {
  if (EnemyArea* a = AreaOf(other)) {
    a->Activate(false);
  } else if (StunEvent* ev = StunEventOf(other)) {
    world().log().Info("$N- Exit StunEvent");
    ev->SetActivated(false);
    // The target goes with its marker, so a special move is not aimed at an enemy walked away from.
    if (ev->ai() == meleeTarget_.Get()) meleeTarget_.Reset();
  }
}

}  // namespace vorlane
