/*
 * Turns player actions into the radius of a sphere collider. An action is matched to its row, the
 * row's range is scaled by the magnitude, and a routine holds the sphere at that size for
 * soundDuration before setting it back to rest.
 */
#include "game/enemies/SoundField.h"

#include <fmt/format.h>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "game/core/Manager.h"
#include "game/ui/UIManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(SoundField)

void SoundField::Row::Read(engine::Fields& f) {
  f.field("action", action).field("range", range);
}

void SoundField::Read(engine::Fields& f) {
  f.field("rows", rows).field("soundDuration", soundDuration).ref("field", field);
}

void SoundField::Awake() {
  if (!field) field = GetComponent<engine::SphereCollider>();
}

void SoundField::Start() { SetRadius(kRestRadius); }

float SoundField::radius() const {
  const engine::SphereCollider* s = field.Get();
  return s ? s->radius : 0.0f;
}

void SoundField::SetRadius(float r) {
  if (engine::SphereCollider* s = field.Get()) s->radius = r;
}

void SoundField::OnPlayerEvent(PlayerAction action, float magnitude) {
  const Row* row = nullptr;
  // The first row for the action wins; an action without a row makes no noise and is not counted.
  for (const Row& r : rows)
    if (r.action == action) {
      row = &r;
      break;
    }
  if (!row) return;
  lastEvent_ = action;
  // A range of 4 at magnitude 0.5 reaches 2, while the debug line prints the unscaled 4.
  lastReach_ = row->range * magnitude;
  ++events_;
  if (UIManager* ui = Manager::ui())
    ui->PrintDebug(fmt::format("STARTING SOUND FIELD: {}  Size: {}", engine::EnumToString(action),
                               row->range));
  // Each noise has its own routine; the first to end brings the sphere back to rest.
  if (gameObject().activeInHierarchy()) StartRoutine(Noise(lastReach_));
}

engine::Routine SoundField::Noise(float r) {
  // With the default 0.2 s, noises at 0 and 0.1 s bring the sphere to rest at 0.2 s.
  SetRadius(r);
  co_await engine::WaitForSeconds{soundDuration};
  SetRadius(kRestRadius);
}

void SoundField::SetRange(PlayerAction action, float range) {
  for (Row& r : rows) {
    if (r.action == action) {
      r.range = range;
      return;
    }
  }
}

float SoundField::RangeOf(PlayerAction action) const {
  for (const Row& r : rows)
    if (r.action == action) return r.range;
  return 0.0f;
}

}  // namespace vorlane
