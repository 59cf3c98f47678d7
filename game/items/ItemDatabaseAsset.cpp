/*
 * Turns the item database's JSON text into a list of item templates, or into nothing at all.
 * Loading parses the text and passes the document on to the checks, which go entry by entry:
 * required fields first, then the typed read, then the value rules and the uniqueness of the id.
 * Faults are counted as they are logged, so one run can report problems in several entries before
 * the whole document is refused.
 */
#include "game/items/ItemDatabaseAsset.h"

#include <map>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/data/Fields.h"
#include "engine/data/JsonRead.h"
#include "engine/data/Resources.h"
#include "game/core/Settings.h"

namespace vorlane {

namespace {

// Builds the label used in error lines from whatever the entry offers, as it runs before anything
// is validated; the type checks keep a malformed id or name out of it. Entry 4 with id16 12 and
// name Cap becomes items[4] (id16 12 "Cap"), and with neither it is just items[4].
std::string EntryName(size_t index, const nlohmann::json& entry) {
  std::string what;
  if (entry.is_object()) {
    auto id = entry.find("id16");
    if (id != entry.end() && id->is_number_integer())
      what += "id16 " + id->dump();
    auto name = entry.find("name");
    if (name != entry.end() && name->is_string())
      what += fmt::format("{}\"{}\"", what.empty() ? "" : " ", name->get<std::string>());
  }
  return what.empty() ? fmt::format("items[{}]", index)
                      : fmt::format("items[{}] ({})", index, what);
}

// The checks the game's arithmetic relies on; returns the number of faults logged.
int CheckTemplate(const BaseItem& item, const std::string& file, const std::string& where) {
  int faults = 0;
  auto fault = [&](std::string_view message) {
    engine::Log::Current().Errorf("{}: {}: {}", file, where, message);
    ++faults;
  };
  // Id strings carry the base id in three digits.
  if (item.id16 < 1 || item.id16 > 999) fault(fmt::format("id16 {} is outside 1..999", item.id16));
  if (item.type == ItemType::None) fault("type None is not an item kind");
  // A key may have exactly -1 here; 0 is refused for a key as well.
  if (item.stackSizeMax < 1 && !(item.type == ItemType::Key && item.stackSizeMax == -1))
    fault(fmt::format("stackSizeMax {} (at least 1; -1 only for a key)", item.stackSizeMax));
  if (item.stackSizeMax > 99)
    fault(fmt::format("stackSizeMax {} does not fit an id string", item.stackSizeMax));
  // The upper bound follows the length of the upgrade price table, so extending that table raises
  // it.
  const int maxUpgrades = static_cast<int>(Settings::WEAPON_UPGRADE_COSTS_CREDIT.size());
  if (item.maxUpgrades < 0 || item.maxUpgrades > maxUpgrades)
    fault(fmt::format("maxUpgrades {} is outside 0..{}", item.maxUpgrades, maxUpgrades));
  if (item.type == ItemType::Ammo && item.gType == GunType::None)
    fault("ammunition needs the gType of the pool it fills");
  if (item.type == ItemType::Gun && item.gType == GunType::None) fault("a gun needs its gType");
  if (item.type == ItemType::Equipment && item.slot == ItemSlot::None)
    fault("equipment needs a slot");
  if (item.type != ItemType::Equipment && item.slot != ItemSlot::None)
    fault("only equipment has a slot");
  for (const ItemStat& up : item.statsPerUpgrade)
    if (!ItemStat::GetStat(item.stats, up.id))
      fault(fmt::format("the upgrade stat {} is not among its stats", ItemStat::GetName(up.id)));
  return faults;
}

}  // namespace

std::shared_ptr<ItemDatabaseAsset> ItemDatabaseAsset::Parse(const nlohmann::json& root,
                                                            std::string_view fileName) {
  engine::Log& log = engine::Log::Current();
  const std::string file(fileName);
  if (!root.is_object() || !root.contains("items") || !root["items"].is_array()) {
    log.Errorf("{}: expected an object with an array \"items\"", file);
    return nullptr;
  }
  auto asset = std::make_shared<ItemDatabaseAsset>();
  int faults = 0;
  if (root.contains("iconAtlas")) {
    if (root["iconAtlas"].is_string()) {
      asset->iconAtlas = root["iconAtlas"].get<std::string>();
    } else {
      log.Errorf("{}: iconAtlas: expected a text", file);
      ++faults;
    }
  }
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (it.key() != "items" && it.key() != "iconAtlas") {
      log.Errorf("{}: {}: unknown field", file, it.key());
      ++faults;
    }
  }

  std::map<int, std::string> seen;
  const nlohmann::json& entries = root["items"];
  for (size_t i = 0; i < entries.size(); ++i) {
    const nlohmann::json& entry = entries[i];
    const std::string where = EntryName(i, entry);
    if (!entry.is_object()) {
      log.Errorf("{}: {}: expected an object", file, where);
      ++faults;
      continue;
    }
    bool complete = true;
    // Tests presence only; a value of the wrong type gets past this loop and is left to Read. The
    // loop does not stop at the first gap, so each missing field gets its own line.
    for (const char* required : {"id16", "name", "type"}) {
      if (!entry.contains(required)) {
        log.Errorf("{}: {}: missing required field {}", file, where, required);
        ++faults;
        complete = false;
      }
    }
    if (!complete) continue;

    // A fresh context per entry keeps ctx.errors the count of this entry alone, which the decision
    // to skip it depends on.
    engine::BuildContext ctx;
    ctx.file = file;
    auto item = std::make_shared<BaseItem>();
    engine::Fields fields(entry, &ctx, nullptr, where);
    item->Read(fields);
    for (const std::string& unused : fields.Unused()) fields.Error(unused, "unknown field");
    faults += ctx.errors;
    // A template that was not read properly could cause misleading follow-on faults in the checks
    // below. Its id is not entered in seen either.
    if (ctx.errors > 0) continue;

    faults += CheckTemplate(*item, file, where);
    // emplace leaves an existing key alone: with id16 7 on entries 0, 3 and 5, both 3 and 5 are
    // reported against 0.
    auto [previous, fresh] = seen.emplace(item->id16, where);
    if (!fresh) {
      log.Errorf("{}: {}: id16 {} is already used by {}", file, where, item->id16,
                 previous->second);
      ++faults;
    }
    // Entries that failed the last two checks get here too; the fault count below keeps such a
    // list from being returned.
    asset->items.push_back(std::move(item));
  }
  if (faults > 0) {
    log.Errorf("{}: the item database was refused ({} faults)", file, faults);
    return nullptr;
  }
  return asset;
}

std::shared_ptr<ItemDatabaseAsset> ItemDatabaseAsset::Load(engine::Resources& resources,
                                                           std::string_view name) {
  auto text = resources.LoadText(name);
  if (!text) return nullptr;
  std::string error;
  std::optional<nlohmann::json> root = engine::json_read::Parse(*text, error, /*comments=*/true);
  if (!root) {
    engine::Log::Current().Errorf("{}: not valid JSON ({})", name, error);
    return nullptr;
  }
  return Parse(*root, name);
}

}  // namespace vorlane
