// The busy frame: after the demo's walk onto Main Street (to the police tape), 30 walkers
// spawned around the player chase it across Area1's graph with their perception, path requests
// and attacks, for 600 frames at 30 frames a second (an invincible player). BusyFrame/Engine
// is the whole frame of the game, with its parts: physics (the fixed steps and their contact and trigger messages),
// paths (the end-of-frame walk, where path requests are answered) and brains (the enemies'
// stepping). BusyFrame/Raw does the Bullet and Detour work such a frame contains with the
// libraries alone: the town's static colliders as boxes, 31 capsules steered at the player with
// a detection sphere each, every contact and overlap read after each step, the same number of
// sight rays and the same number of path searches as the engine run made. "allocs" is heap
// allocations per frame once warm (the crowd settled round the player); "per_enemy" is what
// each walker adds to the frame without the crowd (BusyFrame/Engine/0).
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/ui/WorldScriptHost.h"
#include "engine/nav/NavGraph.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldSystem.h"
#include "game/core/ScriptProbes.h"
#include "game/combat/Health.h"
#include "game/core/Manager.h"
#include "game/enemies/EnemyArea.h"
#include "game/enemies/EnemySpawnManager.h"
#include "game/enemies/ZombieAI.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"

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
using Clock = std::chrono::steady_clock;

constexpr int kMaxEnemies = 30;
constexpr int kFrames = 600;
// Twenty seconds before the measured frames: the crowd reaches the player and settles round it,
// so the contact lists, pools and kept paths have grown to what steady play needs.
constexpr int kWarmFrames = 600;
constexpr double kFrame = 1.0 / 30.0;
constexpr float kFixed = 0.02f;

// Brackets the systems' physics and end-of-frame hooks: the first and the last system of the
// World, so the time between their calls is the other systems' share.
struct Parts {
  double physics = 0.0;
  double paths = 0.0;
  Clock::time_point t0;
};
Parts* gParts = nullptr;
class OpenBracket : public engine::WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  int order() const override { return INT_MIN; }
  void PhysicsStep(float) override { gParts->t0 = Clock::now(); }
  void EndOfFrame() override { gParts->t0 = Clock::now(); }
};
class CloseBracket : public engine::WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  int order() const override { return INT_MAX; }
  void PhysicsEvents() override {
    gParts->physics += std::chrono::duration<double>(Clock::now() - gParts->t0).count();
  }
  void EndOfFrame() override {
    gParts->paths += std::chrono::duration<double>(Clock::now() - gParts->t0).count();
  }
};

// What the engine run measured, for the raw run to repeat.
struct Measured {
  long long fixedSteps = 0;
  long long sightChecks = 0;
  long long pathRequests = 0;
  std::vector<Vec3> enemyStarts;
  Vec3 player{0.0f};
  std::vector<engine::Bounds> statics;
  const dtNavMesh* mesh = nullptr;
  std::unique_ptr<engine::World> world;  // kept for its navigation mesh
};
// Never destroyed: the kept World must not outlive the thread's own shelves at exit.
Measured& gMeasured = *new Measured;
// Allocations per frame of the same frame without the crowd.
double gBaselineAllocs = -1.0;

engine::WorldOptions Options(engine::ManualClock*& c) {
  auto clock = std::make_unique<engine::ManualClock>();
  c = clock.get();
  engine::WorldOptions opts;
  opts.clock = std::move(clock);
  opts.assetsDir = VORLANE_ASSETS;
  opts.dataDir = std::filesystem::temp_directory_path() / "vorlane-enemy-bench";
  std::filesystem::remove_all(opts.dataDir);
  opts.configureLog = [](engine::Log& log) { log.SetConsole(false); };
  return opts;
}

