#pragma once

#include <string>

#include "engine/data/Fields.h"
#include "game/core/GunType.h"

namespace vorlane {

// One gun type's shot clip (by name).
struct ShotSound {
  GunType gunType = GunType::None;
  std::string sound;
  void Read(engine::Fields& f) { f.field("gunType", gunType).field("sound", sound); }
};

}  // namespace vorlane
