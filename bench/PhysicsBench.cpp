// One physics step of capsules walking on a static level past walls, with a trigger volume
// some of them stand in, plus 200 ray casts, three ways:
//   <Case>/Engine  through the engine's layer (components, step, messages, queries);
//   <Case>/Raw     Bullet driven directly doing the same work with the same algorithms the
//                  engine gives Bullet (closed-form capsule-box contacts, the box trigger's
//                  overlap test without contact points, triggers asleep, closed-form rays,
//                  bodies without the gyroscopic term, the poses read back in place of
//                  Bullet's motion-state pass), reading back every moved body's pose,
//                  every contact and the trigger's overlaps: Engine/Raw is the cost of the
//                  wrapper alone;
//   <Case>/Bullet  stock Bullet (its own algorithms, an awake trigger with contact points,
//                  its iterative ray test): Raw/Bullet is what those algorithms gain;
//   <Case>/Ratio   Engine and Raw in turns of four ticks: Engine/Raw on a noisy machine
//                  ("engine_us" and "raw_us" are per turn).
//
// TriggerPairs/*: 1,000 bodies resting inside one trigger whose component counts them every
// step; per item, the difference is what one trigger pair costs the engine per step.
// "allocs" is heap allocations per step once warm.
#include <atomic>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletAlgorithms.h"
#include "engine/physics/CapsuleBoxAlgorithm.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

// Counts heap allocations, so each case can say how many a step makes once warm.
namespace {
std::atomic<long long> allocations{0};
}
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using engine::Vec3;

// Reports allocations per step from here to the end of the timed loop.
struct AllocationCounter {
  benchmark::State& state;
  long long start = allocations.load();
  ~AllocationCounter() {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.load() - start),
                                                  benchmark::Counter::kAvgIterations);
  }
};

constexpr int RAYS = 200;
constexpr int WALLS = 40;
constexpr float DT = 0.02f;
constexpr int ROW = 50;  // bodies per row, 2 m apart
constexpr float CAPSULE_RADIUS = 0.3f;
constexpr float CAPSULE_HEIGHT = 1.8f;

// Walking bodies stand on the floor; resting ones float clear of it, inside the trigger.
Vec3 BodyStart(int i, bool resting = false) {
  return {-50.0f + (i % ROW) * 2.0f, resting ? 3.0f : 0.91f, -40.0f + (i / ROW) * 2.0f};
}
Vec3 WallAt(int i) {
  return {-50.0f + i * 2.5f, 1.0f, (i % 2 ? 1.0f : -1.0f) * 43.0f};
}
Vec3 RayOrigin(int i) {
  return {-50.0f + (i % 50) * 2.0f + 1.0f, 1.0f, -41.0f + (i / 50)};
}
// The trigger covers the first rows: about a fifth of the bodies of the larger cases.
const Vec3 TRIGGER_CENTER{0.0f, 1.0f, -36.0f};
const Vec3 TRIGGER_SIZE{100.0f, 2.0f, 10.0f};
const Vec3 FLOOR_SIZE{120.0f, 1.0f, 120.0f};

Vec3 Walk(int tick, Vec3 v) {
  return {(tick % 40 < 20) ? 1.0f : -1.0f, v.y, 0.0f};
}

// What a game's trigger zone does: counts who is inside, every step.
class StayCounter : public engine::Component {
  VORLANE_COMPONENT(StayCounter)

 public:
  void OnTriggerStay(engine::Collider&) override { ++stays; }
  long long stays = 0;
};

engine::WorldOptions Quiet() {
  engine::WorldOptions o;
  o.configureLog = [](engine::Log& log) { log.SetConsole(false); };
  return o;
}

struct EngineLevel {
  engine::World world{Quiet()};
  engine::PhysicsWorld* physics = nullptr;
  std::vector<engine::Rigidbody*> bodies;