void BM_BusyFrameEngine(benchmark::State& state) {
  const int kEnemies = static_cast<int>(state.range(0));
  gMeasured = Measured{};
  engine::ManualClock* c = nullptr;
  gMeasured.world = std::make_unique<engine::World>(Options(c));
  engine::World& world = *gMeasured.world;
  Parts parts;
  gParts = &parts;
  world.System<OpenBracket>();
  auto script = std::make_unique<engine::ScriptedInputSource>();
  if (!script->Load(std::string(VORLANE_ASSETS) + "/scripts/demo.json")) {
    state.SkipWithError("no demo script");
    return;
  }
  engine::ScriptedInputSource* source = script.get();
  // The demo's walk from the start out onto Main Street, to the police tape; the rest of the
  // demo would go on driving the player (fights, saves, windows) through the measured frames.
  if (!source->PlayPart("", "police tape")) {
    state.SkipWithError("the demo has no step \"police tape\"");
    return;
  }
  world.input().SetSource(std::move(script));
  // The demo's steps wait on what the game shows: its probes and locators.
  engine::WorldScriptHost host(world, *source);
  vorlane::AddGameProbes(host);
  world.scenes().LoadScene("Main");
  for (int i = 0; i < 30 * 180 && !source->stopped(); ++i) {
    c->Advance(kFrame);
    world.Tick();
  }
  engine::Transform* player = vorlane::PlayerManager::playerTransform();
  vorlane::EnemySpawnManager* mgr = vorlane::Manager::enemyList();
  engine::NavGraph* graph = engine::NavGraph::Active(world);
  if (!player || !mgr || !graph) {
    state.SkipWithError("the demo did not reach Area1");
    return;
  }
  world.System<CloseBracket>();
  if (vorlane::Health* h = vorlane::PlayerManager::playerHealth()) h->invincible = true;
  // A crowd of walkers in a ring around the player, each fighting from the start.
  auto* holder = world.CreateGameObject("BenchArea")->AddComponent<vorlane::EnemyArea>();
  holder->areaId = "BenchArea";
  for (int i = 0; i < kEnemies; ++i) {
    vorlane::SpawnEntry e;
    e.id = std::to_string(i + 1);
    e.spawnTemplate = "Walker";
    e.initialState = vorlane::SpawnEntry::SpawnState::Attacking;
    const float a = 6.2831853f * static_cast<float>(i) / kEnemies;
    const float r = 6.0f + static_cast<float>(i % 3) * 2.0f;
    e.transform.position = player->position() + Vec3(std::cos(a) * r, 0.0f, std::sin(a) * r);
    holder->spawnEntries.push_back(e);
  }
  holder->Init(holder->UnrestoredState());
  for (vorlane::SpawnEntry& e : holder->spawnEntries) {
    gMeasured.enemyStarts.push_back(e.transform.position);
    mgr->SpawnEnemy(e, e.transform, true);
  }
  for (int i = 0; i < kWarmFrames; ++i) {  // warm: first paths, pools, caches
    c->Advance(kFrame);
    world.Tick();
  }
  parts = Parts{};
  const double brains0 = mgr->steppingSeconds();
  const long long sight0 = mgr->sightChecks, paths0 = mgr->pathRequests;
  const auto steps0 = world.time().fixedStepCount();
  const long long allocs0 = allocations.load();
  for (auto _ : state) {
    c->Advance(kFrame);
    world.Tick();
  }
  const double frames = static_cast<double>(state.iterations());
  const double allocs = static_cast<double>(allocations.load() - allocs0) / frames;
  int alive = 0;
  for (const auto& z : mgr->activeEnemies())
    if (z && !z->isDead) ++alive;
  state.counters["physics_ms"] = parts.physics * 1e3 / frames;
  state.counters["paths_ms"] = parts.paths * 1e3 / frames;
  state.counters["brains_ms"] = (mgr->steppingSeconds() - brains0) * 1e3 / frames;
  state.counters["allocs"] = allocs;
  if (kEnemies == 0) gBaselineAllocs = allocs;
  // What each enemy adds to the crowd-less frame.
  if (kEnemies > 0 && gBaselineAllocs >= 0.0)
    state.counters["per_enemy"] = (allocs - gBaselineAllocs) / kEnemies;
  state.counters["enemies"] = alive;
  state.counters["sight_rays"] = static_cast<double>(mgr->sightChecks - sight0) / frames;
  state.counters["path_requests"] = static_cast<double>(mgr->pathRequests - paths0) / frames;
  gMeasured.fixedSteps = static_cast<long long>(world.time().fixedStepCount() - steps0);
  gMeasured.sightChecks = mgr->sightChecks - sight0;
  gMeasured.pathRequests = mgr->pathRequests - paths0;
  gMeasured.player = player->position();
  gMeasured.mesh = graph->detourMesh();
  for (engine::Collider* col : world.FindObjectsOfType<engine::Collider>())
    if (col->isActiveAndEnabled() && !col->isTrigger && !col->GetComponentInParent<engine::Rigidbody>())
      gMeasured.statics.push_back(col->bounds());
  gParts = nullptr;
}
BENCHMARK(BM_BusyFrameEngine)->Name("BusyFrame/Engine")->Arg(0)->Arg(kMaxEnemies)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

