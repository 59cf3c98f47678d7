#pragma once

#include <string>
#include <vector>

#include "engine/data/EnumNames.h"
#include "engine/scene/Component.h"
#include "game/items/AmmoDropTable.h"
#include "game/items/ItemStat.h"

namespace vorlane {

// One weighted entry of a loot table: an item by name (or an exact id string), its chance out
// of 100 and how many of it drop.
struct LootItem {
  std::string name;
  std::string optionalItemId;
  int chance = 0;
  bool isUniqueDrop = false;
  int minDropNumber = 1;
  int maxDropNumber = 1;
  void Read(engine::Fields& f);
};

// An authored table of what a source may hand out: its ammunition ranges and weighted items.
struct LootTable {
  std::string title;
  AmmoDropTable ammoCache;
  std::vector<LootItem> lootTable{LootItem{}};

  LootTable() { ammoCache.Init(); }
  void Init() { ammoCache.Init(); }
  void Read(engine::Fields& f);
};

enum class TitleModType { Prefix = 0, Suffix = 1 };

// A named variant an item may roll: a title word before or after its name and its main stats.
struct RandomLootOption {
  std::string titleMod;
  std::string uniqueId;
  TitleModType titleModType = TitleModType::Prefix;
  std::vector<ItemStat> mainStats{ItemStat{}};
  void Read(engine::Fields& f);
};

// A scene's list of such variants, authored for the designers' reference.
class RandomLootOptions : public engine::Component {
  VORLANE_COMPONENT(RandomLootOptions)

 public:
  void Read(engine::Fields& f) override;

  std::string listDescription;
  std::vector<RandomLootOption> options{RandomLootOption{}};
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::TitleModType, {"Prefix", 0}, {"Suffix", 1})
