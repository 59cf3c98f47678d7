#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/ui/ItemUISlot.h"
#include "game/ui/NPCWindowState.h"
#include "game/ui/PauseMenuState.h"
#include "game/items/AmmoDropTable.h"
#include "game/items/GameItem.h"
#include "game/items/ItemEnums.h"
#include "game/items/ItemStat.h"

namespace vorlane {

class ItemAttachmentPoint;
class ItemDatabase;
class LootContainer;
struct LootItem;

// The single inventory service, in the persistent root tree (tagged "ItemManager"): the
// fixed-size inventory, the worn hat, buckle and shoes with their summed bonuses, the current
// gun, and the quest items.
class ItemManager : public engine::Component {
  VORLANE_COMPONENT(ItemManager)

 public:
  static constexpr int EQUIP_BONUS_COUNT = 15;
  static constexpr std::string_view HEADLAMP = "Headlamp";

  ItemManager();
  void Read(engine::Fields& f) override;
  void Awake() override;
  // Hands waiting rewards over once the inventory has room.
  void Update() override;

  // The item manager of the running World; null when there is none.
  static ItemManager* instance();
  // What a dead enemy leaves behind at `position` by its loot entry: enemies drop nothing.
  void RandomDrop(const std::string& /*lootEntry*/, engine::Vec3 /*position*/) {}
  // One entry drawn by the entries' chances (out of 100); none, with a warning, when the
  // draw lands past them all.
  const vorlane::LootItem* GetRandomLootItem(const std::vector<vorlane::LootItem>& items);

  // --- Looting a container ---
  // The player opened `lootableItem`: its list becomes the one being looted, sparse first
  // openings may gain ammunition, and the loot window opens on it.
  void LootRequest(LootContainer& lootableItem);
  // Takes the row `index` (holding `item`) out of the container; false when it (or its rest)
  // did not fit and stays there.
  bool LootItem(int index, const GameItemPtr& item);
  // Ammunition of a kind weighted by the rounds fired lately (Pistol, Rifle, Shotgun, Sniper
  // pools); none when no kind is drawn.
  GameItemPtr CreateAmmo(const std::array<int, 4>& recentAmmo);
  int GetRandomIndex(const std::vector<int>& weights);
  int getAmmoIdByType(AmmoType type) const;
  void OnLootWindowClose();
  // True while the container being looted holds items; closes the window otherwise.
  bool LootCheck();
  void SelectLootContainer(LootContainer& lc);
  void DeselectLootContainer();
  void SaveContainerContents() {}
  // The loot window hands back its list when it closes; it is the container's own.
  void UpdateLootContents(const std::vector<GameItemPtr>& list);
  // The list being looted: the container's own, empty while none is.
  std::vector<GameItemPtr>& lootContent();
  LootContainer* currentLootableItem() const { return currentLootableItem_.Get(); }
  int pistolAmmoId16 = -1;
  int rifleAmmoId16 = -1;
  int shotgunAmmoId16 = -1;
  int sniperAmmoId16 = -1;
  static ItemManager* Instance() { return instance(); }

  // Rebuilds inventory, current gun, worn items and quest items from the player record's
  // saved ids when the player object has been created. Bad ids are logged and skipped.
  static void Init(const std::vector<std::string>& itemIds, const std::string& equippedGun,
                   const std::vector<int>& equippedItemIds,
                   const std::vector<std::string>& questItemIds, int inventorySize,
                   engine::Transform* pTransform);

  // --- Inventory ---
  // Junk and consumables top up stacks of their kind first. False when the item (or the rest
  // of a stack, which it then keeps) did not fit; the caller keeps it.
  bool AddItemToInventory(const GameItemPtr& i, bool addToFixedInventory = true);
  bool CheckSpace(int slots) const;
  // Drops an item on a slot: stacks of one kind merge (the dropped item keeps what did not
  // fit), otherwise the slot takes it and the previous content is returned.
  GameItemPtr AddItemToInventorySlot(const GameItemPtr& item, int slot);
  GameItemPtr GetInventoryItem(int slot) const;
  // Only on the pause menu's inventory tab and for a slot inside the inventory: stores the item
  // and returns what was there; otherwise gives the item back unchanged.
  GameItemPtr ReplaceItemSlot(int slotNumber, const GameItemPtr& item, PauseMenuState menuState);
  // Discards the slot widget's item: the inventory slot holding it and the widget's own slot.
  void DestroyItemInSlot(const ItemUISlot* slot);
  void RemoveItem(const GameItemPtr& item);
  void RemoveItem(engine::GameObject* obj, const GameItemPtr& item);
  int GetIndexOfInventory(const GameItemPtr& item) const;
  int GetFirstNullIndexOfInventory() const;
  bool HasItem(std::string_view itemName) const;
  std::vector<GameItemPtr> GetInventoryByType(ItemType type) const;
  std::vector<std::string> inventoryItemIds() const;
  const std::vector<GameItemPtr>& fixedInventory() const { return fixedInventory_; }
  int totalInventorySize() const { return totalInventorySize_; }

