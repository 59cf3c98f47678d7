/*
 * Writes the distance between the ray and the player to the ray's material at a fixed interval,
 * from a routine that lives only while the ray is visible. All rays share one cached player
 * transform.
 */
#include "game/fx/LightRay.h"

#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"
#include "game/player/PlayerManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(LightRay)

namespace {

// The player's transform, fetched once for every ray (again only once that one has gone).
engine::Transform* PlayerTrans() {
  static engine::Ref<engine::Transform> player;
  if (!player) player.Reset(PlayerManager::playerTransform());
  return player.Get();
}

}  // namespace

void LightRay::Read(engine::Fields& f) {
  f.field("updateInterval", updateInterval);
}

void LightRay::Awake() {
  if (auto* r = GetComponent<engine::Renderer>()) {
    // Called for its effect alone, and before sharedMaterial is read, so that rayMat is the
    // material the renderer holds afterwards.
    r->material();
    rayMat = r->sharedMaterial();
  }
}

void LightRay::OnBecameVisible() {
  // Set before the routine starts, because its loop runs only while this is true.
  active = true;
  StopRoutine("UpdateDistance");
  StartRoutine(UpdateDistance(), "UpdateDistance");
}

void LightRay::OnBecameInvisible() {
  active = false;
  StopRoutine("UpdateDistance");
}

engine::Routine LightRay::UpdateDistance() {
  co_await engine::NextFrame{};
  while (active) {
    // With no player or material the update is skipped and tried again after the next interval.
    if (engine::Transform* p = PlayerTrans(); p && rayMat)
      rayMat->SetFloat(PLAYER_DISTANCE, engine::Distance(transform().position(), p->position()));
    co_await engine::WaitForSeconds{updateInterval};
  }
}

}  // namespace vorlane
