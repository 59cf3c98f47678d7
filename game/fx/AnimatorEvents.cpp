/*
 * On each Update, the current state on an event's layer is compared with the event's tag, and an
 * event whose time has come goes to Fire. Fire sends a message or spawns an effect, turned as
 * RotationFor decides. An event's fireTime is a moving threshold: Fire raises it by one, and Reset
 * puts back the value that Init saved in Awake.
 */
#include "game/fx/AnimatorEvents.h"

#include "engine/anim/Animator.h"
#include "engine/base/Quaternion.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Physics.h"
#include "engine/pool/SpawnPool.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/fx/EffectsRandom.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(AnimatorEvents)

namespace {

// How far below its target a surface event looks for the ground.
constexpr float SURFACE_RAY_LENGTH = 5.0f;
// Random angles run from 0 up to this many degrees.
constexpr float RANDOM_ANGLE_MAX = 361.0f;

}  // namespace

void AnimEvent::Read(engine::Fields& f) {
  f.field("animationTag", animationTag)
      .field("layer", layer)
      .field("fireTime", fireTime)
      .field("eventType", eventType)
      .field("effect", effect)
      .field("MethodCall", MethodCall)
      .ref("target", target)
      .field("castToSurface", castToSurface)
      .field("rotation", rotation);
}

void AnimatorEvents::Read(engine::Fields& f) {
  f.field("Events", Events);
}

void AnimatorEvents::Awake() {
  animator.Reset(GetComponent<engine::Animator>());
  // Must come before the first Reset, which would otherwise set fireTime to 0.
  for (AnimEvent& e : Events) e.Init();
}

void AnimatorEvents::Update() {
  engine::Animator* a = animator.Get();
  if (!a) return;
  for (AnimEvent& e : Events) {
    // An event on a layer the animator lacks is passed over without a reset.
    if (e.layer < 0 || e.layer >= a->layerCount()) continue;
    stateInfo = a->GetCurrentAnimatorStateInfo(e.layer);
    if (!stateInfo.IsTag(e.animationTag)) {
      e.Reset();
      continue;
    }
    // The whole part of normalizedTime counts finished loops. With fireTime 0.3 the event fires at
    // 0.3, the threshold becomes 1.3, and the next loop fires at 1.3. A state first seen at 2.5
    // fires on three updates in a row, until the threshold reaches 3.3.
    if (stateInfo.normalizedTime >= e.fireTime) Fire(e);
  }
}

void AnimatorEvents::Fire(AnimEvent& e) {
  engine::Transform* t = e.target ? e.target.Get() : &transform();
  if (e.eventType == AnimEvent::EventType::FireMethod) {
    // The threshold moves before the message goes out, so a receiver finds the event already
    // advanced.
    e.fireTime += 1.0f;
    t->gameObject().SendMessage(e.MethodCall, {}, false);
    return;
  }
  // Random angles are drawn even if no effect is set, so the random sequence advances either way.
  const engine::Quat rot = RotationFor(e);
  e.fireTime += 1.0f;
  engine::Vec3 at = t->position();
  if (e.castToSurface) {
    engine::RaycastHit hit;
    // With no ground below, the effect stays at the target rather than jumping to the origin.
    if (engine::Physics::Raycast(at, engine::Vec3(0.0f, -1.0f, 0.0f), hit, SURFACE_RAY_LENGTH))
      at = hit.point;
  }
  const engine::Template* tpl = e.effect.Get();
  if (!tpl) return;
  // Through the shared pool when there is one: pooled effects go back by themselves.
  if (engine::SpawnPool* pool = Manager::SharedSpawnPool())
    pool->Spawn(*tpl, at, rot);
  else
    world().Instantiate(*tpl, at, rot);
}

engine::Quat AnimatorEvents::RotationFor(const AnimEvent& e) {
  using R = AnimEvent::Rotation;
  auto& rnd = EffectsRandom::Of(world());
  const auto angle = [&](bool on) { return on ? rnd.Range(0.0f, RANDOM_ANGLE_MAX) : 0.0f; };
  switch (e.rotation) {
    case R::NONE: return engine::kIdentity;
    case R::MatchTarget: return e.target ? e.target->rotation() : transform().rotation();
    case R::Random_X: return engine::Euler(angle(true), 0.0f, 0.0f);
    case R::Random_Y: return engine::Euler(0.0f, angle(true), 0.0f);
    case R::Random_Z: return engine::Euler(0.0f, 0.0f, angle(true));
    case R::Random_XY: {
      // Separate variables fix the order of the draws, x before y; as arguments of one call their
      // order would be unspecified.
      const float x = angle(true), y = angle(true);
      return engine::Euler(x, y, 0.0f);
    }
    case R::Random_XZ: {
      const float x = angle(true), z = angle(true);
      return engine::Euler(x, 0.0f, z);
    }
    case R::Random_YZ: {
      const float y = angle(true), z = angle(true);
      return engine::Euler(0.0f, y, z);
    }
    case R::Random_XYZ: {
      const float x = angle(true), y = angle(true), z = angle(true);
      return engine::Euler(x, y, z);
    }
  }
  // A value outside the enum ends here and gives no rotation.
  return engine::kIdentity;
}

}  // namespace vorlane
