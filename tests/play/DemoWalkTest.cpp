#include <cstdio>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "game/core/Manager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "game/ui/UIManager.h"

namespace vorlane {
namespace {

using DemoWalkTest = engine::testing::TestWorld;

TEST_F(DemoWalkTest, Probe) {
  auto script = std::make_unique<engine::ScriptedInputSource>();
  ASSERT_TRUE(script->Load((AssetsDir() / "scripts" / "demo.json").string()));
  engine::ScriptedInputSource* source = script.get();
  world().input().SetSource(std::move(script));
  ASSERT_TRUE(world().scenes().LoadScene("Main"));
  bool was = false;
  for (int frame = 0; frame < 30 * 90 && !source->stopped(); ++frame) {
    Step();
    UIManager* u = Manager::ui();
    PlayerMotion* m = PlayerManager::motion();
    bool now = u && u->controlsEnabled && m && m->allowInput;
    if (now != was || frame % 30 == 0) {
      auto* t = PlayerManager::playerTransform();
      printf("t=%.2f controls=%d pos=%s\n", frame / 30.0f, now,
             t ? (std::to_string(t->position().x) + "," + std::to_string(t->position().z)).c_str() : "-");
      was = now;
    }
  }
}

}  // namespace
}  // namespace vorlane
