/*
 * Spawns, steps, despawns and respawns the enemies of the level's areas. Entering an area starts a
 * routine that spawns its active entries one after another; the enemies join activeEnemies_, which
 * the stepping loop walks on fixed updates until it is empty. A kill takes the entry off its
 * area's active list and may put one on the pending list, and the respawn ticker moves pending
 * entries back when the area's timer runs out. LoadNewScene holds the stepping until Init releases
 * it. Both loops carry a generation number, so a newer loop makes an older one end itself.
 */
#include "game/enemies/EnemySpawnManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/base/Quaternion.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Materials.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/AreaAttributes.h"
#include "game/core/Manager.h"
#include "game/core/Settings.h"
#include "game/enemies/EnemyArea.h"
#include "game/enemies/PathSection.h"
#include "game/enemies/ZombieAI.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(EnemySpawnManager)

using Type = EnemyArea::EnemyActivationType;

void EnemySpawnManager::Read(engine::Fields& f) {
  f.field("walkerSkins", walkerSkins)
      .field("walkerSewerSkins", walkerSewerSkins)
      .field("fatWalkerSkins", fatWalkerSkins)
      .field("burntWalkerSkins", burntWalkerSkins)
      .field("dirtyWalkerSkin", dirtyWalkerSkin)
      .field("activationInterval", activationInterval)
      .field("attackPadding", attackPadding)
      .field("respawnTimerInterval", respawnTimerInterval)
      .field("universalEnemyRespawnTime", universalEnemyRespawnTime)
      .field("warpEnemyRespawnTimeReduction", warpEnemyRespawnTimeReduction)
      .field("enemyDespawnDistance", enemyDespawnDistance);
}

void EnemySpawnManager::OnDisable() {
  // Switching the object off ends every routine; the flags must say so.
  _applyingForces = false;
  _runningRespawnTimer = false;
  // A loop that wakes after this finds its number out of date and ends, even if a new loop has set
  // the flag again by then.
  ++loopGeneration_;
  ++tickerGeneration_;
}

void EnemySpawnManager::Init() {
  disableEnemies = !Settings::EnableEnemies();
  if (!_runningRespawnTimer) StartRespawnTicker();
  // Only the first Init after LoadNewScene goes on; later calls must not make the enemies look
  // again.
  if (!holding_) return;
  holding_ = false;
  // What entered a sphere during the hold was not noticed: look again from where the player
  // now stands.
  for (const engine::Ref<ZombieAI>& z : activeEnemies_)
    if (z) z->OnHoldReleased();
}

// Clearing `activated` matters as much as the box size: ActivateEnemyArea spawns a Default area
// only when the flag changes, so a stale true would swallow the player's next entry.
void EnemySpawnManager::ForgetCurrentArea() {
  if (EnemyArea* a = area_.Get()) {
    a->activated = false;
    a->Reset();
  }
  area_ = nullptr;
}

void EnemySpawnManager::DespawnAll() {
  // Always the first, until none is left; a missing one is dropped by the despawn too, so
  // this can't spin.
  while (!activeEnemies_.empty()) DeSpawnEnemy(activeEnemies_.front().Get());
}

std::vector<EnemyArea*> EnemySpawnManager::ActivateEnemyAreas(int phase) {
  _applyingForces = false;
  // Lets Init start a new ticker. If the old one is still waiting by then, its generation number
  // ends it when it wakes.
  _runningRespawnTimer = false;
  // An area with pending entries gets back on this list when it is restored, or when another kill
  // there queues a respawn.
  areasWithRespawnTimers_.clear();
  ForgetCurrentArea();
  DespawnAll();
  std::vector<EnemyArea*> kept;
  for (EnemyArea* a : world().FindObjectsOfType<EnemyArea>(true)) {
    // Templates and pooled objects live in the persistent scene; only the areas' own count.
    if (!a->gameObject().scene() || a->gameObject().scene() == &world().persistentScene())
      continue;
    // Phase 0 keeps an area in every phase. Areas of other phases are switched off, not destroyed,
    // so a later call can bring them back.
    const bool keep = a->gamePhase == 0 || a->gamePhase == phase;
    a->gameObject().SetActive(keep);
    if (keep) kept.push_back(a);
  }
  return kept;
}

