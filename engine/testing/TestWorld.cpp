/*
 * Gives each test a World with a hand-advanced clock, fixed seed, captured log and private data
 * folder. The World takes ownership of the clock and input source, while the fixture keeps raw
 * pointers to them, so Create renews both pointers whenever it builds a World. StartScript
 * replaces the manual source with a scripted one, and RunScript then steps frames until the script
 * stops or the frame limit is reached.
 */
#include "engine/testing/TestWorld.h"

#include <atomic>
#include <cstdlib>
#include <system_error>

#include <unistd.h>

#include "engine/input/Input.h"
#include "engine/input/ManualInputSource.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/ui/WorldScriptHost.h"
#include "engine/scene/SceneManager.h"
#include "engine/nav/NavSystem.h"
#include "engine/render/RenderSystem.h"

namespace engine::testing {

namespace {
// The pid keeps test processes apart and the counter keeps fixtures within one process apart. Pids
// come round again, so leftovers under the same name are deleted first.
std::filesystem::path UniqueTempDir() {
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("vorlane-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  return dir;
}
}  // namespace

std::filesystem::path TestWorld::SourceDir() {
#ifdef VORLANE_SOURCE_DIR
  return VORLANE_SOURCE_DIR;
#else
  return ".";
#endif
}

std::filesystem::path TestWorld::AssetsDir() {
  if (const char* env = std::getenv("VORLANE_ASSETS_DIR")) return env;
  return SourceDir() / "assets";
}

TestWorld::TestWorld() : dataDir_(UniqueTempDir()) { Create(AssetsDir()); }

TestWorld::~TestWorld() {
  // The host was built from the World and an input source the World owns, so it goes before them.
  scriptHost_.reset();
  world_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

void TestWorld::Create(std::filesystem::path assetsDir) {
  scriptHost_.reset();
  world_.reset();
  auto clock = std::make_unique<ManualClock>();
  // Taken before the move into opts, which leaves the local pointer null.
  clock_ = clock.get();
  WorldOptions opts;
  opts.clock = std::move(clock);
  opts.seed = 12345;
  opts.dataDir = dataDir_;
  opts.assetsDir = std::move(assetsDir);
  opts.configureLog = [](Log& log) {
    log.SetConsole(std::getenv("VORLANE_TEST_LOG") != nullptr);
    log.SetLevel(LogLevel::Debug);
    log.StartCapture();
  };
  world_ = std::make_unique<World>(std::move(opts));
  auto source = std::make_unique<ManualInputSource>();
  input_ = source.get();
  world_->input().SetSource(std::move(source));
  // Every test builds its own navigation meshes; the cache's own tests choose a folder.
  world_->System<NavSystem>().SetCacheDir({});
  // Tests look at what the image effects record.
  world_->System<RenderSystem>().SetImagesWanted(true);
}

void TestWorld::Reset(std::filesystem::path assetsDir) { Create(std::move(assetsDir)); }

ManualInputSource& TestWorld::input() { return *input_; }

void (*TestWorld::setUpScriptHost)(WorldScriptHost&) = nullptr;

ScriptedInputSource* TestWorld::StartScript(const std::filesystem::path& script,
                                            const std::string& scene) {
  auto source = std::make_unique<ScriptedInputSource>();
  // Loading comes first, so a script that can't be read leaves the World, its input source and any
  // earlier host untouched.
  if (!source->Load(script.string())) return nullptr;
  ScriptedInputSource* raw = source.get();
  scriptHost_.reset();
  world_->input().SetSource(std::move(source));
  scriptHost_ = std::make_unique<WorldScriptHost>(*world_, *raw);
  if (setUpScriptHost) setUpScriptHost(*scriptHost_);
  // input() dereferences this pointer, so a test must not call it again until Reset has made a new
  // manual source.
  input_ = nullptr;  // the manual source is gone
  if (scene.empty()) return raw;  // the world as the test set it up
  return world_->scenes().LoadScene(scene) ? raw : nullptr;
}

bool TestWorld::RunScript(ScriptedInputSource& script, int maxFrames) {
  for (int frame = 0; frame < maxFrames && !script.stopped(); ++frame) Step();
  if (script.finished()) script.Finish();
  return script.stopped() && !script.failed();
}

void TestWorld::Step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) {
    clock_->Advance(dt);
    world_->Tick();
  }
}

void TestWorld::RunFor(float seconds, float dt) {
  // Rounds to the nearest frame, with at least one: at 1/30 s a frame, 0.04 s is 1.2 frames and
  // runs 1, while 0.01 s rounds to 0 and is raised to 1.
  int frames = static_cast<int>(seconds / dt + 0.5f);
  Step(frames < 1 ? 1 : frames, dt);
}

GameObject* TestWorld::Make(std::string name, Vec3 position) {
  GameObject* go = world_->CreateGameObject(std::move(name));
  go->transform().SetPosition(position);
  return go;
}

}  // namespace engine::testing
