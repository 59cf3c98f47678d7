#pragma once

#include "game/core/AmmoType.h"

namespace engine {
class Fields;
}

namespace vorlane {

// The size range of one ammunition stack found in a container (max excluded).
struct AmmoDropEntry {
  AmmoType type = AmmoType::Pistol;
  int minCacheSize = 0;
  int maxCacheSize = 0;
  void Read(engine::Fields& f);
};

// An area's table of the ammunition its containers may hold, one entry per ammunition type.
struct AmmoDropTable {
  // Random ammunition is added when a uniform number in [0, 1] is at least this.
  float ammoDropChance = 0.0f;
  AmmoDropEntry pistolCache;
  AmmoDropEntry rifleCache;
  AmmoDropEntry shotgunCache;
  AmmoDropEntry sniperCache;

  // Gives the four entries their ammunition types.
  void Init();
  void Read(engine::Fields& f);
};

}  // namespace vorlane
