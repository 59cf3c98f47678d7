/*
 * Keeps two fog-of-war records in step with one object: one reveals the map, the other serves
 * line-of-sight tests. Awake obtains both switched off, LateUpdate pushes position and ranges into
 * them, and OnDestroy hands them back to the fog system. The fields here are the source, so a
 * range written straight into a record lasts only until the next LateUpdate with isActive set.
 */
#include "game/fx/FOWPlayerRevealer.h"

#include "engine/addons/FogOfWar.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(FOWPlayerRevealer)

void FOWPlayerRevealer::Read(engine::Fields& f) {
  f.field("range", range)
      .field("playerLOSCheckRange", playerLOSCheckRange)
      .field("isActive", isActive);
}

void FOWPlayerRevealer::Awake() {
  auto& fog = world().System<engine::FogOfWar>();
  lOSRevealer = fog.AddLineOfSightRevealer();
  lOSRevealer->isActive = false;
  mRevealer = fog.CreateRevealer("Player");
  mRevealer->lineOfSight = engine::LineOfSight::EveryUpdate;
  mRevealer->isActive = false;
}

void FOWPlayerRevealer::ChangeSightRange(float r) {
  range.y = r;
  if (mRevealer) mRevealer->outer = r;
}

void FOWPlayerRevealer::ChangeLoSCheck(engine::LineOfSight mode) {
  if (mRevealer) mRevealer->lineOfSight = mode;
}

void FOWPlayerRevealer::Rebuild() {
  if (mRevealer) mRevealer->DropBuffer();
}

void FOWPlayerRevealer::LateUpdate() {
  if (!mRevealer || !lOSRevealer) return;
  const engine::Vec3 p = transform().position();
  if (isActive) {
    mRevealer->DropBuffer();
    mRevealer->position = p;
    mRevealer->inner = range.x;
    mRevealer->outer = range.y;
    mRevealer->isActive = true;
    lOSRevealer->DropBuffer();
    lOSRevealer->position = p;
    lOSRevealer->inner = 0.0f;
    lOSRevealer->outer = playerLOSCheckRange;
    lOSRevealer->isActive = true;
  } else {
    // The line-of-sight record's own isActive is left alone: still false if LateUpdate has never
    // run with isActive set, true afterwards.
    mRevealer->isActive = false;
    mRevealer->DropBuffer();
    lOSRevealer->DropBuffer();
  }
}

void FOWPlayerRevealer::OnEnable() {
  // Only the flag is restored here; the record keeps its old position until LateUpdate moves it.
  if (mRevealer) mRevealer->isActive = isActive;
}

void FOWPlayerRevealer::OnDisable() {
  if (mRevealer) mRevealer->isActive = false;
}

void FOWPlayerRevealer::OnDestroy() {
  auto& fog = world().System<engine::FogOfWar>();
  if (mRevealer) fog.DeleteRevealer(mRevealer);
  if (lOSRevealer) fog.DeleteRevealer(lOSRevealer);
  mRevealer.reset();
  lOSRevealer.reset();
}

}  // namespace vorlane
