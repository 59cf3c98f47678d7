#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Template.h"
#include "game/core/GunType.h"
#include "game/items/ItemEnums.h"
#include "game/items/ItemStat.h"

namespace engine {
class Fields;
}

namespace vorlane {

// An item template from the item database; read-only while the game runs.
class BaseItem {
 public:
  int id16 = -1;  // 1..999; 0 means no item
  std::string name;
  std::string description;
  std::string vendorDescription;
  ItemSlot slot = ItemSlot::None;
  ItemType type = ItemType::None;
  GunType gType = GunType::None;
  GunType aType = GunType::None;  // None: the same as gType
  bool isSilenced = false;
  bool laserSight = false;
  bool isQuestItem = false;
  int baseValue = 0;
  ItemQuality uniqueQuality = ItemQuality::None;
  int stackSizeMax = 1;  // for a key, its uses (-1 unlimited)
  int maxUpgrades = 0;
  std::vector<ItemStat> statsPerUpgrade;
  std::vector<ItemStat> stats;
  engine::TemplateRef attachment;
  std::string iconName;
  float audibleRange = 0.0f;

  // The database file's fields; stats are texts such as "DPS +40".
  void Read(engine::Fields& f);

  // The value whose name equals the text exactly; None (0) with a warning otherwise.
  static ItemType GetItemType(std::string_view text);
  static ItemSlot GetSlot(std::string_view text);
  static GunType GetGunType(std::string_view text);

  std::vector<ItemStat> GetStatsArray() const { return stats; }
};

using BaseItemPtr = std::shared_ptr<const BaseItem>;

}  // namespace vorlane