void EnemySpawnManager::LoadNewScene() {
  // The stepping loop may go on running during the hold, but it moves no enemy and doesn't advance
  // the strafe timer until Init.
  holding_ = true;
  _runningRespawnTimer = false;
  ResetAllEnemies();
  activeEnemies_.clear();
  areasWithRespawnTimers_.clear();
}

void EnemySpawnManager::ResetAllEnemies() {
  ForgetCurrentArea();
  DespawnAll();
}

void EnemySpawnManager::OnPlayerWarp() {
  // Only the timers move here; the ticker acts on them at its next pass. An area with 20 left and
  // a reduction of 30 stands at -10 and then gets one entry back, not several, because the ticker
  // rewinds the timer after each.
  for (const engine::Ref<EnemyArea>& a : areasWithRespawnTimers_)
    if (a) a->respawnTimer -= warpEnemyRespawnTimeReduction;
}

void EnemySpawnManager::ActivateEnemyArea(EnemyArea* a, bool activate) {
  if (!a || disableEnemies) return;
  // Default and Disabled areas answer both entering and leaving. An Attack area answers only
  // entering, so leaving it despawns nothing here.
  if (a->activationType == Type::Default || a->activationType == Type::Disabled) {
    a->beenTriggered = true;
    if (activate) area_ = a;
    else if (area_.Get() == a) area_ = nullptr;
    world().log().Infof("Activate Enemy Area: {} enemyArea.activated: {}", a->gameObject().name(),
                        engine::BoolName(a->activated));
    // Only a change starts a routine, so a repeated enter or exit does nothing more.
    if (activate != a->activated) StartRoutine(ActivateArea(engine::Ref<EnemyArea>(a), activate));
  } else if (activate) {
    if (a->activated)
      StartRoutine(ActivateArea(engine::Ref<EnemyArea>(a), true));
    else
      StartRoutine(EffectThenActivate(engine::Ref<EnemyArea>(a)));
  }
  // Set last, because the branches above compare the request with the old value.
  a->activated = activate;
}

engine::Routine EnemySpawnManager::EffectThenActivate(engine::Ref<EnemyArea> a) {
  // The flag is read and then set before the wait, so walking in again during the delay doesn't
  // play the effect a second time.
  const bool was = a->beenTriggered;
  a->beenTriggered = true;
  if (!was) {
    if (AreaActivationEffect* e = a->effect()) e->Activate();
    co_await engine::WaitForSeconds{a->activationDelaySeconds};
  }
  // The area may be destroyed during the delay, so the reference is tested again.
  if (a) StartRoutine(ActivateArea(a, true));
}

engine::Routine EnemySpawnManager::ActivateArea(engine::Ref<EnemyArea> a, bool flag) {
  engine::Log& log = world().log();
  log.Infof("$N  Starting ActivateArea..{}", engine::BoolName(flag));
  // An area that was never restored has no list, and nothing spawns from it.
  if (!a || !a->activeEntries) co_return;
  if (!flag) {
    for (SpawnEntry* e : *a->activeEntries) {
      // Looked up anew for every entry, since DeSpawnEnemy changes activeEnemies_ and makes older
      // iterators useless.
      auto it = std::find_if(activeEnemies_.begin(), activeEnemies_.end(),
                             [e](const engine::Ref<ZombieAI>& z) { return z && z->entry == e; });
      if (it == activeEnemies_.end()) continue;
      ZombieAI* z = it->Get();
      // Enemies still fighting may follow the player out of the box; StepEach despawns them once
      // they are too far away. Dead ones are left alone.
      if (!z->isDead && !z->inCombat()) DeSpawnEnemy(z);
    }
    co_return;
  }
  // Taken once: with 3 entries the loop makes 3 passes, whatever is added to or removed from the
  // list during the waits.
  const size_t count = a->activeEntries->size();
  log.Infof("$N- Activating spawnentries ... count: {}", count);
  for (size_t i = 0; i < count; ++i) {
    // A death meanwhile shortens the list; an index past its end is skipped, its wait kept.
    if (a && a->activeEntries && i < a->activeEntries->size()) {
      SpawnEntry* e = (*a->activeEntries)[i];
      // An entry is still active when its enemy stayed alive through the player's absence, for
      // example in combat; spawning it again would double the enemy.
      if (!e->active) SpawnEnemy(*e);
    }
    co_await engine::WaitForSeconds{activationInterval};
  }
  if (!_applyingForces) StartSteppingLoop();
}

