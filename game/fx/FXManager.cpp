/*
 * Spawns the game's effects from templates, leaves marks on struck surfaces, tracks stun markers
 * and drives the colour grade. Effect templates are spawned through SpawnFx, which may return
 * null, so callers must allow for that. A shot runs HitEffect, then DelayedHitEffect after its
 * travel time, then BulletMark, which adds to a capped list of decals. Colour modes blend either
 * through the BlendTo routine or through the grade's own blend, and strengthBlend_ keeps both from
 * starting while BlendToStrength is running.
 */
#include "game/fx/FXManager.h"

#include <algorithm>

#include "engine/addons/ColorGrading.h"
#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/pool/SpawnPool.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/Widget.h"
#include "engine/ui/tween/Tweens.h"
#include "game/core/Manager.h"
#include "game/core/ManagerState.h"
#include "game/enemies/StunEvent.h"
#include "game/enemies/ZombieAI.h"
#include "game/fx/GameDecal.h"
#include "game/fx/GameDecalSystem.h"
#include "game/fx/GameDecalTarget.h"
#include "game/fx/SharedPool.h"
#include "game/ui/UIManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(FXManager)

void FXManager::BulletDecal::Read(engine::Fields& f) {
  f.field("type", type).field("atlasIndices", atlasIndices).field("scale", scale);
}

// Hands out the row's atlas cells in turn. With cells {4, 5, 6} and index at 0, successive calls
// return 4, 5, 6 and 4 again, because index moves on after the read and wraps at numDecals. A row
// with one cell repeats it. An empty row logs a warning and returns 0, which BulletMark then uses
// as the cell.
int FXManager::BulletDecal::decalIndex() {
  // -1 means not counted yet. The count is kept after the first call, so cells added to the list
  // later do not join the rotation.
  if (numDecals == -1) numDecals = static_cast<int>(atlasIndices.size());
  if (numDecals <= 0 || atlasIndices.empty()) {
    engine::Log::Current().Warningf("[Warning]  No decals found for HitType[{}]", engine::EnumToString(type));
    return 0;
  }
  // The kept count can differ from a list changed since, so index is held inside the list's real
  // bounds before it is used.
  index = std::clamp(index, 0, static_cast<int>(atlasIndices.size()) - 1);
  const int cell = atlasIndices[static_cast<size_t>(index)];
  if (numDecals >= 2) {
    ++index;
    if (index >= numDecals) index = 0;
  }
  return cell;
}

void FXManager::Read(engine::Fields& f) {
  f.field("blackAndWhiteGrade", blackAndWhiteGrade)
      .field("redGrade", redGrade)
      .field("greenGrade", greenGrade)
      .ref("colorGrading", colorGrading)
      .field("colorTransition", colorTransition)
      .field("normalTransition", normalTransition)
      .field("checkPointEffect", checkPointEffect)
      .field("collisionTester", collisionTester)
      .field("stunEvent", stunEvent)
      .field("lightMeleeImpact", lightMeleeImpact)
      .field("mediumMeleeImpact", mediumMeleeImpact)
      .field("heavyMeleeImpact", heavyMeleeImpact)
      .field("impactLargeEffect", impactLargeEffect)
      .field("decapEffect", decapEffect)
      .field("breakGroundEffect", breakGroundEffect)
      .field("bloodFountainEffect", bloodFountainEffect)
      .field("bloodFountainWideEffect", bloodFountainWideEffect)
      .field("slashEffect", slashEffect)
      .field("shotBloodSpraySmall", shotBloodSpraySmall)
      .field("shotBloodSpray", shotBloodSpray)
      .field("shotBloodSprayLarge", shotBloodSprayLarge)
      .field("splatterEffectSmall", splatterEffectSmall)
      .field("splatterEffectLarge", splatterEffectLarge)
      .field("rangedPoisonEffect", rangedPoisonEffect)
      .field("stunEffect", stunEffect)
      .field("poisonEffect", poisonEffect)
      .field("sparkleEffect", sparkleEffect)
      .field("explosionEffect", explosionEffect)
      .field("shotgunBlastEffect", shotgunBlastEffect)
      .field("metalHitEffect", metalHitEffect)
      .field("concreteHitEffect", concreteHitEffect)
      .field("woodHitEffect", woodHitEffect)
      .field("glassHitEffect", glassHitEffect)
      .field("metalLargeHitEffect", metalLargeHitEffect)
      .field("concreteLargeHitEffect", concreteLargeHitEffect)
      .field("woodLargeHitEffect", woodLargeHitEffect)
      .field("glassLargeHitEffect", glassLargeHitEffect)
      .field("deathMark", deathMark)
      .field("bulletMark", bulletMark)
      .field("bulletDecals", bulletDecals)
      .field("shotgunDecals", shotgunDecals)
      .field("shotgunDecalMaxScale", shotgunDecalMaxScale)
      .field("shotgunDecalMinScale", shotgunDecalMinScale)
      .field("shotgunDecalDistanceScaler", shotgunDecalDistanceScaler)
      .field("maxDecals", maxDecals);
}

