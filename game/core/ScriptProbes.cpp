#include "game/core/ScriptProbes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "engine/data/EnumNames.h"
#include "engine/physics/Physics.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"
#include "engine/base/Vector.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/WorldScriptHost.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/PlayerData.h"
#include "game/core/Settings.h"
#include "game/core/objectives/ObjectiveData.h"
#include "game/combat/GunManager.h"
#include "game/combat/Health.h"
#include "game/combat/IMotion.h"
#include "game/combat/ITargetable.h"
#include "game/combat/Vision.h"
#include "game/player/PlayerMotion.h"
#include "game/ui/CooldownButton.h"
#include "game/ui/EnemyInfoHUD.h"
#include "game/ui/ItemUISlot.h"
#include "game/items/GameItem.h"
#include "game/ui/UIManager.h"
#include "engine/ui/Label.h"
#include "game/player/PlayerManager.h"
#include "game/world/InteractiveButton.h"
#include "game/world/InteractiveObject.h"

namespace vorlane {

namespace {
std::string Flag(bool b) {
  return b ? "true" : "false";
}

// A fight step takes on enemies this close to the player.
constexpr float FIGHT_RANGE = 15.0f;
// The fire stick pushed this far aims without firing (between the aim and the fire
// thresholds).
constexpr float HOLD_FIRE_PUSH = 0.5f * (Settings::AIM_INPUT_THRESHOLD + Settings::SHOOT_INPUT_THRESHOLD);
// How long a fight waits on the short push for a head-shot lock before it fires anyway.
constexpr float FIGHT_LOCK_PATIENCE = 2.0f;
// Nearer than this (metres) a fight fires without waiting for a lock.
constexpr float FIGHT_NO_LOCK_RANGE = 6.0f;
// Where the player's eyes are, for a fight without a gun's muzzle to look from.
constexpr float SIGHT_HEIGHT = 1.4f;

bool Alive(const ITargetable& t) {
  const Health* h = t.health.Get();
  return h && !h->dead() && t.isActiveAndEnabled();
}

float GroundDistance(const ITargetable& t, const engine::Transform& player) {
  const engine::Vec3 d = t.transform().position() - player.position();
  return std::sqrt(d.x * d.x + d.z * d.z);
}

// How far the current gun's shots carry; a shotgun's pellets stop at its reach.
float GunReach() {
  const PlayerData* data = PlayerManager::playerData();
  if (data && data->currentGunType == GunType::Shotgun && data->shotRange > 0.0f)
    return data->shotRange;
  return FIGHT_RANGE;
}

// Whether the player's shots would reach this body: no wall (anything solid that is no
// body) stands on the line from the gun's muzzle to its aim point. One behind a wall (a
// darkness wall's blocker, a shut door) would only take the shots into the wall. Other
// bodies on the line don't count: they move, fall and go.
bool InLineOfFire(const ITargetable& t, const engine::Transform& player) {
  const GunManager* gun = PlayerManager::gunManager();
  const engine::Transform* muzzle = gun ? gun->spawnPoint() : nullptr;
  const engine::Vec3 from =
      muzzle ? muzzle->position() : player.position() + engine::Vec3(0.0f, SIGHT_HEIGHT, 0.0f);
  const engine::Vec3 to = t.target() - from;
  const float length = engine::Magnitude(to);
  if (length < 1e-4f) return true;
  const std::uint32_t mask = gun && gun->layerMask ? gun->layerMask : engine::Physics::AllLayers;
  for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
           from, to / length, length, mask, engine::QueryTriggerInteraction::Ignore)) {
    const engine::GameObject* go = hit.gameObject();
    if (go && !go->GetComponentInParent<Health>()) return false;
  }
  return true;
}

bool Fighting(const ITargetable& t) {
  const Health* h = t.health.Get();
  const IMotion* m = h ? h->iMotion() : nullptr;
  return m && m->inCombat();
}

