/*
 * Loads an area's ammunition drop chance and its four cache ranges from data fields. The types are
 * not among those fields: Init assigns them, and before it runs every entry still says Pistol.
 */
#include "game/items/AmmoDropTable.h"

#include "engine/data/Fields.h"

namespace vorlane {

void AmmoDropEntry::Read(engine::Fields& f) {
  f.field("minCacheSize", minCacheSize).field("maxCacheSize", maxCacheSize);
}

void AmmoDropTable::Init() {
  pistolCache.type = AmmoType::Pistol;
  rifleCache.type = AmmoType::Rifle;
  shotgunCache.type = AmmoType::Shotgun;
  sniperCache.type = AmmoType::Sniper;
}

void AmmoDropTable::Read(engine::Fields& f) {
  f.field("ammoDropChance", ammoDropChance)
      .field("pistolCache", pistolCache)
      .field("rifleCache", rifleCache)
      .field("shotgunCache", shotgunCache)
      .field("sniperCache", sniperCache);
}

}  // namespace vorlane
