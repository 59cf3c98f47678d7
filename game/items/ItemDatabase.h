#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "game/items/BaseItem.h"
#include "game/items/ItemDatabaseAsset.h"

namespace vorlane {

// Answers template lookups by base id, name and kind. The database file is read on first use.
class ItemDatabase : public engine::Component {
  VORLANE_COMPONENT(ItemDatabase)

 public:
  void Read(engine::Fields& f) override;

  // The first active ItemDatabase of the running World; an error line when there is none.
  static ItemDatabase* Instance();

  // The first template with that base id; a warning and null when none has it.
  BaseItemPtr GetItem(int id16);
  // The first template with exactly that name; a warning and null otherwise.
  BaseItemPtr GetItemByName(std::string_view itemName);
  std::vector<BaseItemPtr> GetItemsOfType(ItemType type);
  std::vector<BaseItemPtr> GetQuestItems();
  // Refilled on every call; the same list each time.
  const std::vector<std::string>& itemNames();

  const std::vector<BaseItemPtr>& items();
  void SetItems(std::vector<BaseItemPtr> items);
  const std::string& iconAtlas();

  // Replaces the database (a test's own items, or a reload).
  void SetAsset(std::shared_ptr<ItemDatabaseAsset> asset) { itemDatabase = std::move(asset); }
  // Whether the file could be read.
  bool loaded();

  std::string databaseFile = "ItemDatabase.json";
  // How many base ids, from 0 upward, the ammunition id search probes.
  int Count = 0;

 private:
  ItemDatabaseAsset& asset();

  std::shared_ptr<ItemDatabaseAsset> itemDatabase;
  bool triedLoading_ = false;
  std::vector<std::string> itemNames_;
};

}  // namespace vorlane