void FXManager::Awake() {
  // Marks of an area leave with its scene (the pool outlives scene loads).
  engine::Ref<FXManager> self(this);
  // The listener holds a Ref and looks it up on each scene load, so a manager that is already gone
  // is skipped.
  sceneListener_ = world().scenes().AddSceneLoaded([self](engine::Scene&) {
    if (FXManager* fx = self.Get()) fx->ClearAreaMarks();
  });
}

void FXManager::Start() {
  // The template name is static and so shared by the decal systems, which is why one manager's
  // bulletMark can set it for them.
  GameDecalSystem::decalSystemTemplate = bulletMark.name();
  DisableColorEffect();
}

void FXManager::OnDestroy() {
  // While the world is being torn down the scene manager is left alone. The -1 below marks that no
  // listener is held, so it can't be removed twice.
  if (sceneListener_ >= 0 && !world().tearingDown()) world().scenes().RemoveSceneLoaded(sceneListener_);
  sceneListener_ = -1;
}

bool FXManager::TraceOn() const {
  // FindSystem may come back null; tracing then counts as off.
  const ManagerState* s = world().FindSystem<ManagerState>();
  return s && s->showTraces;
}

engine::Transform* FXManager::SpawnFx(const engine::TemplateRef& t, std::string_view field,
                                      engine::Vec3 pos, engine::Quat rot) {
  // An unset template is reported by field name, while one that is set but does not resolve gives
  // null without a message from here. The field text serves only that warning, so it has to be
  // renamed together with the member it stands for.
  if (t.empty()) {
    world().log().Warningf("[Warning] FXManager: no template set for {}", field);
    return nullptr;
  }
  const engine::Template* tpl = t.Get();
  if (!tpl) return nullptr;
  return Manager::Spawn(*tpl, pos, rot);
}

engine::Transform* FXManager::SpawnParented(const engine::TemplateRef& t, std::string_view field,
                                            engine::Transform& parent, engine::Vec3 pos,
                                            engine::Quat rot) {
  // The spawn can fail, so the parent is set only on a real instance and null is passed on to the
  // caller.
  engine::Transform* x = SpawnFx(t, field, pos, rot);
  if (x) x->SetParent(&parent, true);
  return x;
}

// --- Single-use spawns -----------------------------------------------------------------------

void FXManager::CheckPointEffect(engine::Transform& t) {
  SpawnFx(checkPointEffect, "checkPointEffect", t.position(), engine::kIdentity);
}

void FXManager::BreakGround(engine::Transform& t) {
  SpawnFx(breakGroundEffect, "breakGroundEffect", t.position(), engine::kIdentity);
}

void FXManager::MeleeImpact(MeleeImpactType type, engine::Vec3 pos, engine::Quat rot) {
  switch (type) {
    case MeleeImpactType::Light:
      SpawnFx(lightMeleeImpact, "lightMeleeImpact", pos, rot);
      break;
    case MeleeImpactType::Medium:
      SpawnFx(mediumMeleeImpact, "mediumMeleeImpact", pos, rot);
      break;
    // Heavy is the default, so a type added to the enum later shows the heavy impact until it gets
    // a case of its own.
    default:
      SpawnFx(heavyMeleeImpact, "heavyMeleeImpact", pos, rot);
      break;
  }
}

engine::Transform* FXManager::HeadExplode(engine::Vec3 pos, engine::Vec3 eulerAngles) {
  return SpawnFx(decapEffect, "decapEffect", pos, engine::Euler(eulerAngles));
}

engine::Transform* FXManager::BigGore(engine::Vec3 pos, engine::Vec3 eulerAngles) {
  // Shares its template with SplatterLarge; the two differ only in taking Euler angles or a
  // quaternion.
  return SpawnFx(splatterEffectLarge, "splatterEffectLarge", pos, engine::Euler(eulerAngles));
}

engine::Transform* FXManager::ImpactLarge(engine::Vec3 pos, engine::Vec3 eulerAngles) {
  return SpawnFx(impactLargeEffect, "impactLargeEffect", pos, engine::Euler(eulerAngles));
}

