#pragma once

#include <memory>
#include <vector>

#include "engine/base/Vec.h"
#include "game/combat/StatusEffect.h"
#include "game/core/GunType.h"

namespace vorlane {

// One shot's hit on a body: its push, its critical and head-shot flags, the gun and the ordered
// effects it applies (the first two are its damage and its stun). Taken from the pool on Health
// (Health::CreateHitEffectInfo) and handed back by Health::OnHit.
struct HitEffectInfo {
  engine::Vec3 force{0.0f};
  bool criticalHit = false;
  bool headShot = false;
  GunType gunType = GunType::None;
  std::vector<StatusEffect> statusEffects;

  std::vector<StatusEffect>& effects() { return statusEffects; }

  void Reset() {
    force = engine::Vec3(0.0f);
    criticalHit = false;
    headShot = false;
    if (!statusEffects.empty()) statusEffects.clear();
    gunType = GunType::None;
  }
};

using HitEffectInfoPtr = std::unique_ptr<HitEffectInfo>;

}  // namespace vorlane
