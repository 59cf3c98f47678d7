// The gun manager's shots: where a bullet or a slug goes, what it strikes, and the damage,
// stun and status rolls handed to the struck body.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/base/Quaternion.h"
#include "engine/base/Random.h"
#include "engine/base/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/combat/GunManager.h"
#include "game/combat/Health.h"
#include "game/combat/ITargetable.h"
#include "game/combat/SimpleBullet.h"
#include "game/core/Manager.h"
#include "game/core/PlayerData.h"
#include "game/core/Settings.h"
#include "game/fx/AudioManager.h"
#include "game/fx/FXManager.h"
#include "game/fx/HitType.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "game/world/BreakableItem.h"

namespace vorlane {

namespace {

constexpr engine::Vec3 UP{0.0f, 1.0f, 0.0f};
constexpr engine::Vec3 FORWARD{0.0f, 0.0f, 1.0f};
// Past this many efficient shots the spread grows faster, up to the cap.
constexpr float EFFICIENT_GROWTH = 0.8f;
constexpr float INEFFICIENT_GROWTH = 1.05f;
constexpr float BURST_FACTOR_CAP = 1.3f;

std::string PointText(engine::Vec3 p) {
  return fmt::format("({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z);
}

// Rays see solid bodies only: the scene is full of trigger volumes.
bool CastShot(engine::Vec3 origin, engine::Vec3 dir, float range, std::uint32_t mask,
              engine::RaycastHit& hit) {
  return engine::Physics::Raycast(origin, dir, hit, range, mask,
                                  engine::QueryTriggerInteraction::Ignore) &&
         hit.transform() != nullptr;
}

}  // namespace

float GunManager::ShotBackOff(engine::Vec3 muzzle, engine::Vec3 dir) const {
  const engine::Transform* player = PlayerManager::playerTransform();
  if (!player) return RAY_BACK_OFF;
  engine::Vec3 ahead = muzzle - player->position();
  // Otherwise the muzzle's height above the player's position would count into the back-off of
  // shots aimed up or down.
  ahead.y = 0.0f;
  return std::max(RAY_BACK_OFF, engine::Dot(ahead, dir) + RAY_BACK_OFF);
}

// With a coefficient of 0.1 and an efficient burst of 3, shot 3 gives 0.1 * 0.8 * 3 = 0.24 and
// shot 4 jumps to 0.1 * 1.05 * 4 = 0.42. The cap applies only past the efficient burst; here shot
// 13 is the first to meet it (1.365 becomes 1.3). An efficient burst of 0 switches the growth off.
float GunManager::BurstFactor(int burstCount, int efficientBurst, float spreadCoefficient) {
  if (efficientBurst == 0) return 1.0f;
  const float n = static_cast<float>(burstCount);
  if (burstCount <= efficientBurst) return spreadCoefficient * EFFICIENT_GROWTH * n;
  return std::min(BURST_FACTOR_CAP, spreadCoefficient * INEFFICIENT_GROWTH * n);
}

engine::Vec3 GunManager::AimDirection() const {
  const PlayerMotion* m = motion();
  engine::Vec3 d = m ? m->projectileDirection() : engine::Vec3(0.0f);
  // No aim point yet: along the muzzle.
  if (engine::SqrMagnitude(d) == 0.0f && spawnPoint_) d = spawnPoint_->forward();
  if (engine::SqrMagnitude(d) == 0.0f) d = transform().forward();
  return engine::Normalize(d);
}

// Null when the gun has no tracer template; SetTracerDistance accepts that, so callers pass the
// result on unchecked.
engine::Transform* GunManager::SpawnTracer(engine::Vec3 position, engine::Quat rotation) {
  const engine::Template* t = tracer_.empty() ? nullptr : tracer_.Get();
  return t ? Manager::Spawn(*t, position, rotation) : nullptr;
}

void GunManager::SetTracerDistance(engine::Transform* tracer, float distance) {
  if (!tracer) return;
  if (SimpleBullet* b = tracer->gameObject().GetComponent<SimpleBullet>()) b->SetDistance(distance);
}

void GunManager::FireGun(bool headShot, ITargetable* target) {
  PlayerData* data = pd();
  if (!data) return;
  engine::Random& random = world().random();
  const engine::Quat aim = engine::LookRotation(AimDirection(), UP);

  if (headShot) {
    gunRotation_ = engine::kIdentity;
  } else {
    const float factor = BurstFactor(burstCount_, efficientBurst_, spreadCoefficient_);
    const PlayerMotion* m = motion();
    const float speedRatio = m ? m->GetSpeedRatio() : 0.0f;
    // A speed ratio of 0 leaves the bracket at 1, and movement widens the cone from there. Factor
    // 0.24, speed ratio 0.5, penalty 1.75 and cone angle 4 give 0.24 * 1.875 * 4 = 1.8, so each
    // axis is rolled between -1.8 and 1.8.
    const float scale = factor * (speedRatio * baseAccuracyPenalty_ + 1.0f) * data->coneAngle;
    const float x = random.Range(-1.0f, 1.0f);
    const float y = random.Range(-1.0f, 1.0f);
    gunRotation_ = engine::Euler(x * scale, y * scale, 0.0f);
  }

  const engine::Vec3 origin = spawnPoint_ ? spawnPoint_->position() : transform().position();
  // The spread stands on the right, so it acts in the aim's own frame and tilts the shot relative
  // to the aim line, wherever the player faces.
  const engine::Quat rotation = aim * gunRotation_;
  // Spawned before the hit is known, so a shot that strikes nothing still has its tracer, with no
  // distance set on it.
  engine::Transform* tracer = SpawnTracer(origin, rotation);
  const engine::Vec3 dir = engine::Normalize(rotation * FORWARD);
  const engine::Vec3 push = dir * data->forcePerShot;

  engine::Transform* struck = nullptr;
  engine::Vec3 point{0.0f}, normal{0.0f};
  float distance = 0.0f;
  bool crit = false;
  if (headShot) {
    // A locked head shot strikes the head without a ray, through cover too.
    struck = target ? target->targetTransform.Get() : nullptr;
    if (!struck) return;
    point = target->head() - RAY_BACK_OFF * dir;
    distance = engine::Distance(origin, point);
    if (Health* h = target->health.Get()) crit = ApplyDamageToTarget(*h, true, push);
    normal = -dir;
  } else {
    const float back = ShotBackOff(origin, dir);
    // The range grows with the back-off, so the reach past the muzzle stays fixed: with back = 0.8
    // the ray starts 0.8 behind, runs 15.6 and ends 14.8 ahead of the muzzle.
    if (!CastShot(origin - back * dir, dir, BULLET_RANGE + back - RAY_BACK_OFF, layerMask,
                  bulletHitInfo_))
      return;
    struck = bulletHitInfo_.transform();
    engine::GameObject& go = struck->gameObject();
    // Searched up the hierarchy because the ray may strike a child of the body. Where a Health is
    // found, a BreakableItem on the same body is not told of the hit.
    if (Health* h = go.GetComponentInParent<Health>()) {
      crit = ApplyDamageToTarget(*h, false, push);
    } else if (BreakableItem* b = go.GetComponentInParent<BreakableItem>()) {
      b->OnHit(gunType_);
    }
    point = bulletHitInfo_.point;
    normal = bulletHitInfo_.normal;
    // Takes the variable part of the back-off out again, which leaves the distance from 0.2 behind
    // the muzzle. With back = 0.8, a wall 5.0 ahead of the muzzle reads 5.8 on the ray and 5.2
    // here.
    distance = bulletHitInfo_.distance - (back - RAY_BACK_OFF);
  }
  SetTracerDistance(tracer, distance);
  if (struck) SpawnCollisionParticles(*struck, point, normal, crit, true, distance);
}

// Each slug has its own spread roll, ray and hit record, so one call can hit the same body several
// times, with separate critical and status rolls. The spread comes from baseConeAngle alone; burst
// length and movement do not widen it.
void GunManager::FireShotgunRaycast() {
  PlayerData* data = pd();
  if (!data) return;
  engine::Random& random = world().random();
  const engine::Vec3 aimDir = AimDirection();
  const engine::Quat aim = engine::LookRotation(aimDir, UP);
  const engine::Vec3 start = spawnPoint_ ? spawnPoint_->position() : transform().position();
  const float cone = data->baseConeAngle;
  engine::RaycastHit hit;
  for (int slug = 0; slug < data->slugs; ++slug) {
    const float x = random.Range(-1.0f, 1.0f);
    const float y = random.Range(-1.0f, 1.0f);
    const engine::Quat rotation = aim * engine::Euler(x * cone, y * cone, 0.0f);
    engine::Transform* tracer = SpawnTracer(start, rotation);
    const engine::Vec3 dir = engine::Normalize(rotation * FORWARD);
    const engine::Vec3 push = dir * data->forcePerShot;
    const float back = ShotBackOff(start, dir);
    if (!CastShot(start - back * dir, dir, data->shotRange + back - RAY_BACK_OFF, layerMask, hit))
      continue;
    // Corrected in place because both the tracer and the particles below read it.
    hit.distance -= back - RAY_BACK_OFF;
    engine::Transform* struck = hit.transform();
    engine::GameObject& go = struck->gameObject();
    bool crit = false;
    if (Health* h = go.GetComponentInParent<Health>()) {
      crit = ApplyDamageToTarget(*h, false, push);
    } else if (BreakableItem* b = go.GetComponentInParent<BreakableItem>()) {
      b->OnHit(gunType_);
    }
    SetTracerDistance(tracer, hit.distance);
    // The struck body may be gone after a killing slug.
    if (hit.transform()) SpawnCollisionParticles(*hit.transform(), hit.point, hit.normal, crit,
                                                 false, hit.distance);
  }
  // One decal where the unspread aim meets a wall; it does no damage.
  if (CastShot(start, aimDir, data->shotRange, wallsLayerMask, hit))
    SpawnCollisionParticles(*hit.transform(), hit.point, hit.normal, false, true, hit.distance);
}

// For 20 damage per shot, a damageLow of 5, a critDamage of 2 and a loss roll of 0.5, the loss is
// 2.5: a normal hit does 17.5, a critical one 40 - 2.5 = 37.5, rounded up to 38. Normal damage
// keeps its fraction.
bool GunManager::CalculateDamage(bool headShot) {
  const PlayerData* data = pd();
  if (!data) return false;
  engine::Random& random = world().random();
  // A head shot is critical without drawing a number, so it uses one random value fewer than other
  // hits.
  const bool crit = headShot || random.value() <= data->crit;
  const float loss = random.value() * static_cast<float>(data->damageLow);
  const float dps = static_cast<float>(data->damagePerShot);
  const float high = data->critDamage * dps;
  world().log().Infof("DAMAGE HIGH: {} - DAMAGE LOW: {}", high,
                      high - static_cast<float>(data->damageLow));
  damageDone_ = crit ? std::ceil(high - loss) : dps - loss;
  return crit;
}

HitEffectInfoPtr GunManager::BuildHitRecord(bool headShot, engine::Vec3 force) {
  const PlayerData* data = pd();
  // Must run before the damage effect is built, since it leaves its result in damageDone_, which
  // is read below.
  const bool crit = CalculateDamage(headShot);
  HitEffectInfoPtr info = Health::CreateHitEffectInfo();
  info->criticalHit = crit;
  info->headShot = headShot;
  info->force = crit ? force * critForceMultiplier_ : force;
  info->gunType = gunType_;
  info->effects().push_back(
      StatusEffect::Make(StatusEffectType::Damage, 0.0f, 0.0f, damageDone_));
  const float stun = data ? (crit ? data->stunPerCrit : data->stunPerShot) : 0.0f;
  info->effects().push_back(StatusEffect::Make(StatusEffectType::Stunned, 0.0f,
                                               Settings::DEFAULT_STUN_DURATION, stun));
  world().log().Infof("CalculateDamage for shot... is headshot: {} ... damage: {}",
                      headShot ? "True" : "False", damageDone_);
  // At most one of the gun's effects: later ones are rolled only while earlier ones fail.
  engine::Random& random = world().random();
  // The list order matters: for an even roll between 0 and 1 and two effects of chance 0.25 each,
  // the first lands on 25% of hits and the second on 0.75 * 0.25 = 18.75%.
  for (const StatusEffect& e : statusEffects_) {
    const float r = random.value();
    world().log().Infof("Rolled a random: {} for status effect[{} - chance: {}]", r,
                        engine::EnumToString(e.type), e.chance);
    if (r <= e.chance) {
      world().log().Infof("Added status effect[{}]", engine::EnumToString(e.type));
      info->effects().push_back(e.Copy());
      break;
    }
  }
  return info;
}

bool GunManager::ApplyDamageToTarget(Health& targetHealth, bool headShot, engine::Vec3 force) {
  HitEffectInfoPtr info = BuildHitRecord(headShot, force);
  // Read before the move: the record is handed over to OnHit, and info must not be used
  // afterwards.
  const bool crit = info->criticalHit;
  targetHealth.OnHit(std::move(info));
  return crit;
}

void GunManager::SpawnCollisionParticles(engine::Transform& t, engine::Vec3 point,
                                         engine::Vec3 normal, bool crit, bool spawnDecal,
                                         float shotDistance) {
  world().log().Infof("$N- Spawning Hit Particles ... collisionPoint: {}", PointText(point));
  const bool decal = spawnDecal && t.gameObject().layer() != obstaclesNoDecalsLayer;
  FXManager* fx = Manager::fx();
  const HitType surface =
      fx ? fx->HitEffect(t, point, normal, crit, ammoType_, shotDistance, decal) : HitType::None;
  // Without an FXManager the surface stays None, so the hit makes no sound either.
  if (surface == HitType::None) return;
  if (AudioManager* a = Manager::audioManager()) a->PlayBulletHitSound(surface, point, shotDistance);
}

}  // namespace vorlane
