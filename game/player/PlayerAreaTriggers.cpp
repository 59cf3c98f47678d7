#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/enemies/EnemyArea.h"
#include "game/player/PlayerMotion.h"

namespace vorlane {

namespace {

EnemyArea* AreaOf(engine::Collider& other) {
  if (!other.gameObject().CompareTag("EnemyArea")) return nullptr;
  return other.gameObject().GetComponent<EnemyArea>();
}

}  // namespace

void PlayerMotion::OnTriggerEnter(engine::Collider& other) {
  if (EnemyArea* a = AreaOf(other)) a->Activate(true);
}

void PlayerMotion::OnTriggerExit(engine::Collider& other) {
  if (EnemyArea* a = AreaOf(other)) a->Activate(false);
}

}  // namespace vorlane
