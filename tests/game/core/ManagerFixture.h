/*
 * Gives the manager tests a loaded root scene, short access to the managers in it, and a way to
 * write player records with a chosen time stamp. Call LoadMain before the accessors, since they
 * dereference the manager pointers without a check. WriteRecord works on a record of its own and
 * leaves the hub's alone.
 */
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/data/SaveFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "game/core/Manager.h"
#include "game/core/PlayerData.h"
#include "game/core/Settings.h"
#include "game/fx/AudioManager.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"

namespace vorlane::testing {

// The sample game's root scene, loaded and through its first frame.
class ManagerFixture : public engine::testing::TestWorld {
 protected:
  void LoadMain() {
    // A failed ASSERT ends only this helper, not the calling test, which then goes on with the
    // failure recorded.
    ASSERT_TRUE(world().scenes().LoadScene("Main"));
    Step();
    ASSERT_NE(Manager::instance(), nullptr);
  }
  UIManager& ui() { return *Manager::ui(); }
  AudioManager& audio() { return *Manager::audioManager(); }
  CameraManager& cam() { return *Manager::cam(); }
  PlayerManager& hub() { return *PlayerManager::instance(); }
  float timeScale() { return world().time().timeScale(); }

  // A whole player record (the shipped one) in a slot, with its own time stamp; credits when
  // given.
  void WriteRecord(PlayerData::Slot slot, const std::string& ts, std::optional<int> credits = {}) {
    PlayerData pd;
    ASSERT_TRUE(pd.Load(PlayerData::Slot::Default));
    if (credits) pd.credits = *credits;
    ASSERT_TRUE(pd.Save(slot));
    // Any slot other than Auto is taken to be the manual one, so pass only Auto or Manual.
    const std::string file = slot == PlayerData::Slot::Auto
                                 ? std::string(Settings::playerDataAutoSaveFile)
                                 : std::string(Settings::playerDataSaveFile);
    std::optional<engine::SaveFile> f = engine::SaveFile::Load(world().paths(), file);
    ASSERT_TRUE(f);
    // The stamp is set in the file after the save, so the given one stands whatever Save wrote.
    // Tests can then decide which slot is newer.
    f->Set("ts", ts);
    ASSERT_TRUE(f->Save(world().paths(), file));
  }
};

}  // namespace vorlane::testing