  explicit EngineLevel(int count, bool resting) {
    physics = &world.System<engine::PhysicsWorld>();
    auto* floor = world.CreateGameObject("Floor");
    floor->transform().SetPosition({0.0f, -0.5f, 0.0f});
    floor->AddComponent<engine::BoxCollider>()->size = FLOOR_SIZE;
    for (int i = 0; i < WALLS; ++i) {
      auto* w = world.CreateGameObject("Wall");
      w->transform().SetPosition(WallAt(i));
      w->AddComponent<engine::BoxCollider>()->size = {1.0f, 2.0f, 1.0f};
    }
    auto* trigger = world.CreateGameObject("Trigger");
    trigger->transform().SetPosition(resting ? Vec3(0.0f, 3.0f, 0.0f) : TRIGGER_CENTER);
    auto* box = trigger->AddComponent<engine::BoxCollider>();
    box->size = resting ? Vec3(200.0f, 4.0f, 200.0f) : TRIGGER_SIZE;
    box->isTrigger = true;
    trigger->AddComponent<StayCounter>();
    for (int i = 0; i < count; ++i) {
      auto* go = world.CreateGameObject("Capsule");
      go->transform().SetPosition(BodyStart(i, resting));
      auto* c = go->AddComponent<engine::CapsuleCollider>();
      c->radius = CAPSULE_RADIUS;
      c->height = CAPSULE_HEIGHT;
      auto* rb = go->AddComponent<engine::Rigidbody>();
      if (resting) {
        rb->isKinematic = true;
      } else {
        rb->constraints = engine::kFreezeRotationX | engine::kFreezeRotationZ;
        rb->sleepThreshold = 0.0f;
      }
      bodies.push_back(rb);
    }
    for (int i = 0; i < 50; ++i) Step();  // settle
  }
  void Step() {
    physics->PhysicsStep(DT);
    physics->PhysicsEvents();
  }
};

// The engine's rules for a trigger, on Bullet alone: a pair with it is looked at even when
// both sides sleep, and a box trigger against a convex shape is an overlap test with no
// contact points.
struct TriggerDispatcher : btCollisionDispatcher {
  using btCollisionDispatcher::btCollisionDispatcher;
  const btCollisionObject* trigger = nullptr;
  int touching = 0;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if (a == trigger || b == trigger) return a->checkCollideWith(b) && b->checkCollideWith(a);
    return btCollisionDispatcher::needsCollision(a, b);
  }
  static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    auto& self = static_cast<TriggerDispatcher&>(d);
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if ((o0 == self.trigger || o1 == self.trigger) && self.needsCollision(o0, o1)) {
      const btCollisionObject* other = o0 == self.trigger ? o1 : o0;
      if (other->getCollisionShape()->isConvex()) {
        self.touching += engine::BoxTouches(
            *static_cast<const btBoxShape*>(self.trigger->getCollisionShape()),
            self.trigger->getWorldTransform(),
            *static_cast<const btConvexShape*>(other->getCollisionShape()),
            other->getWorldTransform());
        return;
      }
    }
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
  }
};