ZombieAI* EnemySpawnManager::SpawnEnemy(SpawnEntry& entry) {
  return SpawnEnemy(entry, entry.transform, false);
}

ZombieAI* EnemySpawnManager::SpawnEnemy(SpawnEntry& entry, const SpawnPlace& t,
                                        bool spawnAttacking) {
  engine::Log& log = world().log();
  engine::Transform* obj =
      Manager::Spawn(entry.spawnTemplate, t.position, engine::Euler(0.0f, t.yaw, 0.0f));
  if (!obj) return nullptr;
  ZombieAI* ai = obj->gameObject().GetComponent<ZombieAI>();
  if (!ai) {
    log.Errorf("[Error] spawn entry '{}': template '{}' has no enemy brain", entry.id,
               entry.spawnTemplate);
    Manager::Despawn(obj);
    return nullptr;
  }
  // Keeps only the yaw, so the enemy starts upright.
  obj->SetEulerAngles(engine::Vec3(0.0f, obj->eulerAngles().y, 0.0f));
  // The enemy's pointer and the entry's flag belong together: DeSpawnEnemy clears both, and
  // ActivateArea trusts the flag when it decides whether to spawn.
  ai->entry = &entry;
  entry.active = true;
  activeEnemies_.emplace_back(ai);

  EnemyArea* current = area_.Get();
  AIState mapped = AIState::Idle;
  switch (entry.initialState) {
    case SpawnEntry::SpawnState::Idle: mapped = AIState::Idle; break;
    case SpawnEntry::SpawnState::Attacking: mapped = AIState::Attacking; break;
    case SpawnEntry::SpawnState::Wandering: mapped = AIState::Wandering; break;
    case SpawnEntry::SpawnState::Pathing:
      // A path comes from the area the player is in. Without a current area, or with one that has
      // no path, the enemy wanders instead.
      if (current && current->path) {
        mapped = AIState::Pathing;
        ai->pathSection = current->path.Get();
      } else {
        mapped = AIState::Wandering;
      }
      break;
  }
  ai->defaultIdle = entry.idleState;

  std::shared_ptr<engine::Material> skin;
  // An enemy that starts in the ground gets the dirty skin whatever its type, even when
  // randomizeMaterial is off.
  if (entry.idleState == IdleState::InGround) {
    if (!dirtyWalkerSkin.empty()) skin = world().System<engine::Materials>().Get(dirtyWalkerSkin);
  } else if (ai->randomizeMaterial) {
    const AreaAttributes* scene = Manager::currentArea();
    switch (ai->zombieType) {
      case EnemyType::Burnt: skin = GetRandomMaterial(burntWalkerSkins); break;
      case EnemyType::FatWalker: skin = GetRandomMaterial(fatWalkerSkins); break;
      case EnemyType::Walker:
        skin = GetRandomMaterial(scene && scene->sceneName == "Sewers" ? walkerSewerSkins
                                                                       : walkerSkins);
        break;
      default: break;
    }
  }
  // No skin to give keeps the one the enemy wears.
  if (skin)
    if (engine::Renderer* r = ai->sRenderer.Get()) r->SetSharedMaterial(skin);

  // In a Disabled area the spawnAttacking request is ignored too. The enemies wait until
  // EnableArea makes them targetable and sends them to attack.
  if (current && current->activationType == Type::Disabled) {
    // An enemy that waits untargetable must not already be attacking.
    ai->Init(mapped == AIState::Attacking ? AIState::Idle : mapped);
    ai->SetDisabled(true);
  } else {
    ai->SetDisabled(false);
    ai->Init(spawnAttacking ? AIState::Attacking : mapped);
  }
  log.Infof("$N  Spawned Enemy: {} initialState: {} .. spawnAttacking: {}", ai->id(),
            engine::EnumToString(mapped), engine::BoolName(spawnAttacking));
  if (!_applyingForces) StartSteppingLoop();
  return ai;
}

