#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/render/Materials.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/testing/TestWorld.h"
#include "game/core/ObjectiveManager.h"
#include "game/fx/FOWLightRevealer.h"
#include "game/fx/SpecializedAudioSource.h"
#include "game/world/ButtonAnimationCycle.h"
#include "game/world/Door.h"
#include "game/world/InteractiveObject.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

class StoryHooksPlayTest : public testing::MainStreetScenario<engine::testing::TestWorld> {
 protected:
  bool LitLamp(const char* name) {
    engine::GameObject* go = world().Find(name);
    return go && go->GetComponent<engine::Renderer>()->sharedMaterial() ==
                     world().System<engine::Materials>().Get("MatLampsLit");
  }
  bool Active(const char* name) {
    engine::GameObject* go = world().FindIncludingInactive(name);
    return go && go->activeInHierarchy();
  }
};

// A game loaded at the park's breakers: the town is as the chain left it (Main Street lit
// without its generator, the motel doors open, the church's winch in place of its chains, the
// street open); resetting the breakers brings the park's power.
TEST_F(StoryHooksPlayTest, ALoadedGameShowsThePassedHooksAndTheParksPowerFollows) {
  StartAtSpawnPoint(STORM_DRAIN, "1710");
  ObjectiveManager& om = *PlayerManager::objectives();
  ASSERT_EQ(om.objIndex, 17);
  EXPECT_TRUE(LitLamp("A1StreetLampHead2"));
  EXPECT_TRUE(LitLamp("A1HardwareLights"));
  EXPECT_FALSE(Active("A1DarkHardware"));
  EXPECT_TRUE(world().Find("A1StreetLampRevealer3")->GetComponent<FOWLightRevealer>()->isOn());
  EXPECT_FALSE(world().Find("A1ParkLampRevealer1")->GetComponent<FOWLightRevealer>()->isOn());
  EXPECT_FALSE(Logged("Incorrect number of lightmaps!"));
  // The lightmaps come only with the generator itself.
  EXPECT_EQ(world().activeScene()->lightmaps(),
            (std::vector<std::string>{"A1Lightmap0", "A1Lightmap1"}));
  for (const char* door : {"A1MotelRoom1Door", "A1MotelRoom3Door"})
    EXPECT_FALSE(world().Find(door)->GetComponent<Door>()->locked) << door;
  // A load at the breakers' very objective unlocks them.
  EXPECT_FALSE(world().Find("A1ParkBreakers")->GetComponent<InteractiveObject>()->locked);
  EXPECT_EQ(om.objectives()[17].targetObjectId, "A1ParkTransformer");
  EXPECT_TRUE(Active("A1ChurchUnlocked"));
  EXPECT_FALSE(Active("A1ChurchChained"));
  EXPECT_FALSE(Active("A1PoliceTape"));
  EXPECT_FALSE(world().FindIncludingInactive("A1TapeWallEast")->GetComponent<engine::Collider>()->enabled());
  EXPECT_FALSE(LitLamp("A1ParkLampHeads"));
  EXPECT_TRUE(Active("A1DarkPavilion"));
  ButtonAnimationCycle* fountain = world().Find("A1ParkFountain")->GetComponent<ButtonAnimationCycle>();
  const std::string fountainBefore = fountain->state();

  om.SetNewObjective();
  ASSERT_EQ(om.objIndex, 18);
  RunFor(3.0f);
  EXPECT_TRUE(LitLamp("A1ParkLampHeads"));
  EXPECT_TRUE(LitLamp("A1ChurchWindowsGlow"));
  EXPECT_FALSE(Active("A1DarkPavilion"));
  EXPECT_TRUE(world().Find("A1ParkLampRevealer2")->GetComponent<FOWLightRevealer>()->isOn());
  EXPECT_TRUE(world().Find("A1ParkHum")->GetComponent<SpecializedAudioSource>()->on());
  EXPECT_NE(fountain->state(), fountainBefore) << "the fountain starts";
}

}  // namespace
}  // namespace vorlane