// Whether a target beyond the gun's reach is still worth waiting for: it is fighting the
// player and keeps coming closer. One that stays put (caught on a wall, lost on its path) is
// given up after a while, or a shotgun would hold its fire on it for ever.
bool Coming(ITargetable& t, float distance, FightMemory* memory, float now) {
  if (!Fighting(t)) return false;
  if (!memory) return true;
  for (FightMemory::Approach& a : memory->approaches) {
    if (a.target.Get() != &t) continue;
    if (distance < a.nearest - FightMemory::CLOSING) {
      a.nearest = distance;
      a.since = now;
    }
    return now - a.since <= FightMemory::PATIENCE;
  }
  memory->approaches.push_back({engine::Ref<ITargetable>(&t), distance, now});
  return true;
}

// The player's locked target while it lives and the gun reaches it, else the nearest live
// enemy in range that is within the gun's reach or coming at the player: a shotgun held on
// one beyond its reach would let a nearer one strike, and one that stays out there (asleep,
// or stuck) is no fight. With `reachableOnly`, any only while no wall stands between.
ITargetable* PickTarget(engine::World& world, FightMemory* memory, bool reachableOnly) {
  PlayerMotion* motion = PlayerManager::motion();
  engine::Transform* player = PlayerManager::playerTransform();
  if (!motion || !player) return nullptr;
  const float reach = GunReach();
  const float now = world.time().time();
  if (memory) {
    // A pause between calls is a new fight: what was given up may come now.
    if (now - memory->lastAsked > FightMemory::NEW_FIGHT) memory->approaches.clear();
    memory->lastAsked = now;
    std::erase_if(memory->approaches, [](const FightMemory::Approach& a) { return !a.target; });
  }
  // Out of the shots' way (beyond the gun's reach, or behind a wall), a target is waited for
  // only while it keeps coming.
  auto inPlay = [&](ITargetable& t, float distance) {
    if (reachableOnly && !InLineOfFire(t, *player)) return false;
    if (distance > reach || (memory && !InLineOfFire(t, *player)))
      return Coming(t, distance, memory, now);
    return true;
  };
  if (ITargetable* t = motion->target(); t && Alive(*t)) {
    const float distance = GroundDistance(*t, *player);
    if (distance <= reach && inPlay(*t, distance)) return t;
  }
  ITargetable* best = nullptr;
  float bestDistance = FIGHT_RANGE;
  for (ITargetable* t : world.FindObjectsOfType<ITargetable>()) {
    if (!Alive(*t)) continue;
    const float distance = GroundDistance(*t, *player);
    if (distance > bestDistance) continue;
    if (!inPlay(*t, distance)) continue;
    best = t;
    bestDistance = distance;
  }
  return best;
}

std::optional<engine::Vec2> Aim(engine::World& world, FightMemory& memory, bool remember,
                                bool reachableOnly) {
  float& aimingSince = memory.aimingSince;
  engine::Transform* player = PlayerManager::playerTransform();
  ITargetable* t = PickTarget(world, remember ? &memory : nullptr, reachableOnly);
  if (!t || !player) {
    aimingSince = -1.0f;
    return std::nullopt;
  }
  const engine::Vec3 d = t->transform().position() - player->position();
  const float length = std::sqrt(d.x * d.x + d.z * d.z);
  const engine::Vec2 dir = length < 1e-4f ? engine::Vec2(0.0f, 1.0f)
                                          : engine::Vec2(d.x / length, d.z / length);
  // A shotgun's pellets stop at its reach: beyond it the shells would be wasted, so the fight
  // only aims until the target comes that close.
  const PlayerData* data = PlayerManager::playerData();
  if (data && data->currentGunType == GunType::Shotgun && data->shotRange > 0.0f &&
      length > data->shotRange) {
    aimingSince = -1.0f;
    return dir * HOLD_FIRE_PUSH;
  }
  // A player aims before firing: short of the fire threshold while the head-shot lock on the
  // target builds, then the full push fires the locked shot. Pellets strike no head, so a
  // shotgun has no lock to wait for.
  PlayerMotion* motion = PlayerManager::motion();
  const float now = world.time().time();
  const bool lockComing = length > FIGHT_NO_LOCK_RANGE && motion && motion->useHeadLocking && !motion->locked() &&
                          (!data || data->currentGunType != GunType::Shotgun) &&
                          (!motion->target() || motion->target() == t);
  if (!lockComing) {
    aimingSince = -1.0f;
    return dir;
  }
  if (aimingSince < 0.0f) aimingSince = now;
  if (now - aimingSince > FIGHT_LOCK_PATIENCE) return dir;
  return dir * HOLD_FIRE_PUSH;
}
}  // namespace

