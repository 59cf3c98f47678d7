// The vendor's stock, which grows with the game phase, and the four trades on it: buying,
// selling, heirlooms for attribute points and gun upgrades for credits.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/core/PlayerData.h"
#include "game/core/Settings.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"

namespace vorlane {

namespace {

engine::Log& Log() {
  return engine::Log::Current();
}

bool Contains(const std::vector<int>& ids, int id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// The data numbers its phase lists from 1 while gamePhaseItems counts from 0, so "gamePhase3Items"
// lands at index 2. InitStoreItems and ChangeGamePhase both rely on that shift.
void ItemManager::ReadStore(engine::Fields& f) {
  f.field("pistolAmmoBoxId", pistolAmmoBoxId)
      .field("rifleAmmoBoxId", rifleAmmoBoxId)
      .field("shotgunAmmoBoxId", shotgunAmmoBoxId)
      .field("sniperAmmoBoxId", sniperAmmoBoxId)
      .field("gamePhase1Items", gamePhaseItems[0])
      .field("gamePhase2Items", gamePhaseItems[1])
      .field("gamePhase3Items", gamePhaseItems[2])
      .field("gamePhase4Items", gamePhaseItems[3])
      .field("gamePhase5Items", gamePhaseItems[4]);
}

// ---------------------------------------------------------------------------------------------
// The stock

void ItemManager::InitStoreItems(const std::vector<int>& boughtItems, int gamePhase,
                                 bool newItems) {
  // Rebuilds the stock from nothing: ammunition boxes first, then the lists of the phases reached
  // so far, less the items already bought. Calling it again does not double the stock, because the
  // old one is cleared first.
  Log().Info("INIT STORE ITEMS");
  storeItems_.clear();
  newStoreItems_ = newItems;
  // The boxes are not held against boughtItems. This agrees with BuyItem, which leaves a box in
  // the stock and does not record it as bought.
  AddStoreItems({pistolAmmoBoxId, rifleAmmoBoxId, shotgunAmmoBoxId, sniperAmmoBoxId});
  // Outside phases 1 to 7 the vendor has ammunition and nothing else.
  if (gamePhase >= 1 && gamePhase <= 7) {
    // Lists add up: phase 3 loads indexes 0, 1 and 2. A phase beyond the number of lists loads
    // them all, and the cap keeps the index inside gamePhaseItems.
    const int lists = std::min(gamePhase, static_cast<int>(gamePhaseItems.size()));
    for (int p = 0; p < lists; ++p) {
      // A bought id stays out of the rebuilt stock; BuyItem records such ids through
      // AddBoughtItem.
      std::vector<int> ids;
      for (int id : gamePhaseItems[static_cast<size_t>(p)])
        if (!Contains(boughtItems, id)) ids.push_back(id);
      AddStoreItems(ids);
    }
  }
  if (newItems) QueueNewStockMessage(LOADED_STOCK_MESSAGE_DELAY);
}

// Appends the list of the phase just entered, so phase 3 adds index 2. Nothing is compared with
// the present stock and earlier lists are not revisited, so enter the phases in order and once
// each. Phase 1 or a phase above 5 adds no items but still sets the flag and queues the message.
void ItemManager::ChangeGamePhase(int phase) {
  world().log().Infof("New vendor stock for game phase {}", phase);
  newStoreItems_ = true;
  if (phase >= 2 && phase <= 5) AddStoreItems(gamePhaseItems[static_cast<size_t>(phase - 1)]);
  QueueNewStockMessage(NEW_STOCK_MESSAGE_DELAY);
}

// The UI is looked up when the delay has run out, not when the call is made, and the message is
// dropped if there is none by then. The callback captures nothing that could go stale in between.
void ItemManager::QueueNewStockMessage(float delay) {
  Manager::CallLater(
      *this,
      [] {
        if (UIManager* u = Manager::ui()) u->QueueObjectiveMessage(std::string(NEW_STOCK_MESSAGE));
      },
      delay);
}

// Ids without an item are skipped and the rest still go in. The joined list serves the log alone;
// the name is logged before the move, which empties the local pointer.
void ItemManager::AddStoreItems(const std::vector<int>& newItems) {
  const std::string list = fmt::format("{}", fmt::join(newItems, ", "));
  for (int id : newItems) {
    GameItemPtr item = GameItem::Create(id);
    if (!item) continue;  // the database said which id it lacks
    Log().Infof("storeItems: {} add item - {}", list, item->name());
    storeItems_.push_back(std::move(item));
  }
}

void ItemManager::AddStoreItem(int newItem) {
  Log().Infof("Adding store item with id of: {0}", newItem);
  if (GameItemPtr item = GameItem::Create(newItem)) storeItems_.push_back(std::move(item));
}

// Compares the item pointers, not the ids, so another item made from the same id stays. An item
// that is not in the stock changes nothing.
void ItemManager::RemoveStoreItem(const GameItemPtr& item) {
  auto it = std::find(storeItems_.begin(), storeItems_.end(), item);
  if (it != storeItems_.end()) storeItems_.erase(it);
}

// Chooses what each vendor window shows and returns a list of its own, so later changes to the
// stock or inventory do not disturb the one the caller holds. Default and Talk give an empty list.
std::vector<GameItemPtr> ItemManager::GetNPCItems(NPCWindowState winState) {
  std::vector<GameItemPtr> out;
  switch (winState) {
    case NPCWindowState::Buy:
      // Asking for the Buy list counts as having seen the new stock, so this call changes state
      // and should not be used for a mere look.
      newStoreItems_ = false;
      return storeItems_;
    case NPCWindowState::Sell:
      // The order of the types is the order of the window: junk, equipment, guns. Heirlooms are
      // left out because they go through the Trade list instead.
      for (ItemType type : {ItemType::Junk, ItemType::Equipment, ItemType::Gun})
        for (const GameItemPtr& i : GetInventoryByType(type))
          if (i->quality != ItemQuality::Heirloom) out.push_back(i);
      return out;
    case NPCWindowState::Trade:
      for (const GameItemPtr& i : GetInventoryByType(ItemType::Junk))
        if (i->quality == ItemQuality::Heirloom) out.push_back(i);
      return out;
    case NPCWindowState::Upgrade: {
      std::vector<GameItemPtr> guns = GetInventoryByType(ItemType::Gun);
      // Unarmed, there is no gun in hand to offer.
      if (currentGun_) guns.push_back(currentGun_);
      // Guns with no upgrade left are dropped, in line with the -1 that UpgradeCost gives for
      // them.
      for (const GameItemPtr& g : guns)
        if (g->upgradesBought() < g->upgradesAvailable()) out.push_back(g);
      return out;
    }
    case NPCWindowState::Default:
    case NPCWindowState::Talk:
      break;
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Trades

int ItemManager::SellPrice(const GameItem& item) {
  // Equipment and guns fetch a share of their value, other types the full value. The cast drops
  // the fraction: with a share of 0.25, a value of 99 gives 24.75 and pays 24.
  const int value = item.itemValue();
  if (item.type() == ItemType::Equipment || item.type() == ItemType::Gun)
    return static_cast<int>(Settings::SELL_ITEM_PERCENTAGE * static_cast<float>(value));
  return value;
}

// The number of upgrades bought is the index of the next price, so a gun with two upgrades pays
// entry 2, the third price. The result is -1 when the gun has no upgrade left or the price table
// ends first; test for it before charging.
int ItemManager::UpgradeCost(const GameItem& gun) {
  const int bought = gun.upgradesBought();
  constexpr int priced = static_cast<int>(Settings::WEAPON_UPGRADE_COSTS_CREDIT.size());
  if (bought < 0 || bought >= gun.upgradesAvailable() || bought >= priced) return -1;
  return Settings::WEAPON_UPGRADE_COSTS_CREDIT[static_cast<size_t>(bought)];
}

// Shared exit of the four trades: logs the reason, keeps the line in refusal_ and returns false so
// that a trade can return the call itself. A trade that succeeds clears refusal_.
bool ItemManager::Refuse(std::string why, std::string_view line) {
  Log().Warningf("[Warning] {}", why);
  refusal_ = std::string(line);
  return false;
}

// Every refusal comes before the first change, so a refused purchase leaves credits, stock and
// inventory as they were. Pass a pointer of your own, such as one from GetNPCItems: a reference
// into storeItems_ would name the next item once RemoveStoreItem has erased this one.
bool ItemManager::BuyItem(const GameItemPtr& gItem) {
  PlayerData* pd = PlayerManager::playerData();
  if (!gItem || !pd) return Refuse("Nothing to buy", "");
  // A second confirm on an item already sold to the player finds it gone from the stock.
  if (std::find(storeItems_.begin(), storeItems_.end(), gItem) == storeItems_.end())
    return Refuse(fmt::format("{} is no longer in the vendor's stock", gItem->name()),
                  "Sold out.");
  const int price = gItem->itemValue();
  if (pd->credits < price)
    return Refuse(fmt::format("{} costs {}; the player has {} credits", gItem->name(), price,
                              pd->credits),
                  "You can't afford that.");
  if (gItem->type() == ItemType::Ammo) {
    const GunType pool = gItem->bItem->gType;
    if (pd->GetFreeAmmoSpace(pool) <= 0)
      return Refuse(fmt::format("There is no room for {} in the ammunition pool", gItem->name()),
                    "You can't carry any more of that.");
    // The full price is due even when part of the box fits. With room for 10 rounds and a box of
    // 30, AddAmmo refuses and the 10 are added as loose bullets.
    pd->AddCredits(-price);
    // A box that does not fit whole fills the pool; the box itself never runs out.
    if (!pd->AddAmmo(pool, gItem)) pd->AddBullets(pd->GetFreeAmmoSpace(pool), pool);
    refusal_.clear();
    return true;
  }
  // Checked before anything is charged: a bought item can never come back to the stock.
  if (!CheckSpace(1))
    return Refuse(fmt::format("There is no room in the inventory for {}", gItem->name()),
                  "You've got no room for that.");
  pd->AddCredits(-price);
  RemoveStoreItem(gItem);
  // Recording the id keeps the item out when InitStoreItems builds the stock from the bought list.
  pd->AddBoughtItem(gItem->bItemID);
  AddItemToInventory(gItem);
  refusal_.clear();
  return true;
}

// An index below 0 means the item is not in the inventory, which stops a second confirm from
// paying twice. The price is worked out before the item is removed.
bool ItemManager::SellItem(const GameItemPtr& gItem) {
  PlayerData* pd = PlayerManager::playerData();
  if (!gItem || !pd) return Refuse("Nothing to sell", "");
  if (GetIndexOfInventory(gItem) < 0)
    return Refuse(fmt::format("{} is not in the inventory to sell", gItem->name()), "");
  pd->AddCredits(SellPrice(*gItem));
  RemoveItem(gItem);
  refusal_.clear();
  return true;
}

// Pays one attribute point whatever the item is worth. Ownership is tested here; that the item is
// an heirloom rests on the Trade list of GetNPCItems.
bool ItemManager::TradeHeirloom(const GameItemPtr& gItem) {
  PlayerData* pd = PlayerManager::playerData();
  if (!gItem || !pd) return Refuse("Nothing to trade", "");
  if (GetIndexOfInventory(gItem) < 0)
    return Refuse(fmt::format("{} is not in the inventory to trade", gItem->name()), "");
  pd->AddAttributePoint();
  RemoveItem(gItem);
  refusal_.clear();
  return true;
}

bool ItemManager::UpgradeGun(const GameItemPtr& gItem) {
  PlayerData* pd = PlayerManager::playerData();
  if (!gItem || !pd) return Refuse("Nothing to upgrade", "");
  // The gun in hand is compared on its own, as in the Upgrade list, where it is added to the guns
  // of the inventory.
  if (gItem != currentGun_ && GetIndexOfInventory(gItem) < 0)
    return Refuse(fmt::format("{} is not the player's to upgrade", gItem->name()), "");
  // The cost is read before UpgradeItem, since it depends on the number of upgrades already
  // bought.
  const int cost = UpgradeCost(*gItem);
  if (cost < 0)
    return Refuse(fmt::format("{} has no upgrade left", gItem->name()), "That's as good as it gets.");
  if (pd->credits < cost)
    return Refuse(fmt::format("The upgrade of {} costs {}; the player has {} credits",
                              gItem->name(), cost, pd->credits),
                  "You can't afford that.");
  pd->AddCredits(-cost);
  gItem->UpgradeItem();
  // Comes after the upgrade so that the refreshed values are taken from the improved gun.
  pd->RefreshGunStats();
  refusal_.clear();
  return true;
}

}  // namespace vorlane
