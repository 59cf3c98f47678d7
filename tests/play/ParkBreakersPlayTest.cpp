/*
 * Solves the breaker puzzle in the park and checks that the solution survives leaving the area and
 * coming back. Turn steps one breaker to its next letter, and the lever then compares the letters
 * of the three breakers, in order of their numbers, with the expected sequence. The lever starts
 * locked, so it is unlocked before the breakers are set and pulled only after the last turn has
 * finished.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "game/core/Manager.h"
#include "game/core/objectives/ObjectiveReference.h"
#include "game/items/GameItem.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "game/world/puzzles/SequencePuzzleInteractiveObject.h"
#include "game/world/puzzles/SwitchInteractiveInput.h"
#include "game/world/puzzles/SwitchSequencePuzzle.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

constexpr int HEADLAMP = 30;

// The park's breakers on the sample town: the order on the pavilion's note, the lever, the
// transformer, and the lights after the town is left and loaded again.
class ParkBreakersPlayTest : public testing::MainStreetScenario<engine::testing::TestWorld> {
 protected:
  // Null when either the object or the component on it is missing, so callers can assert on one
  // result.
  template <typename T>
  T* Find(const std::string& path) {
    engine::GameObject* go = world().Find(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
  SequencePuzzleInteractiveObject* Breaker(int i) {
    return Find<SequencePuzzleInteractiveObject>("DarkAndLight/A1ParkBreaker" + std::to_string(i));
  }
  void Turn(int i) {
    SequencePuzzleInteractiveObject* b = Breaker(i);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->ready());
    b->OnInteract();
    // Lets the turn finish; without the wait, a second Turn on the same breaker could fail its
    // ready check.
    RunFor(1.5f);
  }
};

TEST_F(ParkBreakersPlayTest, TheRightOrderPowersTheTransformerAndStaysSolvedAfterAReload) {
  StartOnMainStreet();
  ItemManager::instance()->Replace(ItemSlot::Hat, GameItem::Create(HEADLAMP));
  auto* lever = Find<SwitchSequencePuzzle>("DarkAndLight/A1ParkBreakers");
  ASSERT_NE(lever, nullptr);
  EXPECT_TRUE(lever->locked);
  EXPECT_FLOAT_EQ(SwitchSequencePuzzle::Glow(lever->errorLightRenderer.Get()), 1.0f);
  // The chain unlocks them when it reaches the breakers' objective.
  ASSERT_NE(ObjectiveReference::instance(), nullptr);
  EXPECT_EQ(ObjectiveReference::instance()->parkBreakers.Get(), lever);
  // Called directly because this test does not play the objectives that lead up to the breakers.
  lever->RemoteUnlock();
  PlayerManager::motion()->Warp({-10.0f, 0.0f, -15.5f}, engine::kIdentity);
  RunFor(0.5f);

  Turn(1);
  Turn(1);  // A, B, C
  // Breaker 2 is left alone and stays at A, so breakers 1 to 3 read C, A, B.
  Turn(3);  // B
  lever->OnInteract();
  RunFor(3.5f);
  EXPECT_TRUE(Logged("$N  Checking Input Sequence: CAB against : CAB"));
  EXPECT_TRUE(Logged("ActivationCall() ... ButtonReceiver: A1ParkTransformer"));
  EXPECT_TRUE(lever->on);

  Travel("Sewers", 0);
  Travel("Area1", 2);
  // Looked up again, since the earlier pointer belongs to the town as it was before the journey.
  lever = Find<SwitchSequencePuzzle>("DarkAndLight/A1ParkBreakers");
  ASSERT_NE(lever, nullptr);
  EXPECT_TRUE(lever->on);
  // The glow has swapped sides: the error light, at 1.0 while unsolved, is down to 0.2 and the
  // success light is at 2.0.
  EXPECT_FLOAT_EQ(SwitchSequencePuzzle::Glow(lever->successLightRenderer.Get()), 2.0f);
  EXPECT_FLOAT_EQ(SwitchSequencePuzzle::Glow(lever->errorLightRenderer.Get()), 0.2f);
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(Breaker(i)->isActive()) << i;
}

}  // namespace
}  // namespace vorlane
