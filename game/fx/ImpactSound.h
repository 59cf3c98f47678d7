#pragma once

#include <string>
#include <vector>

#include "engine/data/Fields.h"
#include "game/fx/HitType.h"

namespace vorlane {

// The hit clips (by name) of one struck surface.
struct ImpactSound {
  HitType materialType = HitType::None;
  std::vector<std::string> hitSounds;
  void Read(engine::Fields& f) { f.field("materialType", materialType).field("hitSounds", hitSounds); }
};

}  // namespace vorlane
