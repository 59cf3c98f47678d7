#pragma once

#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"

namespace vorlane::testing {

// The sample game's root scene, loaded and through its first frame.
class ManagerFixture : public engine::testing::TestWorld {
 protected:
  void LoadMain() {
    ASSERT_TRUE(world().scenes().LoadScene("Main"));
    Step();
    ASSERT_NE(Manager::instance(), nullptr);
  }
  UIManager& ui() { return *Manager::ui(); }
  AudioManager& audio() { return *Manager::audioManager(); }
  CameraManager& cam() { return *Manager::cam(); }
  PlayerManager& hub() { return *PlayerManager::instance(); }
  float timeScale() { return world().time().timeScale(); }
};

}  // namespace vorlane::testing