struct RawLevel {
  // Same algorithms as the engine (Raw), or stock Bullet's own (Bullet).
  bool engineAlgorithms;
  btDefaultCollisionConfiguration config;
  TriggerDispatcher dispatcher{&config};
  engine::CapsuleBoxAlgorithm::CreateFunc capsuleBox;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  // As the engine's world, the same algorithms read the poses back in the pass that ends the
  // step, in place of Bullet's motion-state pass (no body has a motion state).
  struct World : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    std::function<void()> readBack;
    void synchronizeMotionStates() override {
      if (readBack) readBack();
      else btDiscreteDynamicsWorld::synchronizeMotionStates();
    }
  };
  World world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  btCapsuleShape capsule{CAPSULE_RADIUS, CAPSULE_HEIGHT - 2.0f * CAPSULE_RADIUS};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  btCollisionObject* trigger = nullptr;
  // Where the game keeps each body's pose: read back after every step for the bodies that moved.
  struct Pose {
    btVector3 position;
    btQuaternion rotation;
  };
  std::vector<Pose> poses;

  RawLevel(int count, bool resting, bool sameAlgorithms) : engineAlgorithms(sameAlgorithms) {
    world.setGravity({0.0f, -9.81f, 0.0f});
    world.setForceUpdateAllAabbs(false);  // as the engine: static bounds stay put
    if (engineAlgorithms) {
      world.readBack = [this] { ReadBack(); };
      dispatcher.setNearCallback(&TriggerDispatcher::Near);
      dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                             &capsuleBox);
      dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                                             &capsuleBox);
    }
    auto addStatic = [&](Vec3 size, Vec3 at, bool isTrigger) {
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shapes.back().get());
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), {at.x, at.y, at.z}));
      if (isTrigger) {
        o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        trigger = o.get();
      }
      // Rays skip the trigger, as the engine's queries do by default.
      if (isTrigger)
        world.addCollisionObject(o.get(), 1 << 2, btBroadphaseProxy::AllFilter);
      else
        world.addCollisionObject(o.get());
      if (isTrigger) {
        // The engine's triggers sleep like the other statics; stock Bullet keeps one awake.
        if (engineAlgorithms)
          o->forceActivationState(ISLAND_SLEEPING);
        else
          o->forceActivationState(DISABLE_DEACTIVATION);
      }
      statics.push_back(std::move(o));
    };
    addStatic(FLOOR_SIZE, {0.0f, -0.5f, 0.0f}, false);
    for (int i = 0; i < WALLS; ++i) addStatic({1.0f, 2.0f, 1.0f}, WallAt(i), false);
    addStatic(resting ? Vec3(200.0f, 4.0f, 200.0f) : TRIGGER_SIZE,
              resting ? Vec3(0.0f, 3.0f, 0.0f) : TRIGGER_CENTER, true);
    if (engineAlgorithms) dispatcher.trigger = trigger;
    for (int i = 0; i < count; ++i) {
      const float mass = resting ? 0.0f : 1.0f;
      btVector3 inertia(0, 0, 0);
      if (!resting) capsule.calculateLocalInertia(mass, inertia);
      auto b = std::make_unique<btRigidBody>(mass, nullptr, &capsule, inertia);
      const Vec3 p = BodyStart(i, resting);
      b->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
      if (resting) {
        b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      } else {
        b->setAngularFactor({0.0f, 1.0f, 0.0f});
      }
      // As the engine's bodies: no implicit gyroscopic term.
      b->setFlags(b->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
      b->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(b.get());
      bodies.push_back(std::move(b));
    }
    poses.resize(bodies.size());
    for (int i = 0; i < 50; ++i) Step();
  }
  ~RawLevel() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
  }
  void ReadBack() {
    for (size_t i = 0; i < bodies.size(); ++i) {
      const btRigidBody& b = *bodies[i];
      if (!b.isActive() || b.isStaticOrKinematicObject()) continue;
      const btTransform& pose = b.getWorldTransform();
      poses[i] = {pose.getOrigin(), pose.getRotation()};
    }
    benchmark::DoNotOptimize(poses.data());
  }
  // The step, then what a game needs from it: the poses of the bodies that moved, every
  // touching pair and its contacts (the trigger's overlaps come from its own test with the
  // engine's algorithms).
  int Step() {
    dispatcher.touching = 0;
    world.stepSimulation(DT, 0);
    if (!engineAlgorithms) ReadBack();
    int touching = dispatcher.touching;
    btVector3 impulse(0, 0, 0);
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      bool touches = false;
      const bool isTrigger = m->getBody0() == trigger || m->getBody1() == trigger;
      for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        if (pt.getDistance() > (isTrigger ? engine::TRIGGER_DISTANCE : engine::CONTACT_DISTANCE))
          continue;
        touches = true;
        if (!isTrigger) impulse += pt.m_normalWorldOnB * pt.getAppliedImpulse();
      }
      touching += touches;
    }
    benchmark::DoNotOptimize(impulse);
    return touching;
  }
  bool Ray(const btVector3& from, const btVector3& to) {
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    cb.m_collisionFilterMask = ~(1 << 2);  // as the engine's default query layers
    if (engineAlgorithms)
      engine::RayTest(broadphase, from, to, cb);
    else
      world.rayTest(from, to, cb);
    return cb.hasHit();
  }
};

