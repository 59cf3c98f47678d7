#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "game/items/BaseItem.h"
#include "game/items/ItemEnums.h"
#include "game/items/ItemStat.h"

namespace vorlane {

class GameItem;
// Items are shared by reference: moving an item between the inventory, the worn slots, the
// quest list and the keys moves the same instance.
using GameItemPtr = std::shared_ptr<GameItem>;

// The three fields of a well-formed seven-character id string.
struct ParsedItemId {
  int baseId = 0;
  int firstCount = 0;   // a gun's upgrades, a key's uses, any other item's stack count
  int secondCount = 0;  // a gun's stack count
};

// One item the player has, sees in a container or can buy: its template plus what differs
// between instances. Its id string of seven characters is the only form in which items are
// saved: base id (3 digits), first count (2), second count (2).
class GameItem {
 public:
  // Build through Create / FromId, which find the template: an item always has one.
  explicit GameItem(BaseItemPtr bi);
  GameItem(BaseItemPtr bi, int stackSize);

  // Null (after the database's warning) when no template has the base id.
  static GameItemPtr Create(int id);
  static GameItemPtr Create(int id, int stackSize);
  static GameItemPtr Create(BaseItemPtr bi);
  static GameItemPtr Create(BaseItemPtr bi, int stackSize);
  // Rebuilds a saved item. Id strings come from save files: a short, malformed or unknown
  // one is a log line and null. Counts outside what the template allows are brought in range.
  static GameItemPtr FromId(std::string_view internalId);

  // The one validating reader of id strings: seven characters, three digits, then two count
  // fields of two digits or "-1". Logs why and returns nothing otherwise.
  static std::optional<ParsedItemId> ParseInternalId(std::string_view internalId);

  static std::string CreateInternalId(int baseId, int firstCount, int secondCount = 0);
  // Lenient readers of the fixed positions; 0 for what is not there.
  static int GetBaseIdFromInternalId(std::string_view internalId);
  static int GetNumberOfUpgradesFromInternalId(std::string_view internalId);
  static int GetStackSizeFromInternalID(std::string_view internalId);
  static int RemoveZeros(std::string_view text);

  static std::string ColorToHex(const engine::Color& c);
  static std::string ColorToRichTextHex(const engine::Color& c);
  static ItemQuality GetQualityFromString(std::string_view text);

  int baseItemID() const { return bItemID; }
  const BaseItemPtr& baseItem() const { return bItem; }
  std::string name() const;
  int upgradesAvailable() const { return bItem->maxUpgrades; }
  int upgradesBought() const { return upgradesBought_; }
  std::vector<ItemStat>& stats() { return stats_; }
  const std::vector<ItemStat>& stats() const { return stats_; }
  const std::vector<ItemStat>& upgrades() const { return upgrades_; }
  bool isQuestItem() const { return isQuestItem_; }
  ItemType type() const { return bItem->type; }

  int stackSizeCurrent() const { return stackSizeCurrent_; }
  // Also rewrites the id string; meant for ammunition, junk and consumables.
  void SetStackSizeCurrent(int count);

  // The vendor's price: the base value, times the count for junk.
  int itemValue() const;

  void UpgradeItem();
  void ApplyUpgrades();
  void RefreshStats();
  void CopyStats();

  engine::Color color() const;
  std::string basicIcon() const;

  int bItemID = 0;
  ItemQuality quality = ItemQuality::None;
  BaseItemPtr bItem;
  std::string internalID;

 private:
  static GameItemPtr Build(const BaseItemPtr& bi, std::optional<int> stackSize);

  int stackSizeCurrent_ = 0;
  std::vector<ItemStat> stats_;
  std::vector<ItemStat> upgrades_;
  int upgradesBought_ = 0;
  bool isQuestItem_ = false;
};

}  // namespace vorlane
