/*
 * Raises or lowers a barrier made of fog particles, a blocker and an inspectable object, and
 * tracks whether the player left its volume on the dark side. EnableWall moves the parts together
 * and then refreshes the fog of war around them.
 */
#include "game/world/DarknessWall.h"

#include "engine/addons/FogOfWar.h"
#include "engine/base/Log.h"
#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "game/world/InspectableObject.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(DarknessWall)

void DarknessWall::Read(engine::Fields& f) {
  f.ref("particleEffectRoot", particleEffectRoot)
      .ref("inspectableObject", inspectableObject)
      .ref("blocker", blocker);
}

void DarknessWall::Awake() {
  xform = &transform();
  if (inspectableObject) inspectableObject->mapMark = MapMarkType::Barrier;
}

void DarknessWall::Start() {
  // An area that loads while the lamp is worn comes in with its walls down.
  ItemManager* items = ItemManager::instance();
  // The wall counts as standing from the beginning, so only the lowered case needs a call. Without
  // an ItemManager it stays as the scene set it.
  if (items && items->usingMiningHelmet()) EnableWall(false);
}

void DarknessWall::OnTriggerExit(engine::Collider& /*other*/) {
  PlayerManager::SetInTotalDarkArea(CheckPlayerOrientation());
}

bool DarknessWall::CheckPlayerOrientation() const {
  engine::Transform* player = PlayerManager::playerTransform();
  if (!player) return false;
  // With the wall at z = 10 facing +z, a player at z = 8 gives -2 and is behind it. Exactly on the
  // plane gives 0, which counts as in front.
  return engine::Dot(transform().forward(), player->position() - transform().position()) < 0.0f;
}

void DarknessWall::EnableWall(bool doEnable) {
  world().log().Infof("$N- ENABLING DARKNESS WALL: {}", engine::BoolName(doEnable));
  enabled_ = doEnable;
  if (InspectableObject* barrier = inspectableObject.Get()) {
    if (doEnable) barrier->Enable();
    else barrier->Disable();
  }
  EnableFogParticles(doEnable);
  if (blocker) blocker->SetActive(doEnable);
  // Read and refreshed after the blocker has changed, so the fog is worked out for the new state.
  // Without a blocker the wall's own position serves.
  const engine::Vec3 at = blocker ? blocker->transform().position() : transform().position();
  world().System<engine::FogOfWar>().RefreshArea(at, FOG_REFRESH_RANGE);
}

void DarknessWall::EnableFogParticles(bool doEnable) {
  if (particleEffectRoot) particleEffectRoot->SetActive(doEnable);
}

}  // namespace vorlane
