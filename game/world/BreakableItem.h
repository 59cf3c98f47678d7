#pragma once

#include "engine/scene/Component.h"
#include "game/core/GunType.h"

namespace vorlane {

// A world object a shot can break. So far what shots ask of it: take a hit from a gun type.
class BreakableItem : public engine::Component {
  VORLANE_COMPONENT(BreakableItem)

 public:
  void Read(engine::Fields& f) override;
  void OnHit(GunType type);

  int hits() const { return hits_; }
  GunType lastGunType() const { return lastGunType_; }

 private:
  int hits_ = 0;
  GunType lastGunType_ = GunType::None;
};

}  // namespace vorlane
