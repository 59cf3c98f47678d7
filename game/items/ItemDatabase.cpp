/*
 * Loads the item file when templates are first needed and answers lookups by scanning its list in
 * order. The queries go through asset(), which makes one load attempt and otherwise supplies an
 * empty list. Instance() finds the component of the running World and remembers it between calls.
 * Templates are handed out as shared pointers, so one that is still held survives a replacement of
 * the list.
 */
#include "game/items/ItemDatabase.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"

namespace vorlane {

void ItemDatabase::Read(engine::Fields& f) {
  f.field("databaseFile", databaseFile).field("Count", Count);
}

ItemDatabase* ItemDatabase::Instance() {
  engine::World* world = engine::World::Current();
  if (!world) return nullptr;
  // Kept once found; found again when it is gone or belongs to another World.
  static engine::Ref<ItemDatabase> found;
  // A database that has been switched off is passed over too, and the search runs again.
  if (ItemDatabase* db = found.Get(); db && &db->world() == world && db->isActiveAndEnabled())
    return db;
  auto* db = world->FindObjectOfType<ItemDatabase>();
  if (!db) world->log().Error("One active ItemDatabase is needed in the scene.");
  // A failed search stores null, so the next call searches again.
  found.Reset(db);
  return db;
}

ItemDatabaseAsset& ItemDatabase::asset() {
  if (!itemDatabase && !triedLoading_) {
    // Set before loading so that a refused file is not read again on every lookup.
    triedLoading_ = true;
    itemDatabase = ItemDatabaseAsset::Load(world().resources(), databaseFile);
  }
  // A refused file leaves an empty database: every lookup then warns and finds nothing.
  if (!itemDatabase) itemDatabase = std::make_shared<ItemDatabaseAsset>();
  return *itemDatabase;
}

bool ItemDatabase::loaded() {
  // Tests for at least one template, and may itself trigger the first load.
  return !asset().items.empty();
}

BaseItemPtr ItemDatabase::GetItem(int id16) {
  for (const BaseItemPtr& item : asset().items)
    if (item->id16 == id16) return item;
  world().log().Warningf("[Warning]  No item with id16, '{},' found.", id16);
  return nullptr;
}

BaseItemPtr ItemDatabase::GetItemByName(std::string_view itemName) {
  for (const BaseItemPtr& item : asset().items)
    if (item->name == itemName) return item;
  world().log().Warningf("[Warning]  No item with itemName, '{},' found.", itemName);
  return nullptr;
}

std::vector<BaseItemPtr> ItemDatabase::GetItemsOfType(ItemType type) {
  std::vector<BaseItemPtr> out;
  for (const BaseItemPtr& item : asset().items)
    if (item->type == type) out.push_back(item);
  return out;
}

std::vector<BaseItemPtr> ItemDatabase::GetQuestItems() {
  std::vector<BaseItemPtr> out;
  for (const BaseItemPtr& item : asset().items)
    if (item->isQuestItem) out.push_back(item);
  return out;
}

const std::vector<std::string>& ItemDatabase::itemNames() {
  // The returned reference is to this member, so a caller that needs an earlier result must copy
  // it.
  itemNames_.clear();
  for (const BaseItemPtr& item : asset().items) itemNames_.push_back(item->name);
  return itemNames_;
}

const std::vector<BaseItemPtr>& ItemDatabase::items() {
  // The reference points into the asset, so do not keep it across SetItems or SetAsset.
  return asset().items;
}

void ItemDatabase::SetItems(std::vector<BaseItemPtr> items) {
  // Going through asset() uses up the load attempt first, so a later lookup does not replace these
  // items with the file's.
  asset().items = std::move(items);
}

const std::string& ItemDatabase::iconAtlas() {
  return asset().iconAtlas;
}

VORLANE_REGISTER_COMPONENT(ItemDatabase)

}  // namespace vorlane
