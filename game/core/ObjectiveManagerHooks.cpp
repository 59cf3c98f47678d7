/*
 * Applies the story's changes to the scene as the objective chain moves on: it clears the first
 * objective's blockers, unlocks doors and breakers, swaps the church objects and brings the power
 * back. InitStoryHooks turns objective ids into indices, copies the scene references out of
 * ObjectiveReference and catches up with progress already made; RunStoryHooks repeats several of
 * those checks and adds the one-time events. A power event that starts in play goes through
 * StartPowerEvent and three delayed callbacks sharing currentPowerEvent_, while events already
 * passed are only shown as lit. Both paths use LightEvent.
 */
#include "game/core/ObjectiveManager.h"

#include "engine/addons/FogOfWar.h"
#include "engine/addons/FogRevealer.h"
#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Materials.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/core/objectives/ObjectiveReference.h"
#include "game/enemies/EnemyArea.h"
#include "game/enemies/EnemySpawnManager.h"
#include "game/fx/AudioManager.h"
#include "game/fx/FOWLightRevealer.h"
#include "game/fx/SpecializedAudioSource.h"
#include "game/player/PlayerManager.h"
#include "game/world/DarkTrigger.h"
#include "game/world/Door.h"
#include "game/world/InspectableObject.h"

namespace vorlane {

namespace {

engine::Log& Log() {
  return engine::Log::Current();
}

constexpr float GENERATOR_SOUND_DELAY = 0.1f;
constexpr float PASSED_LIGHTS_DELAY = 0.05f;

}  // namespace

// ---------------------------------------------------------------------------------------------
// When they run

void ObjectiveManager::InitStoryHooks() {
  ObjectiveReference* ref = ObjectiveReference::instance();
  // The checks further down compare these indices with objIndex, so they have to be resolved
  // before any check runs.
  unlockDoorsAtObjectiveIndex = GetObjectiveIndexById(unlockDoorsAtObjectiveId);
  unlockChurchSwitchIndex = GetObjectiveIndexById(unlockChurchSwitchId);
  parkBreakerObjectiveIndex = GetObjectiveIndexById(parkBreakerObjectiveId);
  powerSewerRoomAtObjectiveIndex = GetObjectiveIndexById(powerSewerRoomAtObjectiveId);
  if (ref) {
    // Taken by reference, so the index is stored in the scene's own event, where
    // CheckForPowerEvent reads it.
    for (PowerOnEvent& e : ref->powerEvents) e.objectiveIndex = GetObjectiveIndexById(e.objectiveId);
    motelDoors = ref->motelDoors;
    parkBreakers = ref->parkBreakers;
    firstObjectiveInspectables = ref->firstObjectiveInspectables;
    firstObjectiveColliders = ref->firstObjectiveColliders;
    firstEnemyArea = ref->firstEnemyArea;
  } else {
    // Without a reference object the copies are emptied, so the checks can't act on parts taken
    // from an earlier one.
    motelDoors.clear();
    parkBreakers = {};
    firstObjectiveInspectables.clear();
    firstObjectiveColliders.clear();
    firstEnemyArea = {};
  }
  // Index 1 counts as past the blocker only once its objective is activated: at 1 and not yet
  // activated the blockers stay, at 2 they go either way.
  if (objIndex > 1 || (objIndex == 1 && currentObjectiveActivated)) DisableFirstObjectiveBlocker();
  CheckForLightActivate();
  CheckForMotelUnlock();
  CheckForChurchSwitchActivate();
  EnableLampposts(false);
  CheckToUnlockParkBreakers();
}

// CheckForPistolEquip and CheckForPowerEvent run here and not in InitStoryHooks, so setting up the
// hooks neither hands over the pistol nor starts a generator. Neither remembers that it has run: a
// second call at the same index would start the same sequence again.
void ObjectiveManager::RunStoryHooks() {
  CheckForPistolEquip();
  CheckForPowerEvent();
  CheckForMotelUnlock();
  CheckToUnlockParkBreakers();
  EnableLampposts(false);
  CheckForChurchSwitchActivate();
}

// ---------------------------------------------------------------------------------------------
// The first objective's blockers

bool ObjectiveManager::CheckFirstObjectiveInspectable(const std::string& targetId) {
  // An empty id is refused before the search, or it would match an inspectable whose own id is
  // empty. True says only that the id matched, whether or not there was a spawn manager to call.
  if (objIndex != 1 || targetId.empty()) return false;
  for (const auto& i : firstObjectiveInspectables) {
    if (!i || i->objectId() != targetId) continue;
    DisableFirstObjectiveBlocker();
    if (EnemySpawnManager* spawns = Manager::enemyList()) spawns->EnableArea();
    return true;
  }
  return false;
}

void ObjectiveManager::DisableFirstObjectiveBlocker() {
  // Callers needn't know the area: anywhere but in Area1 this does nothing.
  if (Manager::areaName() != "Area1") return;
  for (const auto& i : firstObjectiveInspectables)
    if (i) i->gameObject().SetActive(false);
  for (const auto& c : firstObjectiveColliders)
    if (c) c->SetEnabled(false);
  if (EnemyArea* area = firstEnemyArea.Get())
    area->activationType = EnemyArea::EnemyActivationType::Default;
}

// ---------------------------------------------------------------------------------------------
// Doors, breakers and the church

void ObjectiveManager::CheckForMotelUnlock() {
  // An id missing from the chain gives -1: the doors open at every index.
  if (objIndex < unlockDoorsAtObjectiveIndex) return;
  for (const auto& d : motelDoors)
    if (d) d->RemoteUnlock();
}

void ObjectiveManager::CheckToUnlockParkBreakers() {
  // Only at that very objective: a later load leaves the breakers as the puzzle saved them.
  if (objIndex != parkBreakerObjectiveIndex) return;
  if (InteractiveObject* breakers = parkBreakers.Get()) breakers->RemoteUnlock();
}

// From unlockChurchSwitchIndex on, churchEnable is shown and churchDisable hidden: with the index
// at 8, objective 7 hides churchEnable and 8 or 9 shows it. Before that index churchDisable is not
// touched. Without churchEnable the method returns early, so churchDisable is never hidden with
// nothing to take its place.
void ObjectiveManager::CheckForChurchSwitchActivate() {
  ObjectiveReference* ref = ObjectiveReference::instance();
  engine::GameObject* enable = ref ? ref->churchEnable.Get() : nullptr;
  if (!enable) return;
  if (objIndex >= unlockChurchSwitchIndex) {
    enable->SetActive(true);
    if (engine::GameObject* disable = ref->churchDisable.Get()) disable->SetActive(false);
  } else {
    enable->SetActive(false);
  }
}

// ---------------------------------------------------------------------------------------------
// Power coming back

namespace {

// A part the scene no longer has is told and left out; the rest of the event goes on.
template <typename T>
void TellMissing(const PowerOnEvent& e, const std::vector<engine::Ref<T>>& parts,
                 const char* what) {
  for (const auto& p : parts)
    if (!p) Log().Warningf("Power event {}: a {} is missing", e.objectiveId, what);
}

// What every lit event shares, when it starts and when a load finds it passed.
void LightEvent(engine::World& w, const PowerOnEvent& e, const std::string& litMaterial) {
  TellMissing(e, e.fowTriggers, "darkness volume");
  TellMissing(e, e.fowRevealers, "revealer");
  TellMissing(e, e.fowLightRevealers, "light revealer");
  TellMissing(e, e.lightRenderers, "light");
  TellMissing(e, e.lightsAudioSources, "light sound");
  for (const auto& t : e.fowTriggers)
    if (t) t->gameObject().SetActive(false);
  // The package's revealers have no fade of their own: switching on and marking active are one.
  for (const auto& r : e.fowRevealers)
    if (r) r->TurnOn();
  for (const auto& r : e.fowLightRevealers)
    if (r) r->TurnLightOn();
  // One lookup serves the whole event, and its renderers share that material. With no name given
  // they keep the material they have.
  if (!litMaterial.empty()) {
    std::shared_ptr<engine::Material> lit = w.System<engine::Materials>().Get(litMaterial);
    for (const auto& r : e.lightRenderers)
      if (r) r->SetSharedMaterial(lit);
  }
  for (const auto& s : e.lightsAudioSources)
    if (s) s->Play();
}

}  // namespace

void ObjectiveManager::CheckForPowerEvent() {
  ObjectiveReference* ref = ObjectiveReference::instance();
  if (!ref) return;
  for (const PowerOnEvent& e : ref->powerEvents) {
    // Only an exact match starts an event, so one that was skipped over is not started late;
    // CheckForActivatedLights shows those.
    if (e.objectiveIndex != objIndex) continue;
    StartPowerEvent(e);
    // If two events share an index, only the earlier one in the list starts.
    return;
  }
}

// The callbacks run after this call has returned, so the event is copied into a member instead of
// being captured by reference. The three delays all count from this moment and don't wait for each
// other: with an activationDelay of 1 and a lightDelay of 3, the lights follow the machines by 2.
void ObjectiveManager::StartPowerEvent(const PowerOnEvent& powerEvent) {
  currentPowerEvent_ = powerEvent;
  Manager::CallLater(*this, [this] { PlayGeneratorStartSound(); }, GENERATOR_SOUND_DELAY);
  Manager::CallLater(*this, [this] { PowerOnActivationObjects(); }, powerEvent.activationDelay);
  Manager::CallLater(*this, [this] { PowerOnLights(); }, powerEvent.lightDelay);
}

void ObjectiveManager::PlayGeneratorStartSound() {
  AudioManager* audio = Manager::audioManager();
  engine::Transform* player = PlayerManager::playerTransform();
  if (!audio || !player || powerOnSound.empty()) return;
  audio->Play(AudioManager::ClipOf(powerOnSound), *player, 1.0f);
}

void ObjectiveManager::PowerOnActivationObjects() {
  TellMissing(currentPowerEvent_, currentPowerEvent_.activationObjects, "machine");
  for (const auto& o : currentPowerEvent_.activationObjects)
    if (o) o->OnActivate();
}

void ObjectiveManager::PowerOnLights() {
  const PowerOnEvent& e = currentPowerEvent_;
  PlayerManager::SetDark(false);
  LightEvent(world(), e, lightAtlasMaterial);
  if (engine::FogOfWar* fow = world().FindSystem<engine::FogOfWar>()) {
    // Around the event's first darkness volume; an event without one refreshes the whole grid.
    const DarkTrigger* first = e.fowTriggers.empty() ? nullptr : e.fowTriggers.front().Get();
    // LightEvent has already switched this volume's object off; only its position is still needed.
    // A first entry that is missing also leads to the full refresh, even if later entries exist.
    if (first) {
      fow->RefreshArea(first->transform().position(), e.fowUpdateRange);
    } else {
      fow->RefreshAll();
    }
  }
  if (!e.lightmaps.empty()) LoadLightmaps(e.lightmaps);
}

void ObjectiveManager::CheckForLightActivate() {
  // objIndex is read when the callback runs, not when it is scheduled here.
  Manager::CallLater(*this, [this] { CheckForActivatedLights(); }, PASSED_LIGHTS_DELAY);
}

void ObjectiveManager::CheckForActivatedLights() {
  ObjectiveReference* ref = ObjectiveReference::instance();
  if (!ref) return;
  std::vector<PowerOnEvent> passed;
  for (PowerOnEvent& e : ref->powerEvents) {
    e.objectiveIndex = GetObjectiveIndexById(e.objectiveId);
    // The test for -1 is needed because -1 would pass the second comparison and light an event
    // whose id isn't in the chain. At objIndex 4, events at 2 and 4 are taken, those at 6 and -1
    // are not.
    if (e.objectiveIndex != -1 && e.objectiveIndex <= objIndex) passed.push_back(e);
  }
  PowerOnActivatedLights(passed);
}

void ObjectiveManager::PowerOnActivatedLights(const std::vector<PowerOnEvent>& activatedEvents) {
  // No generator, no machines and no lightmaps: only what shows that the power is on.
  for (const PowerOnEvent& e : activatedEvents) LightEvent(world(), e, lightAtlasMaterial);
  // A single refresh after the last event covers them all.
  if (engine::FogOfWar* fow = world().FindSystem<engine::FogOfWar>()) fow->RefreshAll();
}

}  // namespace vorlane
