// The objective chain's side of the vendor: finding him, and the pistol he hands over when
// the first objective begins.
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/PlayerData.h"
#include "game/fx/AudioManager.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"
#include "game/world/InteractiveNPC.h"

namespace vorlane {

namespace {

engine::Log& Log() {
  return engine::Log::Current();
}

// The quotation marks are part of the item's name; a comparison without them would not match.
constexpr std::string_view OLD_HEATER = "\"Old Heater\"";

}  // namespace

// Asks the objective manager that PlayerManager knows, not a particular instance, and gives null
// when there is none or when its npc_ is empty.
InteractiveNPC* ObjectiveManager::npc() {
  ObjectiveManager* om = PlayerManager::objectives();
  return om ? om->npc_.Get() : nullptr;
}

void ObjectiveManager::InitNPCId() {
  InteractiveNPC* found = world().FindObjectOfType<InteractiveNPC>(true);
  npc_.Reset(found);
  // Cleared when no vendor is found, so an id from an earlier search doesn't linger.
  npcId = found ? found->id : std::string();
  if (found) Log().Infof("NPC ID: {}", npcId);
}

// Starts the hand-over as a chain of delayed calls: the loot sound at 0.5, the vendor's gun
// removed at 1.0, the pistol equipped at 1.5 and the equip sound at 2.0. The quest items are added
// at once, without waiting for the chain.
void ObjectiveManager::CheckForPistolEquip() {
  if (objIndex != 1) return;
  Log().Info("Equip Pistol!!");
  InteractiveNPC* vendor = npc_.Get();
  if (!vendor) vendor = world().FindObjectOfType<InteractiveNPC>(true);
  engine::GameObject* gun = vendor ? vendor->heaterGunModel.Get() : nullptr;
  // The loot action is aimed at the gun model, else at the vendor, else at the origin, so it is
  // dispatched even when no vendor exists.
  const engine::Vec3 at = gun ? gun->transform().position()
                              : (vendor ? vendor->transform().position() : engine::Vec3(0.0f));
  PlayerManager::DispatchPlayerAction(PlayerAction::LootMid, std::string(), at);
  Manager::CallLater(*this, [this] { PlayerTakeGun(); }, 0.5f);
  if (PlayerData* pd = PlayerManager::playerData())
    for (int id : handOverItemIds)
      if (GameItemPtr item = GameItem::Create(id)) pd->AddQuestItem(item);
}

void ObjectiveManager::PlayerTakeGun() {
  if (AudioManager* a = Manager::audioManager()) a->PlayUISound(UISoundType::LootItem);
  Manager::CallLater(*this, [this] { RemoveGun(); }, 0.5f);
  Manager::CallLater(*this, [this] { EquipGun(); }, 1.0f);
}

void ObjectiveManager::RemoveGun() {
  InteractiveNPC* vendor = npc_.Get();
  if (!vendor) vendor = world().FindObjectOfType<InteractiveNPC>(true);
  if (vendor) vendor->RemoveGun();
}

void ObjectiveManager::EquipGun() {
  ItemManager* items = ItemManager::instance();
  if (!items) return;
  const GameItemPtr& current = items->currentGun();
  if (!current) {
    items->CreateAndEquipGun(startingPistolId);
  } else if (current->name() == OLD_HEATER) {
    Log().Info("Old Heater is currently equipped.");
    items->EquipWeapon(nullptr, false);
    items->CreateAndEquipGun(newGamePistolIdFull);
  } else if (GameItemPtr carried = [&]() -> GameItemPtr {
               // The search returns its pointer by value, so the item found doesn't depend on a
               // slot of an inventory that the equip calls may change.
               for (const GameItemPtr& i : items->fixedInventory())
                 if (i && i->name() == OLD_HEATER) return i;
               return nullptr;
             }()) {
    Log().Info("Old Heater is in the inventory.");
    // The carried heater is equipped first, so that the unequip call after it acts on the heater,
    // as in the branch above.
    items->EquipWeapon(carried, false);
    items->EquipWeapon(nullptr, false);
    items->CreateAndEquipGun(newGamePistolIdFull);
  } else {
    items->EquipWeapon(nullptr, true);
    // Asked again, because the call before may have changed the current gun. With none in hand the
    // pistol is made and equipped; otherwise it goes to the store and the player's gun stays.
    if (!items->currentGun())
      items->CreateAndEquipGun(newGamePistolIdFull);
    else
      items->AddStoreItem(newGamePistolId);
  }
  Manager::CallLater(*this, [this] { PlayEquipSound(); }, 0.5f);
  if (UIManager* u = Manager::ui()) u->EnableSticks(true);
}

void ObjectiveManager::PlayEquipSound() {
  if (AudioManager* a = Manager::audioManager()) a->PlayUISound(UISoundType::GunEquip);
}

}  // namespace vorlane
