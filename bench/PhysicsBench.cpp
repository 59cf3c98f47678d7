// One physics step with 50 capsules on a static level plus 200 ray casts: through the engine's
// layer, and the same work done with Bullet directly. The wrapper should cost at most 1.2x.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace {

constexpr int BODIES = 50;
constexpr int RAYS = 200;
constexpr int WALLS = 40;
constexpr float DT = 0.02f;

engine::Vec3 BodyStart(int i) {
  return {-10.0f + (i % 10) * 2.0f, 1.0f + (i / 10) * 2.5f, 0.0f};
}
engine::Vec3 WallAt(int i) {
  return {-20.0f + i * 1.0f, 1.0f, (i % 2 ? 6.0f : -6.0f)};
}
engine::Vec3 RayOrigin(int i) {
  return {-12.0f + (i % 25), 1.0f, -3.0f + (i / 25)};
}

void BM_EngineStep(benchmark::State& state) {
  engine::World world;
  world.log().SetConsole(false);
  auto& physics = world.System<engine::PhysicsWorld>();
  auto* floor = world.CreateGameObject("Floor");
  floor->transform().SetPosition({0.0f, -0.5f, 0.0f});
  floor->AddComponent<engine::BoxCollider>()->size = {60.0f, 1.0f, 60.0f};
  for (int i = 0; i < WALLS; ++i) {
    auto* w = world.CreateGameObject("Wall");
    w->transform().SetPosition(WallAt(i));
    w->AddComponent<engine::BoxCollider>()->size = {1.0f, 2.0f, 1.0f};
  }
  std::vector<engine::Rigidbody*> bodies;
  for (int i = 0; i < BODIES; ++i) {
    auto* go = world.CreateGameObject("Capsule");
    go->transform().SetPosition(BodyStart(i));
    auto* c = go->AddComponent<engine::CapsuleCollider>();
    c->radius = 0.3f;
    c->height = 1.8f;
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->constraints = engine::kFreezeRotationX | engine::kFreezeRotationZ;
    rb->sleepThreshold = 0.0f;
    bodies.push_back(rb);
  }
  for (int i = 0; i < 50; ++i) physics.PhysicsStep(DT);  // settle
  int tick = 0;
  for (auto _ : state) {
    ++tick;
    for (auto* rb : bodies)
      rb->SetVelocity({(tick % 40 < 20) ? 1.0f : -1.0f, rb->velocity().y, 0.0f});
    physics.PhysicsStep(DT);
    physics.PhysicsEvents();
    int hits = 0;
    for (int r = 0; r < RAYS; ++r)
      hits += physics.Raycast(RayOrigin(r), {0.0f, 0.0f, 1.0f}, nullptr, 15.0f);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_EngineStep);

void BM_BulletStep(benchmark::State& state) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity({0.0f, -9.81f, 0.0f});
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  auto addStatic = [&](btVector3 half, btVector3 at) {
    shapes.push_back(std::make_unique<btBoxShape>(half));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    world.addCollisionObject(o.get());
    statics.push_back(std::move(o));
  };
  addStatic({30.0f, 0.5f, 30.0f}, {0.0f, -0.5f, 0.0f});
  for (int i = 0; i < WALLS; ++i) {
    engine::Vec3 p = WallAt(i);
    addStatic({0.5f, 1.0f, 0.5f}, {p.x, p.y, p.z});
  }
  btCapsuleShape capsule(0.3f, 1.2f);
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  for (int i = 0; i < BODIES; ++i) {
    btVector3 inertia;
    capsule.calculateLocalInertia(1.0f, inertia);
    auto b = std::make_unique<btRigidBody>(1.0f, nullptr, &capsule, inertia);
    engine::Vec3 p = BodyStart(i);
    b->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
    b->setAngularFactor({0.0f, 1.0f, 0.0f});
    b->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(b.get());
    bodies.push_back(std::move(b));
  }
  for (int i = 0; i < 50; ++i) world.stepSimulation(DT, 0);
  int tick = 0;
  for (auto _ : state) {
    ++tick;
    for (auto& b : bodies) {
      btVector3 v = b->getLinearVelocity();
      b->setLinearVelocity({(tick % 40 < 20) ? 1.0f : -1.0f, v.y(), 0.0f});
    }
    world.stepSimulation(DT, 0);
    int hits = 0;
    for (int r = 0; r < RAYS; ++r) {
      engine::Vec3 o = RayOrigin(r);
      btVector3 from(o.x, o.y, o.z), to(o.x, o.y, o.z + 15.0f);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      world.rayTest(from, to, cb);
      hits += cb.hasHit();
    }
    benchmark::DoNotOptimize(hits);
  }
  for (auto& b : bodies) world.removeRigidBody(b.get());
  for (auto& o : statics) world.removeCollisionObject(o.get());
}
BENCHMARK(BM_BulletStep);

}  // namespace
