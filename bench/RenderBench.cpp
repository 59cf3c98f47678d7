// What a frame of the Area1 town view costs the processor to draw on the software renderer:
// the street after the demo's walk, 30 enemy-like bodies of the eight kinds' colours around
// the player, a particle system and the developer overlay. Runs on a display of its own.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/gfx/DevOverlay.h"
#include "engine/gfx/GameWindow.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Materials.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/testing/VirtualDisplay.h"
#include "engine/ui/WorldScriptHost.h"
#include "game/core/ScriptProbes.h"
#include "game/player/PlayerManager.h"

namespace {

constexpr int kEnemies = 30;
const char* kKinds[] = {"EnemyWalker", "EnemyCircler", "EnemyScreamer", "EnemySpitter",
                        "EnemyBeast",  "EnemyGhoul",   "EnemyFatWalker", "EnemyBurnt"};

void Part(engine::World& world, engine::GameObject* parent, const char* name, engine::Vec3 at,
          engine::MeshShape shape, engine::Vec3 size, const std::string& material) {
  engine::GameObject* go = world.CreateGameObject(name);
  go->transform().SetParent(&parent->transform(), false);
  go->transform().SetLocalPosition(at);
  auto* r = go->AddComponent<engine::Renderer>();
  r->mesh = {shape, size, engine::Vec3(0.0f), ""};
  r->SetLocalBounds(r->mesh.bounds());
  r->SetSharedMaterial(world.System<engine::Materials>().Get(material));
}

void BM_DrawTownView(benchmark::State& state) {
  engine::testing::VirtualDisplay display(1280, 720);
  if (!display.available()) {
    state.SkipWithError(display.reason().c_str());
    return;
  }
  auto clock = std::make_unique<engine::ManualClock>();
  engine::ManualClock* c = clock.get();
  engine::WorldOptions opts;
  opts.clock = std::move(clock);
  opts.assetsDir = VORLANE_ASSETS;
  opts.dataDir = std::filesystem::temp_directory_path() / "vorlane-render-bench";
  std::filesystem::remove_all(opts.dataDir);
  opts.configureLog = [](engine::Log& log) { log.SetConsole(false); };
  engine::World world(std::move(opts));
  auto script = std::make_unique<engine::ScriptedInputSource>();
  if (!script->Load(std::string(VORLANE_ASSETS) + "/scripts/demo.json")) {
    state.SkipWithError("no demo script");
    return;
  }
  engine::ScriptedInputSource* source = script.get();
  world.input().SetSource(std::move(script));
  // The demo's steps wait on what the game shows: its probes and locators.
  engine::WorldScriptHost host(world, *source);
  vorlane::AddGameProbes(host);
  world.scenes().LoadScene("Main");
  for (int i = 0; i < 30 * 90 && !source->stopped(); ++i) {
    c->Advance(1.0 / 30.0);
    world.Tick();
  }
  engine::Transform* player = vorlane::PlayerManager::playerTransform();
  if (!player) {
    state.SkipWithError("the demo did not reach Area1");
    return;
  }
  // A crowd on the street around the player, in the camera's view.
  for (int i = 0; i < kEnemies; ++i) {
    engine::GameObject* body = world.CreateGameObject("Enemy" + std::to_string(i));
    const float x = static_cast<float>(i % 10) * 1.2f - 6.0f;
    const float z = static_cast<float>(i / 10) * 1.5f - 1.0f;
    body->transform().SetPosition(player->position() + engine::Vec3(x, 0.0f, z));
    const std::string m = kKinds[i % 8];
    Part(world, body, "Body", {0, 0.9f, 0}, engine::MeshShape::Capsule, {0.5f, 1.2f, 0.5f}, m);
    Part(world, body, "Head", {0, 1.65f, 0}, engine::MeshShape::Sphere, {0.3f, 0.3f, 0.3f}, m);
    Part(world, body, "ArmL", {-0.32f, 1.0f, 0.15f}, engine::MeshShape::Capsule, {0.14f, 0.65f, 0.14f}, m);
    Part(world, body, "ArmR", {0.32f, 1.0f, 0.15f}, engine::MeshShape::Capsule, {0.14f, 0.65f, 0.14f}, m);
  }
  engine::GameObject* fire = world.CreateGameObject("Embers");
  fire->transform().SetPosition(player->position() + engine::Vec3(2.0f, 0.2f, 2.0f));
  auto* ps = fire->AddComponent<engine::ParticleSystem>();
  ps->rateMin = ps->rateMax = 150.0f;
  ps->startLifetime = 2.0f;
  ps->startSpeed = 1.5f;
  ps->startColor = engine::Color{1.0f, 0.7f, 0.25f, 1.0f};

  engine::gfx::GameWindow::Options wo;
  wo.deviceInput = false;
  wo.sound = false;
  std::string error;
  auto window = engine::gfx::GameWindow::Open(world, wo, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (window->overlay()) window->overlay()->SetVisible(state.range(1) != 0);
  // The camera's own image effects (outline, bloom, the retro tube) on or off.
  if (state.range(2) == 0)
    if (engine::Camera* cam = engine::Camera::main(world))
      for (engine::ImageEffect* e : cam->gameObject().GetComponents<engine::ImageEffect>())
        if (e->TypeName() != "ColorGrading") e->SetEnabled(false);
  for (int i = 0; i < 60; ++i) {  // particles fill up; caches warm
    c->Advance(1.0 / 30.0);
    world.Tick();
    window->PumpEvents();
    window->Present(1.0f, 1.0f / 30.0f, "", error);
  }
  // The processor's part: building the frame's draws (renderer and overlay) on this thread;
  // the software rasteriser's threads and the swap to the X server are left out of the time.
  const bool swapTimed = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    c->Advance(1.0 / 30.0);
    world.Tick();
    window->PumpEvents();
    state.ResumeTiming();
    if (swapTimed) {
      window->Present(1.0f, 1.0f / 30.0f, "", error);
    } else {
      window->Draw(1.0f, 1.0f / 30.0f);
      state.PauseTiming();
      window->window().Swap();
      state.ResumeTiming();
    }
  }
  const auto& s = window->renderer().stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["mesh_batches"] = s.meshBatches;
  state.counters["mesh_instances"] = s.meshInstances;
  state.counters["particles"] = s.particles;
  state.counters["widget_quads"] = s.widgetQuads;
}
// First argument 0: the draws on this thread (CPU time is the goal's figure); 1: the whole
// frame to the screen, swap included (real time, every thread).
// Second argument: the overlay shown (1) or not (0). Third: the camera's image effects on (1)
// or off (0).
BENCHMARK(BM_DrawTownView)->Args({0, 1, 1})->Args({0, 0, 1})->Args({0, 0, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTownView)->Args({1, 1, 1})->Args({1, 0, 0})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
