#include <gtest/gtest.h>

#include "engine/addons/FogRevealer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Materials.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/ManagerState.h"
#include "game/core/objectives/ObjectiveReference.h"
#include "game/enemies/EnemyArea.h"
#include "game/fx/FOWLightRevealer.h"
#include "game/fx/SpecializedAudioSource.h"
#include "game/world/DarkTrigger.h"
#include "game/world/Door.h"
#include "game/world/InspectableObject.h"
#include "tests/game/core/ObjectiveFixture.h"

namespace vorlane {
namespace {

// A machine the power starts: counts its activations.
class Machine : public InteractiveBase {
 public:
  void OnActivate() override { ++activations; }
  int activations = 0;
};

class StoryHooksTest : public testing::ObjectiveFixture {
 protected:
  void SetUp() override {
    ObjectiveFixture::SetUp();
    if (HasFatalFailure()) return;
    std::vector<ObjectiveData> chain;
    for (int i = 0; i < 8; ++i) chain.push_back(Goal("O" + std::to_string(i), PlayerAction::Speak));
    om().SetObjectives(chain);
    om().unlockDoorsAtObjectiveId = "O3";
    om().unlockChurchSwitchId = "O4";
    om().parkBreakerObjectiveId = "O5";
    om().lightAtlasMaterial = "Lit";
    ref = MakeWith<ObjectiveReference>("References");
    door = MakeWith<Door>("MotelDoor");
    door->locked = true;
    ref->motelDoors = {door};
    breakers = MakeWith<InteractiveObject>("Breakers");
    ref->parkBreakers = breakers;
    ref->churchEnable = Make("ChurchUnlocked");
    ref->churchDisable = Make("ChurchChained");
  }

  // A power event at the objective with one of each part.
  PowerOnEvent& AddPowerEvent(const std::string& objectiveId) {
    PowerOnEvent e;
    e.objectiveId = objectiveId;
    e.lightRenderers = {MakeWith<engine::Renderer>("LampHead")};
    e.fowLightRevealers = {MakeWith<FOWLightRevealer>("LampRevealer")};
    e.fowRevealers = {MakeWith<engine::FogRevealer>("StreetRevealer")};
    e.fowTriggers = {MakeWith<DarkTrigger>("DarkStreet")};
    e.lightsAudioSources = {MakeWith<SpecializedAudioSource>("Hum")};
    e.activationObjects = {MakeWith<Machine>("Fan")};
    e.lightDelay = 1.5f;
    e.activationDelay = 1.0f;
    e.fowUpdateRange = 15.0f;
    ref->powerEvents.push_back(std::move(e));
    return ref->powerEvents.back();
  }
  static bool Lit(const PowerOnEvent& e, engine::World& w) {
    return e.lightRenderers[0]->sharedMaterial() == w.System<engine::Materials>().Get("Lit") &&
           e.fowLightRevealers[0]->isOn() && e.fowRevealers[0]->isActive &&
           (e.fowTriggers.empty() || !e.fowTriggers[0]->gameObject().activeSelf());
  }
  static int Activations(const PowerOnEvent& e) {
    return static_cast<Machine*>(e.activationObjects[0].Get())->activations;
  }

