#include "game/player/PlayerManager.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerMotion.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(PlayerManager)

void PlayerManager::SpawnPoint::Read(engine::Fields& f) {
  f.field("description", description)
      .field("spawnOutdoors", spawnOutdoors)
      .field("pos", pos)
      .field("rot", rot);
}

PlayerManager* PlayerManager::instance() {
  engine::World* w = engine::World::Current();
  return w ? w->FindObjectOfType<PlayerManager>(true) : nullptr;
}

engine::Transform* PlayerManager::playerTransform() {
  PlayerManager* hub = instance();
  return hub ? hub->player.Get() : nullptr;
}

PlayerMotion* PlayerManager::motion() {
  PlayerManager* hub = instance();
  return hub ? hub->playerMotion.Get() : nullptr;
}

void PlayerManager::OnPause(bool paused) {
  if (PlayerManager* hub = instance()) hub->pausedByMenu_ = paused;
}

void PlayerManager::InGamePause(bool /*paused*/) {}

engine::Vec3 PlayerManager::FuturePosition(float predictionTime) {
  engine::Transform* t = playerTransform();
  if (!t) return engine::Vec3(0.0f);
  PlayerMotion* m = motion();
  return t->position() + (m ? m->velocity : engine::Vec3(0.0f)) * predictionTime;
}

void PlayerManager::ResetPlayerStats() {
  ++statResets_;
}

bool PlayerManager::Save(int saveType) {
  PlayerData* pd = playerData();
  return pd && pd->Save(static_cast<PlayerData::Slot>(saveType));
}

bool PlayerManager::Load(int saveType) {
  PlayerData* pd = playerData();
  return pd && pd->Load(static_cast<PlayerData::Slot>(saveType));
}

bool PlayerManager::UpdateSpawnPoint(int index) {
  PlayerData* pd = playerData();
  if (!pd || pd->spawnPointIndex == index) return false;
  pd->spawnPointIndex = index;
  return true;
}

void PlayerManager::SetArea(const std::string& areaName) {
  if (PlayerData* pd = playerData()) pd->currentArea = areaName;
}

void PlayerManager::InitGameplay(const SpawnPoint& spawnPoint,
                                 std::function<void()> onPlayerCreated) {
  if (!player || !player->gameObject().activeInHierarchy()) {
    engine::Transform* spawned = Manager::Spawn(playerTemplate, spawnPoint.pos, spawnPoint.rot);
    player = spawned;
    playerMotion = spawned ? spawned->gameObject().GetComponent<PlayerMotion>() : nullptr;
    if (!spawned)
      world().log().Errorf("The player could not be spawned from \"{}\"", playerTemplate);
  } else {
    player->SetPositionAndRotation(spawnPoint.pos, spawnPoint.rot);
  }
  StopRoutine("PlayerCreated");
  StartRoutine(PlayerCreated(std::move(onPlayerCreated)), "PlayerCreated");
}

engine::Routine PlayerManager::PlayerCreated(std::function<void()> onPlayerCreated) {
  co_await engine::NextFrame{};
  ItemManager::Init(record.invIds, record.gunId, {record.hatId, record.beltId, record.shoesId},
                    record.questInvIds, record.backpackSize, player.Get());
  if (onPlayerCreated) onPlayerCreated();
}

void PlayerManager::SetPlayerAnim(bool newGame) {
  if (PlayerManager* hub = instance()) hub->layingPose = newGame;
}

void PlayerManager::EnablePlayer(bool playIntro) {
  if (PlayerData* pd = playerData()) pd->ResetAmmoUsed();
  // The intro's animation comes with the player's controller; until then it ends at once.
  (void)playIntro;
  EndIntro();
}

void PlayerManager::EndIntro() {
  if (PlayerManager* hub = instance()) hub->layingPose = false;
  Manager::StartGame();
}

PlayerData* PlayerManager::playerData() {
  PlayerManager* hub = instance();
  return hub ? &hub->record : nullptr;
}

ObjectiveManager* PlayerManager::objectiveManager() {
  PlayerManager* hub = instance();
  return hub ? hub->GetComponent<ObjectiveManager>() : nullptr;
}

bool PlayerManager::EquipGun(const GameItemPtr& gun) {
  if (PlayerData* pd = playerData()) pd->EquipGun(gun);
  return true;
}

void PlayerManager::AddRemoveObjectsToPlayer(
    const std::vector<engine::GameObject*>* /*objectsToCombine*/,
    const std::vector<engine::GameObject*>* /*objectsToRemove*/) {
  // Worn models are shown as they are; a baked player mesh has nothing to merge them into yet.
}

void PlayerManager::ActivateDarknessWalls(bool doActivate) {
  if (PlayerManager* hub = instance()) hub->darknessWallsActive_ = doActivate;
}

}  // namespace vorlane