// Takes an enemy out of the game without counting it as killed: its entry becomes inactive but
// stays on the area's active list, so the next activation spawns it again. Kill is what takes an
// entry off that list. The enemy leaves activeEnemies_ before its object is handed back, so the
// stepping loop no longer reaches it.
void EnemySpawnManager::DeSpawnEnemy(ZombieAI* enemy) {
  engine::Log& log = world().log();
  if (!enemy) {
    log.Warning("TRIED TO DESPAWN NULL ENEMY - enemy: null");
    // A gone enemy must still leave the list, or the despawn-all loops never end.
    std::erase_if(activeEnemies_, [](const engine::Ref<ZombieAI>& z) { return !z; });
    return;
  }
  const auto drop = [&] {
    std::erase_if(activeEnemies_, [enemy](const engine::Ref<ZombieAI>& z) {
      return !z || z.Get() == enemy;
    });
  };
  if (enemy->entry) {
    enemy->entry->active = false;
    enemy->entry = nullptr;
    drop();
    log.Infof("$N  Removing ENEMY from update: {}", enemy->id());
    Manager::Despawn(&enemy->xform());
    log.Infof("$N  DESPAWNING ENEMY: {}", enemy->id());
  } else {
    log.Warningf("TRIED TO DESPAWN NULL ENEMY - enemy: {}", enemy->id());
    drop();
    Manager::Despawn(&enemy->xform());
  }
}

// Settles only the entry's future. The body stays in activeEnemies_, where StepEach skips it as
// dead, until DeSpawnEnemy removes it.
void EnemySpawnManager::Kill(ZombieAI& ai) {
  if (ai.entry) CheckRespawnAndDeactivate(*ai.entry);
}

// Decides what a death leaves behind. A respawn entry queues itself again; an ordinary entry is
// gone for good but may name a respawn entry to take its place. If entry 1 names 7, killing 1
// queues 7, and from then on each death of 7 queues 7 again.
void EnemySpawnManager::CheckRespawnAndDeactivate(SpawnEntry& entry) {
  engine::Log& log = world().log();
  EnemyArea* a = entry.area;
  if (!a) return;
  if (a->activeEntries) {
    auto& list = *a->activeEntries;
    auto it = std::find(list.begin(), list.end(), &entry);
    // Off the active list, the entry is also missing from the area's saved state, so it stays dead
    // after a restore.
    if (it != list.end()) list.erase(it);
  }
  log.Infof("Killed enemy and removed it from active list[{}]", entry.id);
  if (entry.respawn) {
    log.Infof("SpawnEntry[{}] was a respawn. Adding it back to active respawn list for area[{}]",
              entry.id, a->gameObject().name());
    if (!a->activeReSpawnEntries) a->activeReSpawnEntries.emplace();
    a->activeReSpawnEntries->push_back(&entry);
    AddAreaToRespawnList(a);
    return;
  }
  // An empty id or "-1" means that nothing follows this enemy.
  if (entry.triggerRespawnEntryId.empty() || entry.triggerRespawnEntryId == "-1") return;
  if (!a->activeReSpawnEntries) a->activeReSpawnEntries.emplace();
  SpawnEntry* r = a->GetRespawnEntryById(entry.triggerRespawnEntryId);
  if (!r) {
    log.Warningf("Respawn Entry not found for Area: {}  ID: {}", a->gameObject().name(),
                 entry.triggerRespawnEntryId);
    return;
  }
  a->activeReSpawnEntries->push_back(r);
  AddAreaToRespawnList(a);
}

