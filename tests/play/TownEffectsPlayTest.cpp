/*
 * Exercises the town's and sewers' effects through the player's position, the game phase, key
 * presses and the action button. The tests start on Main Street with an invincible player, set a
 * phase where it matters, warp the player into or out of an effect's area and run game time before
 * checking. Loops with a fixed number of short steps wait for events whose moment varies, and the
 * check after each loop decides whether the event came.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/addons/FlockController.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/render/ParticleSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Quaternion.h"
#include "engine/input/ManualInputSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/Health.h"
#include "game/core/Manager.h"
#include "game/fx/ActivationEffect.h"
#include "game/fx/FOWLightRevealer.h"
#include "game/fx/WeatherManager.h"
#include "game/fx/WeatherTrigger.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "game/ui/ActionButton.h"
#include "game/world/InteractiveButton.h"
#include "game/world/InteractiveObject.h"
#include "game/world/SlotMachine.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

using engine::Vec3;

class TownEffectsPlayTest : public testing::MainStreetScenario<engine::testing::TestWorld> {
 protected:
  // Inactive objects are found as well, since some effects may be switched off when a test looks
  // for them.
  template <typename T>
  T* Find(const std::string& path) {
    engine::GameObject* go = world().FindIncludingInactive(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Keeps enemies from ending a test while it runs game time.
  void Invincible() { PlayerManager::playerHealth()->invincible = true; }
  void Phase(int p) { PlayerManager::playerData()->gamePhase = p; }
};

// The motel's spin button, used through the overlay's action button, spins the slot machine:
// its reels stop on symbols; a fixed full match lights the jackpot bulbs.
TEST_F(TownEffectsPlayTest, TheSpinButtonThroughTheOverlaySpinsTheSlotMachineAndAJackpotLightsUp) {
  StartOnMainStreet();
  Invincible();
  auto* machine = Find<SlotMachine>("Effects/A1SlotMachine");
  auto* spin = Find<InteractiveObject>("InteractiveObjects/A1SlotSpinButton");
  ASSERT_NE(machine, nullptr);
  ASSERT_NE(spin, nullptr);
  ASSERT_TRUE(machine->ready());
  ASSERT_NE(ActionButton::instance(), nullptr);
  RunFor(9.0f);  // a spin the load's restored switch raised ends first
  ASSERT_FALSE(machine->spinning());

  int finished = 0;
  // The callback counts into a local variable, which lets the test tell one finished spin from
  // none or several.
  machine->AddOnReelsFinished([&](engine::GameObject&) { ++finished; });
  StandBefore(spin->transform());
  // Waits up to 2 s, 20 steps of 0.1 s, for the overlay to take up the spin button the player now
  // stands before; pressing earlier would trigger another action.
  for (int i = 0; i < 20 && ActionButton::iButton() != spin->iButton.Get(); ++i) RunFor(0.1f);
  ASSERT_EQ(ActionButton::iButton(), spin->iButton.Get());
  EXPECT_NE(ActionButton::instance()->iconName(), "action button - melee icon");
  ActionButton::instance()->OnPress(true);
  // A full press needs both calls, down and then up.
  ActionButton::instance()->OnPress(false);
  for (int i = 0; i < 40 && !machine->spinning(); ++i) RunFor(0.1f);
  EXPECT_TRUE(machine->spinning());
  // The reels get up to 12 s, and the loop ends with the first finished spin.
  for (int i = 0; i < 120 && finished == 0; ++i) RunFor(0.1f);
  ASSERT_EQ(finished, 1);
  // Each result is an index into its reel, from 0 up to but not including the number of items.
  for (int v : machine->EndReelValues) {
    EXPECT_GE(v, 0);
    EXPECT_LT(v, machine->NumberOfItemsPerReel);
  }

  engine::GameObject* bulb = world().FindIncludingInactive("Effects/A1JackpotLights/JackpotBulb1");
  ASSERT_NE(bulb, nullptr);
  EXPECT_FALSE(bulb->activeSelf());
  // With the fix on, the reels must stop on the given values, so 2, 2, 2 makes a full match
  // without relying on chance. The bulb was checked as dark before this, so its light comes from
  // the jackpot.
  machine->EnableFixSpin = true;
  machine->FixSpinReel = {2, 2, 2};
  machine->StartStopReels();
  RunFor(9.0f);
  EXPECT_EQ(machine->EndReelValues, (std::vector<int>{2, 2, 2}));
  EXPECT_TRUE(bulb->activeSelf());
}

// The river roars only in its phases; the church yard's graves burst open when its Attack
// area wakes; the crows come down near the church; the desk lamp answers the key F.
TEST_F(TownEffectsPlayTest, TheRiverTheGravesTheCrowsAndTheDeskLampAnswerThePlayer) {
  StartOnMainStreet();
  Invincible();
  auto* river = Find<WeatherTrigger>("Effects/A1RiverRoar");
  ASSERT_NE(river, nullptr);
  struct Case {
    int phase;
    bool roars;
  };
  // Phases 4 and 7 roar, 8 and 3 don't. Each pass enters the area at z -20.5 and leaves it at z
  // -5, so every phase is met by a new entry, and the silence after leaving is checked too.
  for (const Case c : {Case{4, true}, Case{7, true}, Case{8, false}, Case{3, false}}) {
    Phase(c.phase);
    Warp(Vec3(2.0f, 0.0f, -20.5f));
    RunFor(0.3f);
    EXPECT_EQ(river->isPlaying, c.roars) << "phase " << c.phase;
    EXPECT_EQ(river->effectAudioSource->isPlaying(), c.roars) << "phase " << c.phase;
    Warp(Vec3(2.0f, 0.0f, -5.0f));
    RunFor(0.3f);
    EXPECT_FALSE(river->isPlaying) << "left in phase " << c.phase;
  }

  auto* graves = Find<ActivationEffect>("Effects/A1FxGraves");
  ASSERT_NE(graves, nullptr);
  ASSERT_NE(graves->revealer.Get(), nullptr);
  // Switched off by hand so that finding it enabled after the burst proves that the effect turned
  // it on.
  graves->revealer->SetEnabled(false);
  auto* crows = Find<engine::FlockController>("Effects/A1ChurchCrows");
  ASSERT_NE(crows, nullptr);
  Phase(4);
  // The phase is set first and the enemies of Area1 are then set up for the same phase, before the
  // warp takes the player into the church yard.
  Manager::InitEnemies("Area1", 4, false);
  RunFor(0.2f);
  Warp(Vec3(-27.5f, 0.0f, 6.5f));
  RunFor(0.3f);
  EXPECT_TRUE(graves->animationEffect->IsPlaying("burst"));
  RunFor(0.5f);
  EXPECT_TRUE(graves->revealer->enabled());
  // Gives the crows up to 10 s and stops as soon as one has landed.
  for (int i = 0; i < 100 && crows->landedCount() == 0; ++i) RunFor(0.1f);
  EXPECT_GT(crows->landedCount(), 0);

  auto* lamp = Find<engine::Light>("Effects/A1MotelDeskLamp");
  ASSERT_NE(lamp, nullptr);
  // The lamp's state is remembered because F toggles it; the test asks only for a change,
  // whichever way the lamp started.
  const bool was = lamp->enabled();
  input().PressKey(engine::KeyCode::F);
  Step(2);
  EXPECT_NE(lamp->enabled(), was);
}

// Graves burst in phase 4 stay burst: back from the sewers, the restored church yard shows its
// effect's end at once, without its sound or dust.
TEST_F(TownEffectsPlayTest, BurstGravesShowTheirEndWhenTheTownIsLoadedAgain) {
  StartOnMainStreet();
  Invincible();
  Phase(4);
  Manager::InitEnemies("Area1", 4, false);
  RunFor(0.2f);
  auto* before = Find<ActivationEffect>("Effects/A1FxGraves");
  ASSERT_NE(before, nullptr);
  Warp(Vec3(-27.5f, 0.0f, 6.5f));
  RunFor(0.3f);
  ASSERT_TRUE(before->animationEffect->IsPlaying("burst"));
  // Lets the burst play on before the player leaves the yard and the area.
  RunFor(2.5f);
  Warp(Vec3(2.0f, 0.0f, -5.0f));
  RunFor(0.5f);

  Travel("Sewers");
  ASSERT_EQ(Manager::areaName(), "Sewers");
  Manager::GoToArea("Area1", 3);
  // Waits up to 20 s, 40 steps of 0.5 s, until loading has ended and the area's name is right;
  // either one alone could hold too early.
  for (int i = 0; i < 40 && (Manager::loading() || Manager::areaName() != "Area1"); ++i) RunFor(0.5f);
  ASSERT_EQ(Manager::areaName(), "Area1");
  auto* graves = Find<ActivationEffect>("Effects/A1FxGraves");
  ASSERT_NE(graves, nullptr);
  // Graves and animation are fetched from the newly loaded town. A normalized time of 1 is the
  // clip's end, so the graves stand open without playing the burst again.
  engine::AnimationState* burst = graves->animationEffect->State("burst");
  ASSERT_NE(burst, nullptr);
  EXPECT_FLOAT_EQ(burst->normalizedTime(), 1.0f);
  EXPECT_TRUE(graves->revealer->enabled());
  for (const auto& e : graves->pSystem) EXPECT_FALSE(e->isPlaying());
}

// In the sewers the drips play along the tunnel; the pump station's steam, asked for by
// name, lies on the station's floor and follows the player there.
TEST_F(TownEffectsPlayTest, TheSewersDripAndTheirSteamLiesOnThePumpStationFloor) {
  StartOnMainStreet();
  Invincible();
  Travel("Sewers");
  ASSERT_EQ(Manager::areaName(), "Sewers");
  // Set again after the travel, on the health the player has in the new area.
  Invincible();
  auto* drips = Find<WeatherTrigger>("Effects/SDrips");
  auto* steam = Find<WeatherManager>("Effects/SWeather");
  ASSERT_NE(drips, nullptr);
  ASSERT_NE(steam, nullptr);
  Phase(9);
  Warp(Vec3(-4.0f, -6.0f, 10.0f), Vec3(1.0f, 0.0f, 0.0f));
  RunFor(0.3f);
  EXPECT_TRUE(drips->isPlaying);

  // The steam is started by messages with a method's name, Init before EnableWeather, and the
  // assertions require that each message is accepted.
  ASSERT_TRUE(steam->gameObject().SendMessage("Init", {}, true));
  ASSERT_TRUE(steam->gameObject().SendMessage("EnableWeather", std::string("Fog"), true));
  ASSERT_NE(steam->fogObject(), nullptr);
  Warp(Vec3(5.0f, -6.0f, 1.0f));
  RunFor(0.3f);
  const Vec3 at = steam->fogObject()->position();
  // The fog's x and z follow the player within 0.2, while its height must equal the floor's -6.
  EXPECT_NEAR(at.x, 5.0f, 0.2f);
  EXPECT_NEAR(at.z, 1.0f, 0.2f);
  EXPECT_FLOAT_EQ(at.y, -6.0f);
}

}  // namespace
}  // namespace vorlane