void FXManager::BloodSpray(engine::Vec3 pos, engine::Quat rot) {
  SpawnFx(shotBloodSpray, "shotBloodSpray", pos, rot);
}

void FXManager::BigBloodSpray(engine::Vec3 pos, engine::Quat rot) {
  world().log().Info("$N- Spawning Critical Blood Spray! ");
  SpawnFx(shotBloodSprayLarge, "shotBloodSprayLarge", pos, rot);
}

void FXManager::SmallBloodSpray(engine::Vec3 pos, engine::Quat rot) {
  SpawnFx(shotBloodSpraySmall, "shotBloodSpraySmall", pos, rot);
}

engine::Transform* FXManager::BloodFountain(engine::Transform& parentTrans) {
  world().log().Info("$N- SPAWNING BLOOD FOUNTAIN! ");
  // The fountain overloads differ in the rotation they start with: the parent's own, a given one,
  // or one derived from a direction or Euler angles. They all start at the parent's position and
  // hang on it.
  return SpawnParented(bloodFountainEffect, "bloodFountainEffect", parentTrans, parentTrans.position(),
                       parentTrans.rotation());
}

engine::Transform* FXManager::BloodFountain(engine::Transform& parentTrans, engine::Quat rot) {
  return SpawnParented(bloodFountainEffect, "bloodFountainEffect", parentTrans, parentTrans.position(), rot);
}

engine::Transform* FXManager::BloodFountain(engine::Transform& parentTrans, engine::Vec3 direction) {
  world().log().Info("$N- SPAWNING BLOOD FOUNTAIN! ");
  // LookRotation stays finite for a zero or vertical direction.
  return SpawnParented(bloodFountainEffect, "bloodFountainEffect", parentTrans, parentTrans.position(),
                       engine::LookRotation(direction));
}

engine::Transform* FXManager::BloodFountainWide(engine::Transform& parentTrans) {
  return SpawnParented(bloodFountainWideEffect, "bloodFountainWideEffect", parentTrans,
                       parentTrans.position(), parentTrans.rotation());
}

engine::Transform* FXManager::BloodFountainWide(engine::Transform& parentTrans, engine::Vec3 eulerAngles) {
  return SpawnParented(bloodFountainWideEffect, "bloodFountainWideEffect", parentTrans,
                       parentTrans.position(), engine::Euler(eulerAngles));
}

engine::Transform* FXManager::BloodFountainWide(engine::Transform& parentTrans, engine::Quat rot) {
  return SpawnParented(bloodFountainWideEffect, "bloodFountainWideEffect", parentTrans,
                       parentTrans.position(), rot);
}

engine::Transform* FXManager::PoisonStream(engine::Vec3 pos, engine::Quat rot) {
  return SpawnFx(rangedPoisonEffect, "rangedPoisonEffect", pos, rot);
}

engine::Transform* FXManager::Sparkle(engine::Vec3 pos) {
  return SpawnFx(sparkleEffect, "sparkleEffect", pos, engine::kIdentity);
}

engine::Transform* FXManager::Explode(engine::Vec3 pos) {
  return SpawnFx(explosionEffect, "explosionEffect", pos, engine::kIdentity);
}

void FXManager::ShotgunBlast(engine::Vec3 pos, engine::Quat rot) {
  SpawnFx(shotgunBlastEffect, "shotgunBlastEffect", pos, rot);
}

engine::Transform* FXManager::Slash(engine::Vec3 pos) {
  // Whole-degree turns about x and z make repeated slashes at one spot look different; y stays at
  // zero.
  const float a = static_cast<float>(world().random().Range(0, 360));
  const float b = static_cast<float>(world().random().Range(0, 360));
  return SpawnFx(slashEffect, "slashEffect", pos, engine::Euler(a, 0.0f, b));
}

engine::Transform* FXManager::Splatter(engine::Vec3 pos, engine::Quat rot) {
  return SpawnFx(splatterEffectSmall, "splatterEffectSmall", pos, rot);
}

engine::Transform* FXManager::SplatterLarge(engine::Vec3 pos, engine::Quat rot) {
  return SpawnFx(splatterEffectLarge, "splatterEffectLarge", pos, rot);
}