void EnemySpawnManager::AddAreaToRespawnList(EnemyArea* a) {
  if (!a) return;
  // A listed area keeps its running timer, so a second kill doesn't push back the return of the
  // first.
  for (const engine::Ref<EnemyArea>& r : areasWithRespawnTimers_)
    if (r.Get() == a) return;
  a->respawnTimer = universalEnemyRespawnTime;
  areasWithRespawnTimers_.emplace_back(a);
}

void EnemySpawnManager::EnableArea() {
  // Reaches all living enemies on the list, whichever area they came from.
  for (const engine::Ref<ZombieAI>& z : activeEnemies_) {
    // A corpse fading out must be left to finish.
    if (!z || z->isDead) continue;
    z->SetDisabled(false);
    z->SetToAttack();
  }
}

void EnemySpawnManager::OnEndAttack() {
  // The lambda captures nothing, so the delayed call doesn't depend on this manager still
  // existing.
  Manager::CallLater([] { ZombieAI::CancelAttacker(); }, attackPadding);
}

std::shared_ptr<engine::Material> EnemySpawnManager::GetRandomMaterial(
    const std::vector<std::string>& list) {
  // SpawnEnemy reads a null result as "keep the skin the enemy wears".
  if (list.empty()) return nullptr;
  // The upper bound has to be exclusive: an index equal to the size would lie past the end of the
  // list.
  const int i = world().random().Range(0, static_cast<int>(list.size()));
  return world().System<engine::Materials>().Get(list[static_cast<size_t>(i)]);
}

void EnemySpawnManager::StartSteppingLoop() {
  // Set before the routine starts, so further spawns see a running loop and don't start another.
  _applyingForces = true;
  StartRoutine(SteppingLoop(++loopGeneration_));
}

engine::Routine EnemySpawnManager::SteppingLoop(std::uint64_t generation) {
  _applyingForces = true;
  strafeTimer_ = 0.0f;
  // The first strafe change comes after 1 second of stepping, later ones after a random 4 to 12
  // seconds.
  strafeLimit_ = 1.0f;
  for (;;) {
    if (!_applyingForces || generation != loopGeneration_) co_return;
    const engine::Time& t = world().time();
    if (t.deltaTime() == 0.0f || t.timeScale() == 0.0f || disableEnemies)
      co_await engine::WaitForFixedUpdate{};
    // Tested again because a newer loop may have started during the wait above; two loops would
    // step the enemies twice.
    if (generation != loopGeneration_) co_return;
    if (activeEnemies_.empty()) {
      // The loop ends at the test on its next pass. If an enemy spawns before that, the new loop's
      // higher generation number ends this one all the same.
      _applyingForces = false;
    } else if (!holding_) {
      strafeTimer_ += world().time().fixedDeltaTime();
      if (strafeTimer_ >= strafeLimit_) {
        strafeTimer_ = 0.0f;
        strafeLimit_ = world().random().Range(4.0f, 12.0f);
        ZombieAI::AlterStrafe();
      }
      StepEnemies();
    }
    co_await engine::WaitForFixedUpdate{};
  }
}