  // --- Items and templates ---
  GameItemPtr CreateItemById(std::string_view iId) const { return GameItem::FromId(iId); }
  GameItemPtr CreateItemByBaseId(int iId) const { return GameItem::Create(iId); }
  GameItemPtr CreateItem(int id, int quantity) const { return GameItem::Create(id, quantity); }
  GameItemPtr CreateEquipment(int id) const { return GameItem::Create(id); }
  BaseItemPtr FindByID(int id16) const;
  BaseItemPtr FindItemByName(std::string_view itemName) const;
  void CopyItem(int id, BaseItem& target) const;
  ItemType GetRandomType();
  ItemQuality GetRandomQuality();
  static ItemQuality GetQualityByIndex(int index);
  static bool Between(int i, int left, int right) { return left < i && i < right; }
  static engine::Color GetColor(ItemColor col);
  const std::string& iconAtlas() const { return iconAtlas_; }

  // --- Worn equipment ---
  GameItemPtr currentHat() const { return equipped_[0]; }
  GameItemPtr currentBuckle() const { return equipped_[1]; }
  GameItemPtr currentShoes() const { return equipped_[2]; }
  GameItemPtr equippedHat() const { return currentHat(); }
  const std::array<GameItemPtr, 3>& equippedItems() const { return equipped_; }
  int hatId() const;
  int buckleId() const;
  int shoesId() const;
  bool usingMiningHelmet() const;
  bool HasEquipped(ItemSlot slot) const;
  bool CheckedEquipped(const GameItemPtr& item) const;
  // Whether the slot widget's item is worn or in hand; false without a slot.
  bool CheckedEquipped(const ItemUISlot* slot) const;
  static bool CanEquip(const GameItemPtr& item);
  // Whether the slot widget's item can be worn or held; false without a slot.
  static bool CanEquip(const ItemUISlot* slot);
  GameItemPtr GetEquippedBySimilarItem(const GameItemPtr& i) const;

  // Wears an item while loading; returns the attached model instances.
  std::vector<engine::Transform*> Place(const GameItemPtr& item, ItemSlot slot);
  std::vector<engine::Transform*> Place(const GameItemPtr& item);
  // Wears `item` in `slot` (none empties it) and returns what was worn there; an item of
  // another slot is handed back unchanged.
  GameItemPtr Replace(ItemSlot slot, const GameItemPtr& item);
  // Wears an inventory item; the previously worn one takes its inventory slot.
  GameItemPtr Equip(const GameItemPtr& item);
  std::vector<GameItemPtr> EquipItems(const std::vector<GameItemPtr>& items);
  // Takes worn equipment off (the caller keeps it); a gun comes back unchanged.
  GameItemPtr Unequip(const GameItemPtr& item);
  GameItemPtr Unequip(ItemSlot slot);
  // The gun in hand or the worn item of that equipment slot; none for any other.
  GameItemPtr GetEquipmentItem(ItemUISlot::EquipmentSlotType slot) const;
  void RemoveAllEquipment();
  void SetAttachmentPoints();

  void UpdateEquipBonuses();
  void DispatchStatChange();
  const std::array<ItemStat, EQUIP_BONUS_COUNT>& equipBonuses() const { return equipBonuses_; }
  int armorBonus() const;
  int healthBonus() const;
  float regenBonus() const;
  float critBonus() const;
  float evasionBonus() const;
  float meleeBonus() const;
  float movementBonus() const;
  float shootingMovementBonus() const;
  float clipSizeBonus() const;
  float reloadBonus() const;
  float damageBonus() const;
  float forceBonus() const;
  float spreadBonus() const;
  float rateBonus() const;
  float delayBonus() const;

  // --- The current gun ---
  const GameItemPtr& currentGun() const { return currentGun_; }
  std::string gunId() const;
  // Puts `gun` in the player's hands and returns the previous gun; none for a refused change
  // or for the gun already in hand. A gun from an inventory slot leaves that slot, which takes
  // the previous gun; one from outside needs a free slot for the previous gun.
  GameItemPtr EquipWeapon(GameItemPtr gun, bool forceCurrentToInventory);
  // True when the gun of that id string is now in hand.
  bool CreateAndEquipGun(std::string_view id);
  void RefreshGun();
  void OnEquipFail();

