/*
 * Fills an item template from data fields and turns enum names into values. Stats arrive as texts,
 * which ReadStats parses one by one, while the three name lookups share MatchName and so treat an
 * unknown name alike.
 */
#include "game/items/BaseItem.h"

#include "engine/base/Log.h"
#include "engine/data/Fields.h"

namespace vorlane {

namespace {

void ReadStats(engine::Fields& f, std::string_view key, std::vector<ItemStat>& out) {
  std::vector<std::string> texts;
  f.field(key, texts);
  // Makes a second Read replace the earlier stats instead of adding to them.
  out.clear();
  for (const std::string& text : texts) {
    if (auto stat = ItemStat::FromText(text)) {
      out.push_back(*stat);
    } else {
      // A text that does not parse is reported under its key and adds no entry, so out can end up
      // shorter than the list that was read.
      f.Error(key, "bad stat '" + text + "' (expected an identifier, '+' or '%' and an amount)");
    }
  }
}

template <typename E>
E MatchName(std::string_view text, std::string_view enumName) {
  if (auto v = engine::EnumFromString<E>(text)) return *v;
  engine::Log::Current().Warningf("[Warning] < {} > did not match up with a {}.", text, enumName);
  // Relies on zero being the None value of each enum this is used with.
  return static_cast<E>(0);
}

}  // namespace

void BaseItem::Read(engine::Fields& f) {
  f.field("id16", id16)
      .field("name", name)
      .field("description", description)
      .field("vendorDescription", vendorDescription)
      .field("slot", slot)
      .field("type", type)
      .field("gType", gType)
      .field("aType", aType)
      .field("isSilenced", isSilenced)
      .field("laserSight", laserSight)
      .field("isQuestItem", isQuestItem)
      .field("baseValue", baseValue)
      .field("uniqueQuality", uniqueQuality)
      .field("stackSizeMax", stackSizeMax)
      .field("maxUpgrades", maxUpgrades)
      .field("attachment", attachment)
      .field("iconName", iconName)
      .field("audibleRange", audibleRange);
  ReadStats(f, "statsPerUpgrade", statsPerUpgrade);
  ReadStats(f, "stats", stats);
}

ItemType BaseItem::GetItemType(std::string_view text) {
  return MatchName<ItemType>(text, "ItemType");
}

ItemSlot BaseItem::GetSlot(std::string_view text) {
  return MatchName<ItemSlot>(text, "ItemSlot");
}

GunType BaseItem::GetGunType(std::string_view text) {
  return MatchName<GunType>(text, "GunType");
}

}  // namespace vorlane
