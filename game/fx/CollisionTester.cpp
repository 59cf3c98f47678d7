/*
 * Polls for overlap between its own box and one target's collider, and reports contact through a
 * callback. Each Init overload ends in the longest one, which stores the settings, switches the
 * box on and starts the Test routine. Test ends by returning the object to the shared pool, and
 * OnDespawned then clears what the next user must not inherit.
 */
#include "game/fx/CollisionTester.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/pool/SpawnPool.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/fx/SharedPool.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(CollisionTester)

void CollisionTester::Awake() {
  xform_ = &transform();
  bCollider_ = GetComponent<engine::BoxCollider>();
  if (!bCollider_) {
    world().log().Errorf("CollisionTester on '{}' needs a box collider", gameObject().name());
    return;
  }
  // The box exists for its bounds, so it is a trigger that pushes nothing, and it stays off until
  // Init gives it a size.
  bCollider_->isTrigger = true;
  bCollider_->SetEnabled(false);
}

void CollisionTester::Init(engine::Vec3 size, OnCollisionDelegate callback) {
  Init(size, nullptr, DEFAULT_LIFESPAN, true, std::move(callback));
}

void CollisionTester::Init(engine::Vec3 size, engine::GameObject* target, OnCollisionDelegate callback) {
  Init(size, target, DEFAULT_LIFESPAN, true, std::move(callback));
}

void CollisionTester::Init(engine::Vec3 size, engine::GameObject* target, float lifeSpan,
                           OnCollisionDelegate callback) {
  Init(size, target, lifeSpan, true, std::move(callback));
}

void CollisionTester::Init(engine::Vec3 size, engine::GameObject* target, float lifeSpan,
                           bool stopTestingUponCollision, OnCollisionDelegate callback) {
  // A null callback or target leaves the present one in place, so either can be set on the public
  // fields before Init.
  if (callback) collisionDelegate = std::move(callback);
  if (target) testTarget = target;
  despawnOnCollision = stopTestingUponCollision;
  life = lifeSpan;
  if (bCollider_) {
    bCollider_->size = size;
    bCollider_->SetEnabled(true);
  }
  StartRoutine(Test(), "Test");
}

void CollisionTester::Despawn() {
  collisionDelegate = nullptr;
  if (bCollider_) bCollider_->SetEnabled(false);
  if (engine::SpawnPool* pool = SharedPool(world())) pool->Despawn(&transform());
}

void CollisionTester::OnDespawned() {
  // A tester that ran out of life keeps nothing of its last attack into its next one.
  collisionDelegate = nullptr;
  testTarget = nullptr;
  if (bCollider_) bCollider_->SetEnabled(false);
}

engine::Routine CollisionTester::Test() {
  while (true) {
    // Disabling the component ends the testing at the next check, without a callback and without a
    // return to the pool.
    if (!enabled()) co_return;
    life -= world().time().deltaTime();
    engine::Collider* targetCollider = testTarget ? testTarget->GetComponent<engine::Collider>() : nullptr;
    // Overlap is tested before life runs out, so even the shortest life gets one test: 0.01 less a
    // frame of 0.016 is below zero, yet contact is still reported first.
    if (bCollider_ && targetCollider && bCollider_->bounds().Intersects(targetCollider->bounds())) {
      if (collisionDelegate) {
        // The callback may itself call Despawn or Init, which clear or replace collisionDelegate;
        // running a copy keeps the function alive until it returns.
        OnCollisionDelegate call = collisionDelegate;
        call();
      }
      // When this is off, the callback runs again at each check for as long as the boxes overlap
      // and life remains.
      if (despawnOnCollision) {
        Despawn();
        co_return;
      }
    }
    if (life <= 0.0f) {
      if (engine::SpawnPool* pool = SharedPool(world())) pool->Despawn(&transform());
      co_return;
    }
    co_await engine::WaitForSeconds{0.05f};
  }
}

}  // namespace vorlane
