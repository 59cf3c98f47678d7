/*
 * Spawns and saves the enemies of one level box. Init parses the saved string into two lists of
 * pointers into the area's own entries: those that may spawn and those waiting to respawn. The
 * spawn manager moves entries between these lists as enemies die and timers run out, and state()
 * writes them back in the format Init reads. Activate passes the player's coming and going to the
 * manager and resizes the box. The entry vectors must not be resized after a restore, or the
 * pointers in both lists would dangle.
 */
#include "game/enemies/EnemyArea.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/enemies/EnemySpawnManager.h"
#include "game/enemies/PathSection.h"
#include "game/enemies/ZombieAI.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(EnemyArea)

engine::Ref<EnemySpawnManager> EnemyArea::enemyManager;

namespace {

// Gives at least one piece, even for empty text, and keeps empty pieces: "a**b" split at '*'
// yields "a", "" and "b". Pieces are views into `s`, which has to outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t from = 0;
  for (;;) {
    const size_t at = s.find(sep, from);
    out.push_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return out;
    from = at + 1;
  }
}

// Writes ids joined by '*'. With prefixRespawns, entry 3 and respawn entry 7 become "3*%7"; the
// '%' tells Init which of the two entry vectors to search.
void AppendIds(std::string& out, const std::vector<SpawnEntry*>& entries, bool prefixRespawns) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) out += EnemyArea::kIdSeparator;
    if (prefixRespawns && entries[i]->respawn) out += EnemyArea::respawnPrefix;
    out += entries[i]->id;
  }
}

}  // namespace

void SpawnPlace::Read(engine::Fields& f) { f.field("position", position).field("yaw", yaw); }

void SpawnEntry::Read(engine::Fields& f) {
  f.field("enemyName", enemyName)
      .field("spawnTemplate", spawnTemplate)
      .field("initialState", initialState)
      .field("idleState", idleState)
      .field("transform", transform)
      .field("respawn", respawn)
      .field("triggerRespawnEntryId", triggerRespawnEntryId)
      .field("id", id);
}

void EnemyArea::Read(engine::Fields& f) {
  f.field("activationType", activationType)
      .field("gamePhase", gamePhase)
      .ref("path", path)
      .ref("activationEffect", activationEffect)
      .field("activationDelaySeconds", activationDelaySeconds)
      .field("spawnEntries", spawnEntries)
      .field("reSpawnEntries", reSpawnEntries)
      .field("areaId", areaId);
}

void EnemyArea::Awake() {
  // The spawn manager gets from a killed enemy's entry to its area through this pointer.
  for (SpawnEntry& e : spawnEntries) e.area = this;
  for (SpawnEntry& e : reSpawnEntries) e.area = this;
  TakeCollider();
  // An area that is never restored never reacts to the player.
  if (_collider) _collider->SetEnabled(false);
}

void EnemyArea::OnDestroy() {
  // Live enemies must not keep pointing into the entries that go with the area.
  if (EnemySpawnManager* m = enemyManager.Get())
    for (const engine::Ref<ZombieAI>& z : m->activeEnemies())
      if (z && z->entry && z->entry->area == this) z->entry = nullptr;
}

void EnemyArea::TakeCollider() {
  // A second take after the box has grown would record the grown size as the design size.
  if (_collider) return;
  _collider = GetComponent<engine::BoxCollider>();
  if (!_collider) {
    world().log().Warningf("[Warning] enemy area '{}' has no box collider", gameObject().name());
    return;
  }
  _designSize = _collider->size;
  // Read once, so bounds() doesn't follow the later growth of the box.
  _bounds = _collider->bounds();
}

AreaActivationEffect* EnemyArea::effect() const {
  engine::GameObject* go = activationEffect.Get();
  if (!go) return nullptr;
  // AreaActivationEffect isn't a component type itself, so the object's components are tried one
  // by one and the first that implements it is used.
  for (const auto& c : go->components())
    if (auto* e = dynamic_cast<AreaActivationEffect*>(c.get())) return e;
  return nullptr;
}

// Entries 1 and 2 give "0@1*2&". The const_cast only suits the pointer type AppendIds takes; the
// entries are read, not changed.
std::string EnemyArea::UnrestoredState() const {
  std::string out = "0";
  out += kTriggerSeparator;
  std::vector<SpawnEntry*> all;
  for (const SpawnEntry& e : spawnEntries) all.push_back(const_cast<SpawnEntry*>(&e));
  AppendIds(out, all, true);
  out += kPendingSeparator;
  return out;
}

std::string EnemyArea::state() const {
  if (!activeEntries) return UnrestoredState();
  std::string out = beenTriggered ? "1" : "0";
  out += kTriggerSeparator;
  AppendIds(out, *activeEntries, true);
  out += kPendingSeparator;
  // Pending ids need no prefix: Init looks them up among the respawn entries only.
  if (activeReSpawnEntries) AppendIds(out, *activeReSpawnEntries, false);
  return out;
}