// The same Bullet and Detour work, with nothing of the game around it.
void BM_BusyFrameRaw(benchmark::State& state) {
  const Measured& m = gMeasured;
  if (!m.mesh || m.enemyStarts.empty()) {
    state.SkipWithError("run BusyFrame/Engine first");
    return;
  }
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btGhostPairCallback ghostCallback;
  broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dw(&dispatcher, &broadphase, &solver, &config);
  dw.setGravity(btVector3(0, -9.81f, 0));
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btDefaultMotionState>> states;
  for (const engine::Bounds& b : m.statics) {
    auto shape = std::make_unique<btBoxShape>(btVector3(b.extents.x, b.extents.y, b.extents.z));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape.get());
    btTransform t;
    t.setIdentity();
    t.setOrigin(btVector3(b.center.x, b.center.y, b.center.z));
    o->setWorldTransform(t);
    dw.addCollisionObject(o.get());
    shapes.push_back(std::move(shape));
    objects.push_back(std::move(o));
  }
  btCapsuleShape capsule(0.25f, 1.3f);
  btSphereShape detection(4.0f);
  std::vector<btRigidBody*> bodies;
  std::vector<btPairCachingGhostObject*> ghosts;
  auto addBody = [&](Vec3 p, float mass) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(btVector3(p.x, p.y + 0.9f, p.z));
    states.push_back(std::make_unique<btDefaultMotionState>(t));
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) capsule.calculateLocalInertia(mass, inertia);
    auto body = std::make_unique<btRigidBody>(mass, states.back().get(), &capsule, inertia);
    body->setAngularFactor(btVector3(0, 1, 0));
    body->setActivationState(DISABLE_DEACTIVATION);
    if (mass == 0.0f) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // The player is the one body the detection spheres meet.
    if (mass == 0.0f)
      dw.addRigidBody(body.get(), btBroadphaseProxy::CharacterFilter, btBroadphaseProxy::AllFilter);
    else
      dw.addRigidBody(body.get());
    bodies.push_back(body.get());
    objects.push_back(std::move(body));
  };
  addBody(m.player, 0.0f);
  for (const Vec3& p : m.enemyStarts) {
    addBody(p, 1.0f);
    auto g = std::make_unique<btPairCachingGhostObject>();
    g->setCollisionShape(&detection);
    g->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    dw.addCollisionObject(g.get(), btBroadphaseProxy::SensorTrigger,
                          btBroadphaseProxy::CharacterFilter);
    ghosts.push_back(g.get());
    objects.push_back(std::move(g));
  }
  dtNavMeshQuery query;
  query.init(m.mesh, 2048);
  dtQueryFilter filter;
  filter.setIncludeFlags(0x7FFF);
  filter.setExcludeFlags(0x8000);
  const float ext[3] = {2.0f, 4.0f, 2.0f};
  std::vector<dtPolyRef> polys(256);
  std::vector<float> straight(256 * 3);
  const double stepsPerFrame = static_cast<double>(m.fixedSteps) / kFrames;
  const double raysPerFrame = static_cast<double>(m.sightChecks) / kFrames;
  const double pathsPerFrame = static_cast<double>(m.pathRequests) / kFrames;
  double stepDebt = 0.0, rayDebt = 0.0, pathDebt = 0.0;
  long long contacts = 0;
  size_t next = 0;
  const btVector3 target(m.player.x, 0.9f, m.player.z);
  for (auto _ : state) {
    for (stepDebt += stepsPerFrame; stepDebt >= 1.0; stepDebt -= 1.0) {
      for (size_t i = 1; i < bodies.size(); ++i) {
        btVector3 to = target - bodies[i]->getWorldTransform().getOrigin();
        to.setY(0);
        if (to.length2() > 1e-6f) to.normalize();
        bodies[i]->setLinearVelocity(to * 2.0f + btVector3(0, bodies[i]->getLinearVelocity().y(), 0));
        btTransform g;
        g.setIdentity();
        g.setOrigin(bodies[i]->getWorldTransform().getOrigin());
        ghosts[i - 1]->setWorldTransform(g);
      }
      dw.stepSimulation(kFixed, 0);
      const int n = dispatcher.getNumManifolds();
      for (int k = 0; k < n; ++k) contacts += dispatcher.getManifoldByIndexInternal(k)->getNumContacts();
      for (btPairCachingGhostObject* g : ghosts) contacts += g->getNumOverlappingObjects();
    }
    for (rayDebt += raysPerFrame; rayDebt >= 1.0; rayDebt -= 1.0) {
      const btVector3 from = bodies[1 + next % (bodies.size() - 1)]->getWorldTransform().getOrigin();
      btCollisionWorld::ClosestRayResultCallback ray(from, target);
      dw.rayTest(from, target, ray);
      benchmark::DoNotOptimize(ray.m_closestHitFraction);
      ++next;
    }
    for (pathDebt += pathsPerFrame; pathDebt >= 1.0; pathDebt -= 1.0) {
      const btVector3 from = bodies[1 + next % (bodies.size() - 1)]->getWorldTransform().getOrigin();
      const float sa[3] = {from.x(), 0.0f, from.z()}, sb[3] = {m.player.x, m.player.y, m.player.z};
      float pa[3], pb[3];
      dtPolyRef ra = 0, rb = 0;
      query.findNearestPoly(sa, ext, &filter, &ra, pa);
      query.findNearestPoly(sb, ext, &filter, &rb, pb);
      int np = 0, ns = 0;
      query.findPath(ra, rb, pa, pb, &filter, polys.data(), &np, 256);
      if (np > 0) query.findStraightPath(pa, pb, polys.data(), np, straight.data(), nullptr, nullptr, &ns, 256);
      benchmark::DoNotOptimize(ns);
      ++next;
    }
  }
  benchmark::DoNotOptimize(contacts);
  for (auto& o : objects) {
    if (auto* b = btRigidBody::upcast(o.get())) dw.removeRigidBody(b);
    else dw.removeCollisionObject(o.get());
  }
}
BENCHMARK(BM_BusyFrameRaw)->Name("BusyFrame/Raw")->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace
