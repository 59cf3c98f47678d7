#pragma once

#include <string>
#include <vector>

#include "engine/data/Fields.h"
#include "game/fx/GroundType.h"

namespace vorlane {

// The step clips (by name) of one ground kind.
struct FootStepSound {
  GroundType groundType = GroundType::Indoor;
  std::vector<std::string> stepSounds;
  void Read(engine::Fields& f) { f.field("groundType", groundType).field("stepSounds", stepSounds); }
};

}  // namespace vorlane