SpawnEntry* EnemyArea::GetEntryById(std::string_view id) {
  for (SpawnEntry& e : spawnEntries)
    if (e.id == id) return &e;
  return nullptr;
}

SpawnEntry* EnemyArea::GetRespawnEntryById(std::string_view id) {
  for (SpawnEntry& e : reSpawnEntries)
    if (e.id == id) return &e;
  return nullptr;
}

void EnemyArea::Init(const std::string& initString) {
  engine::Log& log = world().log();
  if (!enemyManager) enemyManager = Manager::enemyList();
  for (SpawnEntry& e : spawnEntries) e.area = this;
  for (SpawnEntry& e : reSpawnEntries) e.area = this;
  TakeCollider();
  if (_collider) _collider->SetEnabled(true);

  std::string_view text = initString;
  const size_t at = text.find(kTriggerSeparator);
  // The '&' is looked for only after the '@'. In "0@1*2&7" `at` is 1 and `amp` is 5, which leaves
  // "0" as the head, "1*2" as active and "7" as pending.
  const size_t amp = at == std::string_view::npos ? at : text.find(kPendingSeparator, at + 1);
  if (amp == std::string_view::npos) {
    const std::string fresh = UnrestoredState();
    log.Warningf("[Warning] enemy area '{}': damaged state '{}'; restored as '{}'", areaId,
                 initString, fresh);
    // The parse only adds to the pending list, so entries from before would survive the fallback
    // if it weren't cleared. The fresh string holds both separators, so the nested call doesn't
    // come back to this branch.
    activeReSpawnEntries.reset();
    Init(fresh);
    return;
  }
  const std::string_view head = text.substr(0, at);
  const std::string_view active = text.substr(at + 1, amp - at - 1);
  const std::string_view pending = text.substr(amp + 1);

  beenTriggered = !head.empty() && head.front() == '1';
  if (beenTriggered)
    if (AreaActivationEffect* e = effect()) e->InitAnimation();

  // Starts an empty list even when one exists, unlike the pending list further down, which is kept
  // and added to.
  activeEntries.emplace();
  // Split would turn an empty text into one empty piece, and that would match an entry without an
  // id.
  if (!active.empty()) {
    for (std::string_view piece : Split(active, kIdSeparator)) {
      SpawnEntry* found = piece.starts_with(respawnPrefix)
                              ? GetRespawnEntryById(piece.substr(respawnPrefix.size()))
                              : GetEntryById(piece);
      // An id the level no longer knows is dropped, and so is missing from the next saved state.
      if (found) activeEntries->push_back(found);
    }
  }

  if (!pending.empty()) {
    if (!activeReSpawnEntries) activeReSpawnEntries.emplace();
    for (std::string_view piece : Split(pending, kIdSeparator)) {
      SpawnEntry* found = GetRespawnEntryById(piece);
      // A restore after a phase change reads a string this list already holds: an entry
      // pending twice would come back twice.
      if (!found) continue;
      bool already = false;
      for (SpawnEntry* e : *activeReSpawnEntries) already = already || e == found;
      if (!already) activeReSpawnEntries->push_back(found);
    }
    if (!activeReSpawnEntries->empty()) {
      log.Info("             ...enemy respawn was LeGIT... adding it to respawn timer list");
      // An area already on the list keeps its running timer, so restoring again doesn't delay a
      // respawn.
      if (enemyManager) enemyManager->AddAreaToRespawnList(this);
    }
  }

  if (activeReSpawnEntries)
    log.Infof("             ...enemy count:{} ... active spawns:{}", activeEntries->size(),
              activeReSpawnEntries->size());
  else
    log.Infof("             ...enemy count:{} ... active spawns: NONE", activeEntries->size());
}

void EnemyArea::Activate(bool doActivate) {
  if (!enemyManager) enemyManager = Manager::enemyList();
  if (enemyManager) enemyManager->ActivateEnemyArea(this, doActivate);
  SetGrown(doActivate);
}

// The larger box keeps a player at the edge from flipping the area on and off. The growth is the
// total per axis: a 10 by 4 by 10 box becomes 13.5 by 4 by 13.5, which is 1.75 more on each side,
// and the height stays.
void EnemyArea::SetGrown(bool grown) {
  _grown = grown;
  if (!_collider) return;
  engine::Vec3 size = _designSize;
  if (grown) {
    size.x += areaExpansion;
    size.z += areaExpansion;
  }
  _collider->size = size;
}

void EnemyArea::Reset() { SetGrown(false); }

}  // namespace vorlane
