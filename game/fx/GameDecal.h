#pragma once

#include <memory>

#include "engine/addons/DecalSystem.h"
#include "engine/scene/Ref.h"

namespace vorlane {

class GameDecalSystem;
class GameDecalTarget;

// One bullet hole: its projector, the target it sits on and the decal system that holds it
// (kept directly, so a hole whose target went with its scene can still be removed).
class GameDecal {
 public:
  std::shared_ptr<engine::DecalProjector> projector;
  engine::Ref<GameDecalTarget> target;
  engine::Ref<GameDecalSystem> system;
  void Clear();
};

}  // namespace vorlane