// One tick of the walk: steer every body, step, cast the rays.
void WalkTick(EngineLevel& level, int tick) {
  for (auto* rb : level.bodies) rb->SetVelocity(Walk(tick, rb->velocity()));
  level.Step();
  int hits = 0;
  for (int r = 0; r < RAYS; ++r)
    hits += level.physics->Raycast(RayOrigin(r), {0.0f, 0.0f, 1.0f}, nullptr, 15.0f);
  benchmark::DoNotOptimize(hits);
}
void WalkTick(RawLevel& level, int tick) {
  for (auto& b : level.bodies) {
    const btVector3 v = b->getLinearVelocity();
    const Vec3 w = Walk(tick, {v.x(), v.y(), v.z()});
    b->setLinearVelocity({w.x, w.y, w.z});
  }
  benchmark::DoNotOptimize(level.Step());
  int hits = 0;
  for (int r = 0; r < RAYS; ++r) {
    const Vec3 o = RayOrigin(r);
    hits += level.Ray(btVector3(o.x, o.y, o.z), btVector3(o.x, o.y, o.z + 15.0f));
  }
  benchmark::DoNotOptimize(hits);
}

void EngineWalk(benchmark::State& state, int count) {
  EngineLevel level(count, false);
  int tick = 0;
  AllocationCounter allocs{state};
  for (auto _ : state) WalkTick(level, ++tick);
}

void RawWalk(benchmark::State& state, int count, bool sameAlgorithms) {
  RawLevel level(count, false, sameAlgorithms);
  int tick = 0;
  AllocationCounter allocs{state};
  for (auto _ : state) WalkTick(level, ++tick);
}

// The engine and raw Bullet in turns of a few ticks, each turn timed, so that the machine's
// swings in speed (a shared host's) fall on both alike: "ratio" is the engine's total time
// over raw Bullet's, the figure the two separate cases only give on a quiet machine. Each
// turn's first tick finds the other's data in the caches, as a game's step finds its frame's.
void PairedWalk(benchmark::State& state, int count) {
  constexpr int kTicksPerTurn = 4;
  EngineLevel engine(count, false);
  RawLevel raw(count, false, true);
  using Clock = std::chrono::steady_clock;
  Clock::duration engineTime{}, rawTime{};
  int tick = 0;
  for (auto _ : state) {
    ++tick;
    // Who goes first changes every time.
    for (int turn = 0; turn < 2; ++turn) {
      const bool engineTurn = (turn == 0) == (tick % 2 == 0);
      const auto start = Clock::now();
      for (int k = 0; k < kTicksPerTurn; ++k) {
        if (engineTurn)
          WalkTick(engine, tick * kTicksPerTurn + k);
        else
          WalkTick(raw, tick * kTicksPerTurn + k);
      }
      (engineTurn ? engineTime : rawTime) += Clock::now() - start;
    }
  }
  const auto us = [&](Clock::duration d) {
    return benchmark::Counter(std::chrono::duration<double, std::micro>(d).count(),
                              benchmark::Counter::kAvgIterations);
  };
  state.counters["engine_us"] = us(engineTime);
  state.counters["raw_us"] = us(rawTime);
  state.counters["ratio"] = rawTime.count() > 0 ? static_cast<double>(engineTime.count()) /
                                                      static_cast<double>(rawTime.count())
                                                : 0.0;
}

constexpr int RESTING = 1000;

void EngineTriggerPairs(benchmark::State& state) {
  EngineLevel level(RESTING, true);
  AllocationCounter allocs{state};
  for (auto _ : state) level.Step();
  state.SetItemsProcessed(state.iterations() * RESTING);
}
void RawTriggerPairs(benchmark::State& state, bool sameAlgorithms) {
  RawLevel level(RESTING, true, sameAlgorithms);
  AllocationCounter allocs{state};
  for (auto _ : state) benchmark::DoNotOptimize(level.Step());
  state.SetItemsProcessed(state.iterations() * RESTING);
}

const bool registered = [] {
  for (int count : {50, 500, 2000}) {
    const std::string name = "Walk" + std::to_string(count);
    benchmark::RegisterBenchmark((name + "/Engine").c_str(), EngineWalk, count);
    benchmark::RegisterBenchmark((name + "/Raw").c_str(), RawWalk, count, true);
    benchmark::RegisterBenchmark((name + "/Bullet").c_str(), RawWalk, count, false);
    benchmark::RegisterBenchmark((name + "/Ratio").c_str(), PairedWalk, count);
  }
  benchmark::RegisterBenchmark("TriggerPairs/Engine", EngineTriggerPairs);
  benchmark::RegisterBenchmark("TriggerPairs/Raw", RawTriggerPairs, true);
  benchmark::RegisterBenchmark("TriggerPairs/Bullet", RawTriggerPairs, false);
  return true;
}();

}  // namespace
