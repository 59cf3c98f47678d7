/*
 * Runs a pooled effect from its spawn to its return to the shared pool. On scaled time OnSpawned
 * hands over to Emit, which plays the emitters gathered in Awake. On real time the emitters are
 * stepped by hand instead, first in OnSpawned and then in Update for as long as stepping_ is set.
 * Both ways start a routine named "Despawn", which waits out a set lifetime or polls the emitters
 * and ends in ReturnToPool.
 */
#include "game/fx/ParticlePoolObject.h"

#include "engine/audio/AudioSource.h"
#include "engine/base/Quaternion.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/pool/SpawnPool.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/fx/SharedPool.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ParticlePoolObject)

void ParticlePoolObject::Read(engine::Fields& f) {
  f.field("randomRotation", randomRotation)
      .field("lifeTime", lifeTime)
      .field("timeScaleIndependent", timeScaleIndependent);
}

void ParticlePoolObject::Awake() {
  xform_ = &transform();
  for (engine::ParticleSystem* p : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true))
    emitters_.emplace_back(p);
}

// Axes the setting does not name stay 0: Random_XZ with draws of 90 and 200 gives (90, 0, 200).
// Only named axes draw, in the order x, y, z, so the setting also decides how many numbers are
// taken from the caller's random stream.
engine::Vec3 ParticlePoolObject::RandomAngles(Rotation r, engine::Random& random) {
  auto angle = [&] { return random.Range(0.0f, 361.0f); };
  const bool x = r == Rotation::Random_X || r == Rotation::Random_XY || r == Rotation::Random_XZ ||
                 r == Rotation::Random_XYZ;
  const bool y = r == Rotation::Random_Y || r == Rotation::Random_XY || r == Rotation::Random_YZ ||
                 r == Rotation::Random_XYZ;
  const bool z = r == Rotation::Random_Z || r == Rotation::Random_XZ || r == Rotation::Random_YZ ||
                 r == Rotation::Random_XYZ;
  engine::Vec3 e(0.0f);
  if (x) e.x = angle();
  if (y) e.y = angle();
  if (z) e.z = angle();
  return e;
}

void ParticlePoolObject::OnSpawned() {
  if (randomRotation != Rotation::NONE)
    transform().SetRotation(engine::Euler(RandomAngles(randomRotation, world().random())));
  if (engine::AudioSource* sound = GetComponent<engine::AudioSource>()) sound->Play();
  if (!timeScaleIndependent) {
    Emit();
    return;
  }
  if (emitters_.empty()) return;
  // From here Update advances the emitters, until ReturnToPool or OnDespawned clears the flag.
  stepping_ = true;
  const float dt = world().time().unscaledDeltaTime();
  for (auto& e : emitters_)
    if (e) e->Simulate(dt, false, true);
  StartRoutine(lifeTime > 0.0f ? TimedDespawn() : CheckIfAlive(), "Despawn");
}

// The object may be despawned by other code than ReturnToPool, so the flag is cleared here as
// well.
void ParticlePoolObject::OnDespawned() {
  stepping_ = false;
  for (auto& e : emitters_)
    if (e) e->Clear(true);
}

void ParticlePoolObject::Update() {
  if (!stepping_ || !timeScaleIndependent) return;
  const float dt = world().time().unscaledDeltaTime();
  for (auto& e : emitters_)
    if (e) e->Simulate(dt, false, false);
}

void ParticlePoolObject::SetColor(engine::Color c) {
  for (auto& e : emitters_) {
    if (!e) continue;
    if (engine::Renderer* r = e->GetComponent<engine::Renderer>()) r->material().SetColor("Color", c);
  }
}

void ParticlePoolObject::Emit() {
  if (emitters_.empty()) return;
  gameObject().SetActive(true);
  for (auto& e : emitters_)
    if (e) e->Play(false);
  StartRoutine(lifeTime > 0.0f ? TimedDespawn() : CheckIfAlive(), "Despawn");
}

engine::Routine ParticlePoolObject::TimedDespawn() {
  if (timeScaleIndependent) co_await engine::WaitForSecondsRealtime{lifeTime};
  else co_await engine::WaitForSeconds{lifeTime};
  ReturnToPool();
}

engine::Routine ParticlePoolObject::CheckIfAlive() {
  co_await engine::NextFrame{};
  co_await engine::WaitForEndOfFrame{};
  // At 0.5 s a check, emitters that never die are given back on the 60th check, when this reaches
  // 30. The sum is exact, as 0.5 has no rounding error in binary.
  float waited = 0.0f;
  while (true) {
    if (timeScaleIndependent) co_await engine::WaitForSecondsRealtime{DESPAWN_CHECK_INTERVAL};
    else co_await engine::WaitForSeconds{DESPAWN_CHECK_INTERVAL};
    // Counted in check intervals, and the cap returns the object too: looping emitters
    // without a lifetime would otherwise stay spawned for good.
    waited += DESPAWN_CHECK_INTERVAL;
    bool alive = false;
    for (auto& e : emitters_)
      if (e && e->IsAlive(true)) alive = true;
    if (!alive || waited >= MAX_LIFETIME) break;
  }
  ReturnToPool();
}

// Stepping ends first, so the emitters stop being advanced even when no shared pool is found.
void ParticlePoolObject::ReturnToPool() {
  stepping_ = false;
  if (engine::SpawnPool* pool = SharedPool(world())) pool->Despawn(&transform());
}

}  // namespace vorlane