engine::Transform* FXManager::SpawnDeathMark(engine::Vec3 pos) {
  const float r = world().random().Range(0.0f, 90.0f);
  engine::Transform* t = SpawnFx(deathMark, "deathMark", pos, engine::Euler(0.0f, r, 0.0f));
  if (t) {
    // A pooled transform can come back for a new mark while its old entry is still listed. That
    // entry is dropped first, along with dead ones, so each mark is listed once and the list does
    // not grow with stale references.
    std::erase_if(deathMarks_, [t](const engine::Ref<engine::Transform>& m) { return !m || m == t; });
    deathMarks_.emplace_back(t);
  }
  return t;
}

// --- Status-effect marks ---------------------------------------------------------------------

engine::Transform* FXManager::SpawnEffect(StatusEffectType type, engine::Transform& t) {
  // Bleeding borrows the blood fountain and follows the target's rotation; the other two start
  // unrotated. A status without a mark gives null, which DeSpawnEffect accepts.
  switch (type) {
    case StatusEffectType::Stunned:
      return SpawnParented(stunEffect, "stunEffect", t, t.position(), engine::kIdentity);
    case StatusEffectType::Poisoned:
      return SpawnParented(poisonEffect, "poisonEffect", t, t.position(), engine::kIdentity);
    case StatusEffectType::Bleeding:
      return SpawnParented(bloodFountainEffect, "bloodFountainEffect", t, t.position(), t.rotation());
    default:
      return nullptr;
  }
}

void FXManager::DeSpawnEffect(engine::Transform* effect) {
  if (!effect) return;
  const bool active = effect->gameObject().activeInHierarchy();
  if (TraceOn())
    world().log().Infof("$N DESPAWNING EFFECT: {}  Active: {}", effect->gameObject().name(),
                        active ? "True" : "False");
  // An effect that is inactive, by itself or through a parent, is left as it is.
  if (active) Manager::Despawn(effect);
}

// --- Shots and blows -------------------------------------------------------------------------

HitType FXManager::HitEffect(engine::Transform& t, engine::Vec3 collisionPoint, engine::Vec3 normal,
                             bool crit, AmmoType ammoType, float shotDistance, bool spawnDecal) {
  // The struck object's tag picks the surface and must match one of these five words exactly, in
  // lower case. With another tag the method returns None before a routine is started, so neither
  // effect nor mark appears. A known type is returned at once, although what it shows comes only
  // after the delay.
  const std::string& tag = t.gameObject().tag();
  HitType type = HitType::None;
  if (tag == "wood") type = HitType::WOOD;
  else if (tag == "metal") type = HitType::METAL;
  else if (tag == "concrete") type = HitType::CONCRETE;
  else if (tag == "glass") type = HitType::GLASS;
  else if (tag == "enemy") type = HitType::ENEMY;
  else return HitType::None;
  const bool shotgun = ammoType == AmmoType::Shotgun;
  StartRoutine(DelayedHitEffect(type, engine::Ref<engine::Transform>(&t), collisionPoint, normal, crit,
                                ammoType, shotDistance, spawnDecal, shotgun));
  return type;
}

engine::Routine FXManager::DelayedHitEffect(HitType type, engine::Ref<engine::Transform> t,
                                            engine::Vec3 collisionPoint, engine::Vec3 normal, bool crit,
                                            AmmoType ammoType, float shotDistance, bool spawnDecal,
                                            bool shotgun) {
  // The delay stands in for travel time, a hundredth of a second per unit of distance: a hit 30
  // units away shows after 0.3 s. Negative distances count as zero.
  co_await engine::WaitForSeconds{std::max(0.0f, shotDistance) * 0.01f};
  // Finite for a zero normal (a blow from inside the bounds) and for straight down.
  const engine::Quat rot = engine::FromToRotation(engine::vec3::up, normal);
  if (type != HitType::ENEMY) {
    // The template and its name are chosen together because SpawnFx names the field in its
    // warning. The default case is concrete: HitEffect turns unknown tags away and enemies take
    // the branches further down.
    const engine::TemplateRef* tpl = nullptr;
    std::string_view field;
    switch (type) {
      case HitType::WOOD:
        tpl = shotgun ? &woodHitEffect : &woodLargeHitEffect;
        field = shotgun ? "woodHitEffect" : "woodLargeHitEffect";
        break;
      case HitType::METAL:
        tpl = shotgun ? &metalHitEffect : &metalLargeHitEffect;
        field = shotgun ? "metalHitEffect" : "metalLargeHitEffect";
        break;
      case HitType::GLASS:
        tpl = shotgun ? &glassHitEffect : &glassLargeHitEffect;
        field = shotgun ? "glassHitEffect" : "glassLargeHitEffect";
        break;
      default:
        tpl = shotgun ? &concreteHitEffect : &concreteLargeHitEffect;
        field = shotgun ? "concreteHitEffect" : "concreteLargeHitEffect";
        break;
    }
    SpawnFx(*tpl, field, collisionPoint, rot);
    // The struck object may have gone meanwhile (a broken television, a despawned body).
    if (spawnDecal && t) BulletMark(type, *t, collisionPoint, rot, shotgun, shotDistance);
  } else if (shotgun) {
    // The shotgun is tested before crit, so a critical shotgun hit gives only this splatter. It
    // starts a quarter unit behind the hit point, against the normal, which puts it inside the
    // body.
    world().log().Info("DO splatter large!");
    SplatterLarge(collisionPoint - normal * 0.25f, rot);
  } else if (crit) {
    BigBloodSpray(collisionPoint, rot);
  } else {
    // Ammo outside these three shows nothing on an ordinary hit, though a critical one with the
    // same ammo gets the large spray above.
    switch (ammoType) {
      case AmmoType::Rifle:
        BloodSpray(collisionPoint, rot);
        break;
      case AmmoType::Sniper:
        BigBloodSpray(collisionPoint, rot);
        break;
      case AmmoType::Pistol:
        SmallBloodSpray(collisionPoint, rot);
        break;
      default:
        break;
    }
  }
}

