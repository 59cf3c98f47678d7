/*
 * Checks the scene volumes that act on the objective chain when the player enters them, and the
 * references that give objectives their targets. Tests create the volumes, run a step, and in most
 * cases let InitObjectiveTargets turn objective ids into indices before Init picks the current
 * objective. They call OnTriggerEnter directly with a player or enemy collider, so no bodies have
 * to move. A volume that has done its work deactivates its game object, which is how the tests see
 * that it fires once.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "game/core/objectives/DialogueTrigger.h"
#include "game/core/objectives/GamePhaseTrigger.h"
#include "game/core/objectives/ObjectiveCompletionTrigger.h"
#include "game/core/objectives/ObjectiveReference.h"
#include "game/core/objectives/ObjectiveTrigger.h"
#include "game/world/IDContainer.h"
#include "tests/game/core/ObjectiveFixture.h"

namespace vorlane {
namespace {

class ObjectiveTriggerTest : public testing::ObjectiveFixture {
 protected:
  // The base SetUp has to run first, as it loads the scene that om() relies on. The chain is Talk
  // 0, Ladder 1, Park 2 and Radio 3, and Ladder needs activating. Only the first body gets the
  // "Player" tag, which is what sets it apart from the enemy.
  void SetUp() override {
    ObjectiveFixture::SetUp();
    playerBody = Make("PlayerBody")->AddComponent<engine::BoxCollider>();
    playerBody->gameObject().SetTag("Player");
    enemyBody = Make("EnemyBody")->AddComponent<engine::BoxCollider>();
    ObjectiveData ladder = Goal("Ladder", PlayerAction::Enter, {}, "Find a way up.");
    ladder.startImmediately = false;
    om().SetObjectives({Goal("Talk", PlayerAction::Speak), ladder, Goal("Park", PlayerAction::None),
                        Goal("Radio", PlayerAction::Activate)});
  }
  // Builds a game object with a trigger collider and a T on it. The collider is added before T, so
  // it is already there when T is attached.
  template <typename T>
  T* Volume(const std::string& name) {
    engine::GameObject* go = Make(name);
    go->AddComponent<engine::BoxCollider>()->isTrigger = true;
    return go->AddComponent<T>();
  }

  engine::BoxCollider* playerBody = nullptr;
  engine::BoxCollider* enemyBody = nullptr;
};

// InitObjectiveTargets looks up each id's position in the main list: Ladder gives 1, Park 2, Radio
// 3, and an id not in the list gives -1. An activation trigger is armed before and during its
// objective, the other two just while their index is the current one.
TEST_F(ObjectiveTriggerTest, TriggersAreArmedByTheCurrentObjective) {
  auto* activation = Volume<ObjectiveTrigger>("LadderRoom");
  activation->objectiveId = "Ladder";
  auto* completion = Volume<ObjectiveCompletionTrigger>("ParkGate");
  completion->objectiveId = "Park";
  auto* unknown = Volume<ObjectiveCompletionTrigger>("Nowhere");
  unknown->objectiveId = "NoSuchObjective";
  auto* dialogue = Volume<DialogueTrigger>("Manhole");
  dialogue->objectiveIndex = 2;
  auto* byId = Volume<DialogueTrigger>("Pumps");
  byId->objectiveId = "Radio";
  Step();

  om().InitObjectiveTargets();
  EXPECT_EQ(activation->objectiveIndex, 1);
  EXPECT_EQ(completion->objectiveIndex, 2);
  EXPECT_EQ(unknown->objectiveIndex, -1);
  EXPECT_EQ(byId->objectiveIndex, 3);
  struct Armed {
    int index;
    bool activation, completion, dialogue;
  };
  // An activation trigger goes once its objective is passed; nothing here brings it back.
  const Armed expected[] = {{0, true, false, false}, {1, true, false, false},
                            {2, false, true, true}, {3, false, false, false}};
  // The rows must run in rising order, because an activation trigger that has gone off at index 2
  // stays off. Index 2 makes the string "0200".
  for (const Armed& e : expected) {
    om().Init("0" + std::to_string(e.index) + "00");
    om().UpdateTriggers();
    SCOPED_TRACE(e.index);
    EXPECT_EQ(activation->gameObject().activeSelf(), e.activation);
    EXPECT_EQ(completion->gameObject().activeSelf(), e.completion);
    EXPECT_EQ(dialogue->gameObject().activeSelf(), e.dialogue);
    EXPECT_FALSE(unknown->gameObject().activeSelf());
  }
}

TEST_F(ObjectiveTriggerTest, AnActivationTriggerActivatesItsObjectiveOnceAndOnlyForThePlayer) {
  auto* activation = Volume<ObjectiveTrigger>("LadderRoom");
  activation->objectiveId = "Ladder";
  Step();
  om().InitObjectiveTargets();
  om().Init("0100");
  activation->OnTriggerEnter(*enemyBody);
  EXPECT_FALSE(om().currentObjectiveActivated);
  activation->OnTriggerEnter(*playerBody);
  EXPECT_TRUE(om().currentObjectiveActivated);
  EXPECT_FALSE(activation->gameObject().activeSelf());

  // Already activated: a second one for the same objective does nothing and stays.
  auto* second = Volume<ObjectiveTrigger>("LadderRoom2");
  second->objectiveId = "Ladder";
  // Set by hand, because InitObjectiveTargets ran before this volume existed.
  second->objectiveIndex = 1;
  Step();
  second->OnTriggerEnter(*playerBody);
  EXPECT_TRUE(second->gameObject().activeSelf());
  EXPECT_EQ(om().objIndex, 1);
}

// Park has no completing action, so a volume has to finish it. An ObjectiveTrigger with
// completionTrigger set does the same as an ObjectiveCompletionTrigger. The unresolved one, at
// index -1, matches no current objective and does nothing.
TEST_F(ObjectiveTriggerTest, CompletionTriggersCompleteOnlyTheirOwnObjective) {
  auto* gate = Volume<ObjectiveCompletionTrigger>("ParkGate");
  gate->objectiveId = "Park";
  auto* counter = Volume<ObjectiveTrigger>("ShopCounter");
  counter->objectiveId = "Park";
  counter->completionTrigger = true;
  auto* unknown = Volume<ObjectiveCompletionTrigger>("Nowhere");
  unknown->objectiveId = "NoSuchObjective";
  Step();
  om().InitObjectiveTargets();
  om().Init("0100");
  unknown->OnTriggerEnter(*playerBody);
  gate->OnTriggerEnter(*playerBody);  // not its objective yet
  EXPECT_EQ(om().objIndex, 1);
  om().Init("0200");
  gate->OnTriggerEnter(*enemyBody);
  EXPECT_EQ(om().objIndex, 2);
  gate->OnTriggerEnter(*playerBody);
  EXPECT_EQ(om().objIndex, 3);
  EXPECT_FALSE(gate->gameObject().activeSelf());

  // The gate has already moved the chain to 3, so Park is made current again for the counter.
  om().Init("0200");
  counter->OnTriggerEnter(*playerBody);
  EXPECT_EQ(om().objIndex, 3);
}

TEST_F(ObjectiveTriggerTest, ADialogueTriggerQueuesItsLineOnceForThePlayer) {
  auto* manhole = Volume<DialogueTrigger>("Manhole");
  manhole->dialog = "Rusted shut.";
  Step();
  manhole->OnTriggerEnter(*enemyBody);
  EXPECT_FALSE(Logged("Queue message - Rusted shut."));
  EXPECT_TRUE(manhole->gameObject().activeSelf());
  manhole->OnTriggerEnter(*playerBody);
  EXPECT_TRUE(Logged("Queue message - Rusted shut."));
  EXPECT_FALSE(manhole->gameObject().activeSelf());
}

TEST_F(ObjectiveTriggerTest, APhaseTriggerRaisesThePhaseOnceForThePlayer) {
  auto* tunnel = Volume<GamePhaseTrigger>("Tunnel");
  tunnel->gamePhase = 3;
  Step();
  tunnel->OnTriggerEnter(*enemyBody);
  // The enemy leaves the record's phase at its starting value of 1; the player raises it to 3.
  EXPECT_EQ(hub().record.gamePhase, 1);
  tunnel->OnTriggerEnter(*playerBody);
  EXPECT_EQ(hub().record.gamePhase, 3);
  EXPECT_FALSE(tunnel->gameObject().activeSelf());
}

// Entries are matched by id: Radio's leading number is 0, yet its target lands on the objective at
// index 2. An optional entry names the main objective it is paired with, so "Park" sets the target
// of "Slots" and leaves Park's own empty. An entry without an object, like Talk's, gives an empty
// target.
TEST_F(ObjectiveTriggerTest, TheSceneReferencesNameEachObjectivesTarget) {
  auto* radio = MakeWith<InteractiveBase>("RadioSet");
  radio->id = "A1RadioMast";
  auto* slot = MakeWith<InteractiveBase>("SlotArm");
  auto* container = slot->gameObject().AddComponent<IDContainer>();
  container->id = "A1SlotArm";  // not restored yet: its container's id counts
  auto* ref = MakeWith<ObjectiveReference>("References");
  ref->objectives = {{0, "Talk", {}}, {0, "Radio", radio}};
  ref->optionalOjectives = {{0, "Park", slot}};
  ObjectiveData optional = Goal("Slots", PlayerAction::Activate);
  optional.pairedObjectiveId = "Park";
  om().SetObjectives({Goal("Talk", PlayerAction::Speak), Goal("Park", PlayerAction::Press),
                      Goal("Radio", PlayerAction::Activate)},
                     {optional});
  Step();
  om().InitObjectiveTargets();
  EXPECT_EQ(om().objectives()[0].targetObjectId, "");
  EXPECT_EQ(om().objectives()[1].targetObjectId, "");
  EXPECT_EQ(om().objectives()[2].targetObjectId, "A1RadioMast");
  EXPECT_EQ(om().optionalObjectives()[0].targetObjectId, "A1SlotArm");
}

}  // namespace
}  // namespace vorlane
