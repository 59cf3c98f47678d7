#include <string>

#include <gtest/gtest.h>

#include "engine/addons/ModalWindow.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Manager.h"
#include "game/ui/UIManager.h"
#include "game/world/InteractiveCheckpoint.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

using SaveQuestionPlayTest = testing::MainStreetScenario<engine::testing::TestWorld>;

// The question a lamp asks in play shows over the game, away from the hidden title hub, and
// a tap on its yes saves: a question nobody can see or answer would hold the game paused.
TEST_F(SaveQuestionPlayTest, ALampsSaveQuestionInPlayIsAnsweredByATap) {
  StartAtSpawnPoint(STORM_DRAIN);
  engine::GameObject* lamp = world().Find("CheckPoints/A1CpStormDrain/A1StormDrainSave");
  ASSERT_NE(lamp, nullptr);
  InteractiveCheckpoint* save = lamp->GetComponent<InteractiveCheckpoint>();
  ASSERT_NE(save, nullptr);
  StandBefore(lamp->transform());
  save->OnInteract();
  RunFor(1.0f);
  engine::ModalWindow* modal = Manager::ui()->modalWindow.Get();
  ASSERT_TRUE(modal && modal->isOpen());
  EXPECT_EQ(modal->header(), "SAVE");
  engine::GameObject* yes = nullptr;
  const engine::Transform& window = modal->transform();
  for (int i = 0; i < window.childCount(); ++i)
    if (window.GetChild(i)->gameObject().name() == "YesButton") yes = &window.GetChild(i)->gameObject();
  ASSERT_NE(yes, nullptr);
  EXPECT_TRUE(yes->activeInHierarchy());

  engine::UiSystem& ui = world().System<engine::UiSystem>();
  input().SetMousePosition(ui.UiToScreen(yes->transform().position()));
  input().SetMouseButton(0, true);
  Step();
  input().SetMouseButton(0, false);
  RunFor(2.0f);
  EXPECT_TRUE(Logged("SAVE ALL DATA!!!!!"));
  EXPECT_FALSE(modal->isOpen());
  EXPECT_TRUE(InPlay());
}

}  // namespace
}  // namespace vorlane