  ObjectiveReference* ref = nullptr;
  Door* door = nullptr;
  InteractiveObject* breakers = nullptr;
};

// Each hook at its objective, whether the chain moves on by a completion or by a hand-in.
TEST_F(StoryHooksTest, EachHookChangesTheWorldAtItsObjective) {
  for (bool byHandIn : {false, true}) {
    om().Init("0000");
    om().InitObjectiveTargets();
    door->locked = true;
    ref->churchDisable->SetActive(true);
    SCOPED_TRACE(byHandIn ? "by hand-in" : "by completion");
    for (int index = 1; index <= 7; ++index) {
      breakers->locked = true;
      if (byHandIn) {
        om().AdvanceObjectiveFromFetchTurnIn();
      } else {
        om().SetNewObjective(false, false);
      }
      ASSERT_EQ(om().objIndex, index);
      EXPECT_EQ(door->locked, index < 3) << "motel doors at " << index;
      EXPECT_EQ(breakers->locked, index != 5) << "breakers only at 5, at " << index;
      EXPECT_EQ(ref->churchEnable->activeSelf(), index >= 4) << "church at " << index;
      EXPECT_EQ(ref->churchDisable->activeSelf(), index < 4) << "chains at " << index;
    }
  }
}

// An id the chain doesn't hold opens the doors at once; a load at the breakers' very objective
// unlocks them again, a later one leaves them.
TEST_F(StoryHooksTest, LoadsBringTheHooksBackAsTheIndexSays) {
  om().unlockDoorsAtObjectiveId = "NotInTheChain";
  om().Init("0000");
  om().InitObjectiveTargets();
  EXPECT_EQ(om().unlockDoorsAtObjectiveIndex, -1);
  EXPECT_FALSE(door->locked);

  breakers->locked = true;
  om().Init("0510");
  om().InitObjectiveTargets();
  EXPECT_FALSE(breakers->locked);
  breakers->locked = true;
  om().Init("0610");
  om().InitObjectiveTargets();
  EXPECT_TRUE(breakers->locked);
  EXPECT_TRUE(ref->churchEnable->activeSelf());
  EXPECT_FALSE(ref->churchDisable->activeSelf());
}

// In Area1, looking at the tape while the first objective runs takes the tape and the street's
// invisible walls away and wakes the street; elsewhere, or before that objective, nothing (a
// load past it opens the street by itself).
TEST_F(StoryHooksTest, TheFirstObjectivesLookAroundOpensTheStreet) {
  auto* tape = MakeWith<InspectableObject>("Tape");
  tape->SetObjectId("Tape");
  auto* wall = MakeWith<engine::BoxCollider>("TapeWall");
  auto* street = MakeWith<EnemyArea>("Street");
  street->activationType = EnemyArea::EnemyActivationType::Disabled;
  ref->firstObjectiveInspectables = {tape};
  ref->firstObjectiveColliders = {wall};
  ref->firstEnemyArea = street;
  struct Case {
    const char* area;
    const char* progress;
    bool opens;
  };
  const Case cases[] = {{"Sewers", "0100", false}, {"Area1", "0000", false}, {"Area1", "0100", true}};
  for (const Case& c : cases) {
    world().System<ManagerState>().currentAreaName = c.area;
    om().Init(c.progress);
    om().InitObjectiveTargets();
    om().CheckPlayerAction(PlayerAction::Inspect, "Tape");
    EXPECT_EQ(!tape->gameObject().activeSelf(), c.opens) << c.area << " " << c.progress;
    EXPECT_EQ(!wall->enabled(), c.opens);
    EXPECT_EQ(street->activationType == EnemyArea::EnemyActivationType::Default, c.opens);
  }
}

TEST_F(StoryHooksTest, APowerEventStartsItsMachinesThenLightsUp) {
  PowerOnEvent& e = AddPowerEvent("O2");
  om().Init("0100");
  om().InitObjectiveTargets();
  RunFor(0.2f);
  EXPECT_FALSE(Lit(e, world()));
  om().SetNewObjective(false, false);
  ASSERT_EQ(om().objIndex, 2);
  RunFor(1.2f);
  EXPECT_EQ(Activations(e), 1) << "the machines after their delay";
  EXPECT_FALSE(Lit(e, world())) << "the lights wait for theirs";
  RunFor(0.5f);
  EXPECT_TRUE(Lit(e, world()));
  EXPECT_TRUE(static_cast<SpecializedAudioSource*>(e.lightsAudioSources[0].Get())->on());
  RunFor(2.0f);
  EXPECT_EQ(Activations(e), 1) << "once";
}

// A load past the event lights it again at once, without re-running its machines; an event
// with a part gone and no darkness volume still lights the rest.
TEST_F(StoryHooksTest, APassedPowerEventComesBackLitAfterALoad) {
  AddPowerEvent("O2");
  AddPowerEvent("O5");
  PowerOnEvent& passed = ref->powerEvents[0];
  PowerOnEvent& next = ref->powerEvents[1];
  passed.lightRenderers.push_back({});  // a lamp head no longer in the scene
  next.fowTriggers.clear();             // nothing to refresh the fog around
  om().Init("0400");
  om().InitObjectiveTargets();
  EXPECT_FALSE(Lit(passed, world()));
  RunFor(0.2f);
  EXPECT_TRUE(Lit(passed, world()));
  EXPECT_TRUE(Logged("Power event O2: a light is missing"));
  EXPECT_EQ(Activations(passed), 0);
  EXPECT_FALSE(Lit(next, world()));

  om().SetNewObjective(false, false);
  RunFor(2.0f);
  EXPECT_TRUE(Lit(next, world()));
  EXPECT_EQ(Activations(next), 1);
  EXPECT_EQ(Activations(passed), 0);
}

}  // namespace
}  // namespace vorlane
