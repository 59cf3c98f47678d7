#include "game/enemies/SoundField.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(SoundField)

void SoundField::Row::Read(engine::Fields& f) {
  f.field("action", action).field("range", range);
}

void SoundField::Read(engine::Fields& f) {
  f.field("rows", rows);
}

void SoundField::OnPlayerEvent(PlayerAction action, float magnitude) {
  lastEvent_ = action;
  lastReach_ = RangeOf(action) * magnitude;
  ++events_;
}

void SoundField::SetRange(PlayerAction action, float range) {
  for (Row& r : rows) {
    if (r.action == action) {
      r.range = range;
      return;
    }
  }
  rows.push_back({action, range});
}

float SoundField::RangeOf(PlayerAction action) const {
  for (const Row& r : rows)
    if (r.action == action) return r.range;
  return 0.0f;
}

}  // namespace vorlane