ITargetable* FightTarget(engine::World& world, bool reachableOnly) {
  return PickTarget(world, nullptr, reachableOnly);
}

std::optional<engine::Vec2> FightAim(engine::World& world, float& aimingSince,
                                     bool reachableOnly) {
  FightMemory memory;
  memory.aimingSince = aimingSince;
  std::optional<engine::Vec2> aim = Aim(world, memory, false, reachableOnly);
  aimingSince = memory.aimingSince;
  return aim;
}

std::optional<engine::Vec2> FightAim(engine::World& world, FightMemory& memory) {
  return Aim(world, memory, true, false);
}

void AddGameProbes(engine::WorldScriptHost& host) {
  host.SetProbe("state", [] { return std::optional(engine::EnumToString(Manager::state())); });
  host.SetProbe("paused", [] { return std::optional(Flag(Manager::paused())); });
  host.SetProbe("loading", [] { return std::optional(Flag(Manager::loading())); });
  host.SetProbe("area", [] { return std::optional(Manager::areaName()); });
  host.SetProbe("phase", []() -> std::optional<std::string> {
    PlayerData* data = PlayerManager::playerData();
    if (!data) return std::nullopt;
    return std::to_string(data->gamePhase);
  });
  host.SetProbe("credits", []() -> std::optional<std::string> {
    PlayerData* data = PlayerManager::playerData();
    if (!data) return std::nullopt;
    return std::to_string(data->credits);
  });
  engine::World* world = &host.world();
  host.SetProbe("objective", [world]() -> std::optional<std::string> {
    ObjectiveManager* om = world->FindObjectOfType<ObjectiveManager>();
    const ObjectiveData* current = om ? om->currentObjective() : nullptr;
    if (!current) return std::nullopt;
    return current->id;
  });
  host.SetProbe("health", []() -> std::optional<std::string> {
    Health* health = PlayerManager::playerHealth();
    if (!health) return std::nullopt;
    return std::to_string(health->health());
  });
  host.SetProbe("target", []() -> std::optional<std::string> {
    PlayerMotion* motion = PlayerManager::motion();
    if (!motion) return std::nullopt;
    ITargetable* t = motion->target();
    return t ? t->gameObject().name() : std::string();
  });
  host.SetProbe("targetPanel", [world]() -> std::optional<std::string> {
    EnemyInfoHUD* hud = world->FindObjectOfType<EnemyInfoHUD>();
    if (!hud || !hud->label) return std::nullopt;
    return hud->label->text();
  });
  // The overlay's notification while it shows ("" otherwise), as the player reads it.
  host.SetProbe("notification", []() -> std::optional<std::string> {
    UIManager* ui = Manager::ui();
    if (!ui) return std::nullopt;
    const bool shown = ui->notificationGO && ui->notificationGO->activeInHierarchy();
    if (!shown || !ui->notificationLabel) return std::string();
    return ui->notificationLabel->text();
  });
  // An enemy close enough to be fighting the player (what a save point refuses); asked
  // without the game's own per-target log lines.
  host.SetProbe("combat", []() -> std::optional<std::string> {
    Vision* v = PlayerManager::vision();
    if (!v) return std::nullopt;
    for (ITargetable* t : v->targets()) {
      Health* h = t ? t->health.Get() : nullptr;
      if (IMotion* m = h ? h->iMotion() : nullptr; m && m->inCombat()) return Flag(true);
    }
    return Flag(false);
  });
  host.SetProbe("reloading", []() -> std::optional<std::string> {
    GunManager* gun = PlayerManager::gunManager();
    if (!gun) return std::nullopt;
    return Flag(gun->reloading);
  });
  host.SetProbe("grabbed", []() -> std::optional<std::string> {
    PlayerMotion* motion = PlayerManager::motion();
    if (!motion) return std::nullopt;
    return Flag(motion->grabbed());
  });
  // What a fight step aims at and how the player stands, for the line of a fight that lasts
  // too long: "Walker at 3.2 m; health 40, clip 0 and 12 rounds" ("" with nothing to fight).
  host.SetProbe("fighting", [world]() -> std::optional<std::string> {
    engine::Transform* player = PlayerManager::playerTransform();
    ITargetable* t = FightTarget(*world);
    if (!t || !player) return std::string();
    const Health* health = PlayerManager::playerHealth();
    const GunManager* gun = PlayerManager::gunManager();
    const PlayerData* data = PlayerManager::playerData();
    return fmt::format("{} at {:.1f} m{}; health {}, clip {} and {} rounds",
                       t->gameObject().name(), GroundDistance(*t, *player),
                       Fighting(*t) ? ", fighting" : ", not fighting",
                       health ? health->health() : 0, gun ? gun->currentClip() : 0,
                       data ? data->bullets() : 0);
  });
  // How far the nearest live enemy is (metres, within 15 m; "" with none): a push-back is
  // for one within the swing's reach.
  host.SetProbe("enemyDistance", [world]() -> std::optional<std::string> {
    engine::Transform* player = PlayerManager::playerTransform();
    if (!player) return std::nullopt;
    float nearest = FIGHT_RANGE + 1.0f;
    for (ITargetable* t : world->FindObjectsOfType<ITargetable>())
      if (Alive(*t)) nearest = std::min(nearest, GroundDistance(*t, *player));
    if (nearest > FIGHT_RANGE) return std::string();
    return fmt::format("{:.2f}", nearest);
  });
  // The overlay's melee button would swing now (shown, its cooldown over).
  host.SetProbe("meleeReady", []() -> std::optional<std::string> {
    UIManager* ui = Manager::ui();
    CooldownButton* melee = ui ? ui->meleeButton.Get() : nullptr;
    if (!melee) return std::nullopt;
    return Flag(melee->actionReady() && melee->gameObject().activeInHierarchy());
  });
  // The current gun's rounds, in the clip and carried: none left is a fight for the fists.
  host.SetProbe("ammo", []() -> std::optional<std::string> {
    GunManager* gun = PlayerManager::gunManager();
    PlayerData* data = PlayerManager::playerData();
    if (!gun || !data) return std::nullopt;
    return std::to_string(gun->currentClip() + data->bullets());
  });
  // The rounds in the gun's clip.
  host.SetProbe("clip", []() -> std::optional<std::string> {
    GunManager* gun = PlayerManager::gunManager();
    if (!gun) return std::nullopt;
    return std::to_string(gun->currentClip());
  });
  host.aimer = [world, memory = FightMemory{}]() mutable { return FightAim(*world, memory); };
  engine::WorldScriptHost* h = &host;
  host.SetLocator("icon", [world, h](std::string_view name) -> std::optional<engine::Vec2> {
    InteractiveButton* icon = InteractiveButton::ActiveButton();
    engine::GameObject* go = world->Find(name);
    if (!icon || !go || !icon->isActiveAndEnabled()) return std::nullopt;
    // The active icon belongs to the named object when it uses that object, or when the
    // object is the icon itself or one of its ancestors.
    auto* used = dynamic_cast<engine::Component*>(icon->iObject());
    bool mine = used && &used->gameObject() == go;
    for (engine::Transform* t = &icon->transform(); t && !mine; t = t->parent())
      mine = &t->gameObject() == go;
    if (!mine) return std::nullopt;
    return h->ScreenPointOf(icon->transform().position());
  });
  // An inventory or vendor slot showing the named item, while it shows: which slot an item
  // lands in depends on what was picked up before, so scripts drag items by name.
  host.SetLocator("item", [world, h](std::string_view name) -> std::optional<engine::Vec2> {
    for (ItemUISlot* slot : world->FindObjectsOfType<ItemUISlot>()) {
      if (slot->slotType() != ItemUISlot::SlotType::Inventory &&
          slot->slotType() != ItemUISlot::SlotType::NPC)
        continue;
      const GameItemPtr& item = slot->gameItem();
      if (!item || !item->baseItem() || item->baseItem()->name != name || !slot->isActiveAndEnabled())
        continue;
      if (std::optional<engine::Vec2> at = h->WidgetPoint(slot->gameObject())) return at;
    }
    return std::nullopt;
  });
}

}  // namespace vorlane