  // --- Quest items and keys ---
  const std::vector<GameItemPtr>& questItems() const { return questItems_; }
  std::vector<std::string> questItemIds() const;
  bool HasQuestItem(std::string_view itemName) const;
  void AddQuestItem(const GameItemPtr& i);
  void AlertQuestPickup();
  void RemoveQuestItembyId(int id);
  void RemoveQuestItemsbyId(const std::vector<int>& ids);
  // False when there is no such item. A reward the inventory has no room for waits (and is
  // saved with the inventory) until there is room; nothing given is lost.
  bool AddRewardItem(int id);
  const std::vector<GameItemPtr>& pendingRewards() const { return pendingRewards_; }
  // Moves waiting rewards into the inventory as far as there is room.
  void DeliverPendingRewards();
  void CheckForMeleeWeapon(int id);
  void SetMelee();
  std::vector<GameItemPtr> GetKeyItemsList() const;
  std::vector<GameItemPtr> GetKeyItems() const { return GetKeyItemsList(); }
  void ClearQuestAndKeys();
  // --- The vendor's stock and trading ---
  // Rebuilds the stock when the player record is loaded: the four ammunition boxes, then the
  // lists of phases 1 up to `gamePhase` (all five from phase 5 to 7, none outside 1..7)
  // without the base ids bought before.
  void InitStoreItems(const std::vector<int>& boughtItems, int gamePhase, bool newItems);
  // A new game phase: new stock (phases 2 to 5 add their list), told 55 s later.
  void ChangeGamePhase(int phase);
  void AddStoreItems(const std::vector<int>& newItems);
  void AddStoreItem(int newItem);
  void RemoveStoreItem(const GameItemPtr& item);
  // What a view of the vendor window lists; the Buy view marks the stock as seen.
  std::vector<GameItemPtr> GetNPCItems(NPCWindowState winState);
  // The trades. Each checks what it takes before it takes anything: false (and nothing
  // changed) for an item that is not on offer any more, credits that do not cover the price,
  // no room in the inventory or the ammunition pool, or a gun without upgrades left.
  bool BuyItem(const GameItemPtr& gItem);
  bool SellItem(const GameItemPtr& gItem);
  bool TradeHeirloom(const GameItemPtr& gItem);
  bool UpgradeGun(const GameItemPtr& gItem);
  // What the player gets for an item: part of the value for guns and equipment, all of it
  // for the rest.
  static int SellPrice(const GameItem& item);
  // The next upgrade's price; -1 when the gun has none left that can be bought.
  static int UpgradeCost(const GameItem& gun);
  // Why the last trade was refused, as the vendor says it; empty after a trade went through.
  const std::string& refusal() const { return refusal_; }

  static constexpr float NEW_STOCK_MESSAGE_DELAY = 55.0f;
  static constexpr float LOADED_STOCK_MESSAGE_DELAY = 20.0f;
  static constexpr std::string_view NEW_STOCK_MESSAGE =
      "I've got some new stock that might interest you.";

  bool newStoreItems() const { return newStoreItems_; }
  void SetNewStoreItems(bool on) { newStoreItems_ = on; }
  const std::vector<GameItemPtr>& storeItems() const { return storeItems_; }
  void SetStoreItems(std::vector<GameItemPtr> items) { storeItems_ = std::move(items); }

  // Editor values: the boxes always on sale, and the base ids each game phase adds.
  int pistolAmmoBoxId = 0;
  int rifleAmmoBoxId = 0;
  int shotgunAmmoBoxId = 0;
  int sniperAmmoBoxId = 0;
  std::array<std::vector<int>, 5> gamePhaseItems;

  // Editor values: base ids of the two melee key items.
  int crowbarId = 0;
  int baseballBatId = 0;

  engine::Ref<engine::Transform> playerTransform;

  // The loaded area's container ammunition, handed over when an area load completes.
  void LoadAmmoTable(const AmmoDropTable& ammo) { ammoTable = ammo; }
  AmmoDropTable ammoTable;

 private:
  static bool IsHeadlamp(const GameItemPtr& item);
  static bool Stackable(const GameItemPtr& item);
  int OccupiedSlots() const;
  // Tops up the stacks of i's kind that have room; true when nothing is left of i.
  bool TopUpStacks(const GameItemPtr& i);
  std::vector<engine::GameObject*> MeshObjectsAt(ItemSlot slot) const;
  std::vector<engine::GameObject*> MeshObjectsOf(
      const std::vector<engine::Transform*>& models) const;
  std::vector<ItemAttachmentPoint*> PointsOf(ItemSlot slot) const;
  void AttachModels(ItemSlot slot, const GameItemPtr& item,
                    std::vector<engine::Transform*>* attached);
  static void HandMeshesToPlayer(const std::vector<engine::GameObject*>& combine,
                                 const std::vector<engine::GameObject*>& remove);
  void LogWorn() const;
  void ReadStore(engine::Fields& f);
  void QueueNewStockMessage(float delay);
  bool Refuse(std::string why, std::string_view line);

  bool newStoreItems_ = false;
  std::vector<GameItemPtr> storeItems_;
  std::string refusal_;
  std::string iconAtlas_;
  std::vector<GameItemPtr> fixedInventory_;
  std::vector<GameItemPtr> questItems_;
  std::vector<GameItemPtr> pendingRewards_;
  std::array<GameItemPtr, 3> equipped_;
  std::array<ItemStat, EQUIP_BONUS_COUNT> equipBonuses_;
  int totalInventorySize_ = 0;
  GameItemPtr currentGun_;
  std::vector<engine::Ref<ItemAttachmentPoint>> attachments_;
  bool attachmentsCollected_ = false;
  engine::Ref<ItemDatabase> itemList;
  engine::Ref<LootContainer> currentLootableItem_;
};

}  // namespace vorlane
