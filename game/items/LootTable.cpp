/*
 * Reads loot tables and random item variants from data fields, turning the text form of each
 * variant's stats into ItemStat values.
 */
#include "game/items/LootTable.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(RandomLootOptions)

void LootItem::Read(engine::Fields& f) {
  f.field("name", name)
      .field("optionalItemId", optionalItemId)
      .field("chance", chance)
      .field("isUniqueDrop", isUniqueDrop)
      .field("minDropNumber", minDropNumber)
      .field("maxDropNumber", maxDropNumber);
}

void LootTable::Read(engine::Fields& f) {
  f.field("title", title).field("ammoCache", ammoCache).field("lootTable", lootTable);
  // The constructor ran Init on the defaults; it has to run again now that the read values are in
  // place.
  ammoCache.Init();
}

void RandomLootOption::Read(engine::Fields& f) {
  std::vector<std::string> stats;
  f.field("titleMod", titleMod)
      .field("uniqueId", uniqueId)
      .field("titleModType", titleModType)
      .field("mainStats", stats);
  // With no stats in the data, the list the option already holds stays, which for a new option is
  // one default stat.
  if (stats.empty()) return;
  mainStats.clear();
  for (const std::string& text : stats) {
    // A bad text is reported and left out, while the stats around it are kept.
    if (auto stat = ItemStat::FromText(text))
      mainStats.push_back(*stat);
    else
      f.Error("mainStats", "bad stat '" + text + "' (expected an identifier, '+' or '%' and an amount)");
  }
}

void RandomLootOptions::Read(engine::Fields& f) {
  f.field("listDescription", listDescription).field("options", options);
}

}  // namespace vorlane
