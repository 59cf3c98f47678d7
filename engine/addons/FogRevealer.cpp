/*
 * Keeps one record in the FogOfWar system in step with this component: Awake creates it, Sync
 * copies the position and settings into it, and OnDestroy gives it back.
 */
#include "engine/addons/FogRevealer.h"

#include "engine/addons/FogOfWar.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(FogRevealer)

void FogRevealer::Read(Fields& f) {
  f.field("range", range).field("lineOfSight", lineOfSight).field("isActive", isActive);
}

void FogRevealer::Awake() {
  record_ = world().System<FogOfWar>().CreateRevealer(gameObject().name());
  Sync();
}

void FogRevealer::TurnOn() {
  isActive = true;
  SetEnabled(true);
  // Runs after the enable, because the record's isActive also depends on isActiveAndEnabled().
  Sync();
}

void FogRevealer::Sync() {
  if (!record_) return;
  Vec3 p = transform().position();
  // Compared before the record is overwritten; a change of isActive alone keeps the worked-out
  // cells.
  if (p != record_->position || range.x != record_->inner || range.y != record_->outer ||
      record_->lineOfSight != lineOfSight)
    record_->DropBuffer();
  record_->position = p;
  record_->inner = range.x;
  record_->outer = range.y;
  record_->lineOfSight = lineOfSight;
  record_->isActive = isActive && isActiveAndEnabled();
}

void FogRevealer::OnDisable() {
  if (record_) record_->isActive = false;
}

void FogRevealer::OnDestroy() {
  if (record_) world().System<FogOfWar>().DeleteRevealer(record_);
  record_.reset();
}

}  // namespace engine