float FXManager::ShotgunDecalScale(float distance) const {
  const float f = shotgunDecalDistanceScaler != 0.0f ? distance / shotgunDecalDistanceScaler : 0.0f;
  if (f > shotgunDecalMaxScale) return shotgunDecalMaxScale;
  if (f < shotgunDecalMinScale) return shotgunDecalMinScale;
  return f;
}

void FXManager::BulletMark(HitType hitType, engine::Transform& t, engine::Vec3 pos, engine::Quat rot,
                           bool shotgun, float distance) {
  engine::Transform* struck = &t;
  // The target is looked for on the struck object and then on its direct parent. One sitting
  // higher up is not found, and the hit leaves no mark.
  GameDecalTarget* target = struck->gameObject().GetComponent<GameDecalTarget>();
  if (!target && struck->parent()) {
    struck = struck->parent();
    target = struck->gameObject().GetComponent<GameDecalTarget>();
  }
  if (!target) return;
  world().log().Infof("$N- Trying to create bullet decal({}) on: {}", engine::EnumToString(hitType),
                      struck->gameObject().name());
  GameDecalSystem* system = target->system();
  if (!system) return;

  // Taken by reference because decalIndex moves the row's index on; with a copy each hit would
  // show the same cell.
  std::vector<BulletDecal>& table = shotgun ? shotgunDecals : bulletDecals;
  auto row = std::find_if(table.begin(), table.end(), [&](const BulletDecal& d) { return d.type == hitType; });
  // A surface without a row in the table gets no mark, and this is decided before an old decal is
  // given up for it.
  if (row == table.end()) return;
  const int cell = row->decalIndex();
  engine::Vec2 size = row->scale;
  if (shotgun) size *= ShotgunDecalScale(distance);

  // The projector sits over the hit point along the surface normal, close enough that its
  // box always holds the point, turned about the normal at random.
  const engine::Vec3 normal = engine::Rotate(rot, engine::vec3::up);
  // A mark with size.y of 0.4 allows an offset of at most 0.1, whatever decalProjectorOffset asks
  // for. The abs matters for a negative scale, since std::clamp is undefined when its upper bound
  // lies below its lower one.
  const float offset = std::clamp(decalProjectorOffset, 0.0f, 0.25f * std::abs(size.y));
  const engine::Vec3 position = pos + normal * offset;
  // The random turn stands on the right so that it acts first, about the y axis that rot then lays
  // along the normal. On the left it would turn the mark about the world's up axis and tilt it off
  // the surface.
  const engine::Quat rotation = rot * engine::Euler(0.0f, world().random().Range(0.0f, 360.0f), 0.0f);

  // Room is made before the new decal exists, so the list does not pass the cap. If CreateDecal
  // then fails, the list simply stays one shorter.
  CheckAndRemoveDecals();
  // size.x gives both sides across the surface, so the footprint is square, and size.y is the
  // depth along the normal.
  std::shared_ptr<GameDecal> gd = system->CreateDecal(*target, position, rotation,
                                                      engine::Vec3(size.x, size.y, size.x), cullingAngle,
                                                      meshOffset, cell, cell);
  if (gd) decalList_.push_back(std::move(gd));
}

