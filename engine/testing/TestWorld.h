#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/scene/World.h"

namespace engine {
class ManualInputSource;
class ScriptedInputSource;
class WorldScriptHost;
}

namespace engine::testing {

// A fresh World per test: a manual clock, a seeded Random, captured log lines, a temporary
// data folder and the repo's assets folder.
class TestWorld : public ::testing::Test {
 public:
  static std::filesystem::path AssetsDir();
  // The source tree, for tests that read their own fixture files.
  static std::filesystem::path SourceDir();
  // Set once by a test program whose game adds probes and locators of its own (the play tests
  // add the game's); StartScript hands every new host to it.
  static void (*setUpScriptHost)(WorldScriptHost&);

 protected:
  TestWorld();
  ~TestWorld() override;

  World& world() { return *world_; }
  ManualClock& clock() { return *clock_; }
  Log& log() { return world_->log(); }
  ManualInputSource& input();
  const std::filesystem::path& dataDir() const { return dataDir_; }

  // Drives input from a script file and loads the scene it starts in (none when `scene` is
  // empty: the script takes over the world the test has set up); null (with the reason logged)
  // when either can't be loaded.
  ScriptedInputSource* StartScript(const std::filesystem::path& script, const std::string& scene);
  // Frames until the script has stopped or `maxFrames` passed; true when it stopped without
  // failing (its milestones are checked when it ran out of events). The default covers the whole
  // demo, which plays about eleven minutes of game time.
  static constexpr int kScriptFrames = 30 * 60 * 15;
  bool RunScript(ScriptedInputSource& script, int maxFrames = kScriptFrames);
  // What the running script's steps look into (null before StartScript); a game test adds its
  // probes to it.
  WorldScriptHost* scriptHost() { return scriptHost_.get(); }

  // Advances the clock by dt and runs one frame, n times.
  void Step(int frames = 1, float dt = 1.0f / 30.0f);
  // Frames of dt until `seconds` have passed.
  void RunFor(float seconds, float dt = 1.0f / 30.0f);

  GameObject* Make(std::string name, Vec3 position = Vec3(0.0f));
  template <typename T>
  T* MakeWith(std::string name, Vec3 position = Vec3(0.0f)) {
    return Make(std::move(name), position)->AddComponent<T>();
  }

  // True when some captured log line contains the text.
  bool Logged(std::string_view text) const { return world_->log().Contains(text); }

  // Starts a new World on another assets folder (a test's own small scenes).
  void Reset(std::filesystem::path assetsDir);

 private:
  void Create(std::filesystem::path assetsDir);

  std::filesystem::path dataDir_;
  ManualClock* clock_ = nullptr;
  ManualInputSource* input_ = nullptr;
  std::unique_ptr<World> world_;
  std::unique_ptr<WorldScriptHost> scriptHost_;
};

}  // namespace engine::testing