void EnemySpawnManager::StepEnemies() {
  const auto start = std::chrono::steady_clock::now();
  StepEach();
  steppingSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void EnemySpawnManager::StepEach() {
  for (size_t i = 0; i < activeEnemies_.size(); ++i) {
    ZombieAI* z = activeEnemies_[i].Get();
    if (!z || z->isDead) continue;
    if (FellOut(*z)) {
      DeSpawnEnemy(z);
      // The despawn moved the next enemy into this slot, so the index steps back to visit it. At 0
      // the unsigned index wraps round, and the loop's ++i brings it back to 0.
      --i;
      continue;
    }
    z->RunUpdate();
    z->ApplyForces();
    // Only fighting enemies are measured, since the others are despawned when the player leaves
    // their Default or Disabled area.
    if (z->inCombat() && z->PlayerDistance() > enemyDespawnDistance) {
      world().log().Infof("enemy[{}] DESPAWN FROM DISTANCE", z->name());
      DeSpawnEnemy(z);
    }
  }
}

bool EnemySpawnManager::FellOut(ZombieAI& z) {
  const engine::Vec3 p = z.transform().position();
  // The height test alone would miss a NaN or infinite x or z.
  const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
  // Measured from the enemy's own starting height, not from the level's zero: with a start at 2
  // and a fallLimit of, say, 50, it is out below -48.
  if (finite && p.y >= z.initialPosition.y - fallLimit) return false;
  world().log().Warningf("enemy[{}] fell out of the level at ({}, {}, {}); it goes back to the pool",
                         z.name(), p.x, p.y, p.z);
  return true;
}

void EnemySpawnManager::StartRespawnTicker() {
  _runningRespawnTimer = true;
  StartRoutine(RespawnTicker(++tickerGeneration_));
}

engine::Routine EnemySpawnManager::RespawnTicker(std::uint64_t generation) {
  _runningRespawnTimer = true;
  for (;;) {
    co_await engine::WaitForSeconds{respawnTimerInterval};
    // Tested after the wait, because the ticker may have been stopped or replaced while it slept.
    if (!_runningRespawnTimer || generation != tickerGeneration_) co_return;
    // Walks from the back, so erasing item n shifts only items already visited.
    for (size_t n = areasWithRespawnTimers_.size(); n-- > 0;) {
      EnemyArea* a = areasWithRespawnTimers_[n].Get();
      if (!a) {
        areasWithRespawnTimers_.erase(areasWithRespawnTimers_.begin() + static_cast<long>(n));
        continue;
      }
      // The timer of the area the player is in stands still, so nothing is queued to return around
      // the player.
      if (a == area_.Get()) continue;
      // Time is taken off in whole intervals. With a respawn time of 60 and an interval of 25 the
      // timer goes 35, 10, -15, so the entry returns on the third pass, after 75 seconds.
      a->respawnTimer -= respawnTimerInterval;
      if (a->respawnTimer > 0.0f) continue;
      // Rewound for the next entry: three pending entries take three full periods, one each.
      a->respawnTimer = universalEnemyRespawnTime;
      if (!a->activeReSpawnEntries || a->activeReSpawnEntries->empty()) {
        areasWithRespawnTimers_.erase(areasWithRespawnTimers_.begin() + static_cast<long>(n));
        continue;
      }
      // The entry that has waited longest goes first. It only moves to the active list here; its
      // enemy appears when ActivateArea next runs for the area.
      SpawnEntry* e = a->activeReSpawnEntries->front();
      a->activeReSpawnEntries->erase(a->activeReSpawnEntries->begin());
      world().log().Infof("$N- Respawn timer up on SpawnEntry(id:{}, area:{}) - Current Area: {}",
                          e->id, a->gameObject().name(),
                          area_ ? area_->gameObject().name() : std::string("NONE"));
      if (!a->activeEntries) a->activeEntries.emplace();
      a->activeEntries->push_back(e);
      if (a->activeReSpawnEntries->empty())
        areasWithRespawnTimers_.erase(areasWithRespawnTimers_.begin() + static_cast<long>(n));
    }
  }
}

}  // namespace vorlane