void FXManager::TestCollision(engine::Vec3 pos, engine::Quat rot, engine::Vec3 size, engine::GameObject* target,
                              float lifeSpan, CollisionTester::OnCollisionDelegate del) {
  world().log().Infof("$N- Test collision at ({}, {}, {}) for {} s", pos.x, pos.y, pos.z, lifeSpan);
  engine::Transform* t = SpawnFx(collisionTester, "collisionTester", pos, rot);
  CollisionTester* tester = t ? t->gameObject().GetComponent<CollisionTester>() : nullptr;
  // Without a tester the method returns and del is dropped uncalled, so a caller can't count on
  // hearing back. An instance that lacks the component is despawned at once, since nothing else
  // would hold on to it.
  if (!tester) {
    if (t) {
      world().log().Errorf("The collision-test template \"{}\" carries no CollisionTester",
                           collisionTester.name());
      Manager::Despawn(t);
    }
    return;
  }
  tester->Init(size, target, lifeSpan, true, std::move(del));
}

// --- Stun markers ----------------------------------------------------------------------------

void FXManager::StunEvent(ZombieAI& ai) {
  // The flag is raised by the first request, even if its spawn fails, and is not lowered again by
  // a cancel. Until then CancelStunEvent returns straight away.
  if (!stunEventsMade_) {
    stunEventsMade_ = true;
    world().log().Info("$N  NEW STUN EVENT!!!");
  }
  engine::Transform* t = SpawnFx(stunEvent, "stunEvent", ai.xform().position(), engine::kIdentity);
  // The type needs its namespace here because inside this class the plain name means the method.
  vorlane::StunEvent* marker = t ? t->gameObject().GetComponent<vorlane::StunEvent>() : nullptr;
  if (!marker) {
    if (t) {
      world().log().Errorf("The stun-marker template \"{}\" carries no StunEvent", stunEvent.name());
      Manager::Despawn(t);
    }
    return;
  }
  // The enemy is set before the marker is listed, because CancelStunEvent finds an enemy's markers
  // by comparing ai().
  marker->SetAi(&ai);
  t->SetParent(&ai.xform(), true);
  stunEvents_.emplace_back(marker);
}

void FXManager::CancelStunEvent(ZombieAI& ai) {
  if (!stunEventsMade_) return;
  world().log().Info("$N  CANCEL STUN EVENT!!!");
  std::vector<vorlane::StunEvent*> mine;
  bool activatedLeft = false;
  // Dead references go first, so the loop below can use each entry without testing it.
  std::erase_if(stunEvents_, [](const engine::Ref<vorlane::StunEvent>& r) { return !r; });
  for (const auto& r : stunEvents_) {
    if (r->ai() == &ai) mine.push_back(r.Get());
    else if (r->activated()) activatedLeft = true;
  }
  // Out of the list first: each despawn below tells the service again.
  std::erase_if(stunEvents_, [&](const engine::Ref<vorlane::StunEvent>& r) {
    return std::find(mine.begin(), mine.end(), r.Get()) != mine.end();
  });
  for (vorlane::StunEvent* m : mine) {
    world().log().Info("$N  DESPAWNING STUN EVENT!!!");
    engine::Ref<vorlane::StunEvent> keep(m);
    // The marker is detached first so that it no longer hangs under the enemy when it is given
    // back. The reference is tested again afterwards in case the marker went away in between.
    if (keep) keep->transform().SetParent(nullptr, true);
    if (keep) Manager::Despawn(&keep->transform());
  }
  // The button belongs to all the markers together. If two enemies have activated markers and one
  // is cancelled, the other keeps it on screen; it is hidden once no activated marker is left.
  if (!activatedLeft) {
    if (UIManager* ui = Manager::ui()) ui->ShowSpecialMeleeButton(false);
  }
}

void FXManager::ForgetStunEvent(vorlane::StunEvent& marker) {
  // Only drops the entry and does not despawn the marker. For one that CancelStunEvent has already
  // taken out, nothing matches and the call changes nothing.
  std::erase_if(stunEvents_, [&](const engine::Ref<vorlane::StunEvent>& r) { return !r || r == &marker; });
}

// Returns a separate list, so a caller can cancel markers while walking it. The pointers are plain
// ones and last only as long as the markers do.
std::vector<vorlane::StunEvent*> FXManager::stunEvents() const {
  std::vector<vorlane::StunEvent*> out;
  for (const auto& r : stunEvents_)
    if (r) out.push_back(r.Get());
  return out;
}

// --- Colour modes ----------------------------------------------------------------------------

float FXManager::blendAmount() const {
  // Without a grade this reads 1, the value that stands for no strength at all.
  return colorGrading ? colorGrading->blendAmount : 1.0f;
}

void FXManager::EnableColorEffect() {
  if (colorGrading) colorGrading->SetEnabled(true);
}

void FXManager::DisableColorEffect() {
  if (colorGrading) colorGrading->SetEnabled(false);
}

// Stops the BlendTo routine and the grade's own blend, but not BlendStrength, which ResetColor
// stops itself. It leaves onTransitionEnd as it was, so each caller must replace or clear it, or a
// stale action could run at the end of the next blend.
void FXManager::StopBlends() {
  StopRoutine("BlendTo");
  if (colorGrading) colorGrading->StopBlend();
}

void FXManager::SetMode(ColorMode m) {
  world().log().Infof("$N- SET COLOR MODE: {}", engine::EnumToString(m));
  // The mode is stored before the check below, so one asked for during a strength blend is
  // recorded but not shown.
  mode_ = m;
  // The death blend owns the picture until the colour is reset.
  if (strengthBlend_) return;
  // One blend at a time: a mode set during another's blend takes over, and its own end (or
  // none) replaces the pending one, so a finished Normal blend can't switch a newer hue off.
  StopBlends();
  EnableColorEffect();
  switch (m) {
    case ColorMode::Normal:
      // Returning to normal fades to zero strength and only then switches the grade off, so the
      // picture does not jump. The action is set before the routine starts because a blend of no
      // length reaches BlendCallback without waiting a frame. The hues clear the action instead,
      // which leaves the grade on.
      onTransitionEnd = [this] { DisableColorEffect(); };
      StartRoutine(BlendTo(1.0f, normalTransition), "BlendTo");
      break;
    case ColorMode::BlackAndWhite:
      onTransitionEnd = nullptr;
      ColorBlend(blackAndWhiteGrade, colorTransition);
      break;
    case ColorMode::RedHue:
      onTransitionEnd = nullptr;
      ColorBlend(redGrade, colorTransition);
      break;
    case ColorMode::GreenHue:
      onTransitionEnd = nullptr;
      ColorBlend(greenGrade, colorTransition);
      break;
  }
}

void FXManager::ColorBlend(const std::string& lookupTexture, float duration) {
  if (!colorGrading) return;
  engine::Ref<FXManager> self(this);
  // The grade may finish after this object is gone, so the callback goes through a Ref and not
  // through this.
  colorGrading->BlendTo(lookupTexture, duration, [self] {
    if (FXManager* fx = self.Get()) fx->BlendCallback();
  });
}

void FXManager::BlendCallback() {
  // The action is moved out and the member cleared before the call, so an action that sets a new
  // mode can store its own follow-up without losing it here.
  OnTransitionEnd cb = std::move(onTransitionEnd);
  onTransitionEnd = nullptr;
  if (cb) cb();
}

// Drops every blend at once and returns to the plain picture. Waiting callbacks are discarded
// without being run, so whoever passed one to BlendToStrength will not hear from it after a reset.
void FXManager::ResetColor() {
  StopBlends();
  StopRoutine("BlendStrength");
  onTransitionEnd = nullptr;
  strengthCallback_ = nullptr;
  strengthBlend_ = false;
  mode_ = ColorMode::Normal;
  if (colorGrading) colorGrading->blendAmount = 1.0f;
  DisableColorEffect();
}

void FXManager::SetColorStrength(float s) {
  // blendAmount runs opposite to strength: a strength of 0.25 is stored as 0.75, and full strength
  // as 0.
  if (colorGrading) colorGrading->blendAmount = 1.0f - s;
}

engine::Routine FXManager::BlendTo(float target, float dur) {
  // The start is read when the routine first runs, so a blend that takes over goes on from the
  // current value. Going from 0.2 to 1 over 2 s, half a second in gives t = 0.25 and a value of
  // 0.4. k is capped at 1, so a long last frame lands on the target and not past it.
  const float from = blendAmount();
  // A blend of no length lands at once instead of dividing by zero.
  const float rate = dur > 0.0f ? 1.0f / dur : 0.0f;
  float t = 0.0f;
  while (true) {
    t = dur > 0.0f ? t + world().time().deltaTime() * rate : 1.0f;
    const float k = std::min(t, 1.0f);
    if (colorGrading) colorGrading->blendAmount = from + (target - from) * k;
    if (t >= 1.0f) break;
    co_await engine::NextFrame{};
  }
  BlendCallback();
}

void FXManager::BlendToStrength(float str, OnTransitionEnd callback) {
  // A call without a callback keeps the one already waiting, which then runs when a strength blend
  // ends.
  if (callback) strengthCallback_ = std::move(callback);
  StopBlends();
  onTransitionEnd = nullptr;
  // Raised before the routine starts so that SetMode leaves blendAmount alone from now on. The
  // grade itself is not switched on here; it has to be on already for the blend to be seen.
  strengthBlend_ = true;
  const float target = 1.0f - str;
  const float dur = colorTransition;
  engine::Ref<FXManager> self(this);
  // The lambda captures nothing and takes its values as parameters on purpose. Parameters are
  // copied into the coroutine's frame, while captures would live in the lambda object, which is
  // gone after this statement although the routine still runs.
  StartRoutine(
      [](engine::Ref<FXManager> fx, float target, float dur) -> engine::Routine {
        const float from = fx->blendAmount();
        float t = 0.0f;
        while (fx) {
          t = dur > 0.0f ? t + fx->world().time().deltaTime() / dur : 1.0f;
          if (fx->colorGrading) fx->colorGrading->blendAmount = from + (target - from) * std::min(t, 1.0f);
          if (t >= 1.0f) break;
          co_await engine::NextFrame{};
        }
        if (!fx) co_return;
        // The flag is lowered before the callback runs, so the callback can set a colour mode and
        // have it take effect.
        fx->strengthBlend_ = false;
        OnTransitionEnd cb = std::move(fx->strengthCallback_);
        fx->strengthCallback_ = nullptr;
        if (cb) cb();
      }(self, target, dur),
      "BlendStrength");
}

void FXManager::SetColor(engine::GameObject* target, engine::Color c, float duration) {
  if (!target) return;
  engine::Widget* w = target->GetComponent<engine::Widget>();
  if (!w) return;
  auto t = target->world().System<engine::Tweens>().toolkit().ColorOf(*w, c, duration);
  // For a zero or negative duration the colour is written directly, and the tween just made is
  // killed so that it can't write to the widget later.
  if (duration <= 0.0f) {
    w->color = c;
    if (t) t->Kill();
  }
}

// --- Bullet holes ----------------------------------------------------------------------------

void FXManager::CheckAndRemoveDecals() {
  // Removes at most one decal per call, which is enough because BulletMark adds one at a time.
  // With a cap of 50 and 50 in the list, the oldest goes and the new one is the 50th. The empty
  // test is needed for a cap of zero or less, where front() would be called on an empty list.
  if (decalList_.empty() || static_cast<int>(decalList_.size()) < maxDecals) return;
  // This copy keeps the decal alive after the erase, as DelDecal still needs it.
  std::shared_ptr<GameDecal> oldest = decalList_.front();
  decalList_.erase(decalList_.begin());
  // Not redrawn now: the next decal on that system rebuilds it.
  if (GameDecalSystem* s = oldest->system.Get()) s->DelDecal(oldest, false);
}

// Drops the first decal found for each projector and skips projectors that match none. Only the
// list changes; the marks themselves are not touched.
void FXManager::RemoveDecals(const std::vector<std::shared_ptr<engine::DecalProjector>>& projectors) {
  for (const auto& p : projectors) {
    auto it = std::find_if(decalList_.begin(), decalList_.end(),
                           [&](const std::shared_ptr<GameDecal>& d) { return d->projector == p; });
    if (it != decalList_.end()) decalList_.erase(it);
  }
}

void FXManager::RemoveDecal(const std::shared_ptr<GameDecal>& decal) {
  std::erase(decalList_, decal);
}

void FXManager::ClearBulletMarks() {
  for (GameDecalSystem* s : world().FindObjectsOfType<GameDecalSystem>()) s->ClearAll();
  // The list shares ownership of the decals, so they could not be freed while it still held them.
  decalList_.clear();
}

void FXManager::Reset() {
  for (GameDecalTarget* t : world().FindObjectsOfType<GameDecalTarget>(true)) t->Reset();
}

// Gives whole decal systems and death marks back to the pool, where ClearBulletMarks only empties
// the systems. Without a pool nothing is changed.
void FXManager::ClearAreaMarks() {
  engine::SpawnPool* pool = SharedPool(world());
  if (!pool) return;
  for (GameDecalSystem* s : world().FindObjectsOfType<GameDecalSystem>()) pool->Despawn(&s->transform());
  // A mark may have gone back to the pool on its own, so only those still spawned are returned;
  // the list is then emptied either way.
  for (auto& m : deathMarks_)
    if (m && pool->IsSpawned(m.Get())) pool->Despawn(m.Get());
  deathMarks_.clear();
}

}  // namespace vorlane
