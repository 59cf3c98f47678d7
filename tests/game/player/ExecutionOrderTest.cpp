/*
 * Checks the order in which a controller calls the behaviours registered with it. Each test
 * behaviour writes a short tag to a shared list from its update, IK and late update calls, and the
 * tests compare the whole list after a step. Comparing everything catches wrong order, missing
 * calls and extra calls at once. Build must run before the step, since it makes the object and
 * registers the behaviours.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player/ExecutionOrder.h"
#include "tests/engine/anim/AnimFixture.h"

namespace vorlane {
namespace {

// Components are created by AddComponent and get no reference to the fixture, so they reach its
// list through this pointer. It is valid only between SetUp and TearDown.
std::vector<std::string>* gCalls = nullptr;

class Ordered : public ExecutionOrderBehaviour {
  VORLANE_COMPONENT(Ordered)

 public:
  std::string name;
  void UpdateCustom() override { gCalls->push_back("U" + name); }
  void LateUpdateCustom() override { gCalls->push_back("L" + name); }
  // The tag ends with the layer number, so I21 is behaviour 2 on layer 1.
  void OnAnimatorIKCustom(int layer) override { gCalls->push_back("I" + name + std::to_string(layer)); }
};

class ExecutionOrderTest : public enginetest::AnimTest {
 protected:
  void SetUp() override { gCalls = &calls; }
  void TearDown() override { gCalls = nullptr; }

  // An object with an animator whose layer 1 has an IK pass, the controller and two behaviours
  // of priorities 2 and 1, added in that order.
  void Build() {
    Write("animators/Ordered.json", R"({"layers": [
      {"name": "Base", "states": [{"name": "Idle"}]},
      {"name": "Arms", "ikPass": true, "states": [{"name": "Hold"}]}]})");
    go = Make("Body");
    go->AddComponent<engine::Animator>()->SetController("Ordered");
    controller = go->AddComponent<ExecutionOrderController>();
    second = go->AddComponent<Ordered>();
    second->name = "2";
    second->priority = 2;
    first = go->AddComponent<Ordered>();
    first->name = "1";
    first->priority = 1;
    controller->behaviours.clear();  // register again now that the priorities are set
    // The higher priority number goes in first, so the order the tests expect cannot come from the
    // order of registration.
    controller->Register(second);
    controller->Register(first);
  }

  std::vector<std::string> calls;
  engine::GameObject* go = nullptr;
  ExecutionOrderController* controller = nullptr;
  Ordered* first = nullptr;
  Ordered* second = nullptr;
};

TEST_F(ExecutionOrderTest, LowerPriorityRunsFirstInAllThreePasses) {
  Build();
  Step();
  // Each pass finishes for both behaviours before the next begins, and the IK tags show layer 1
  // only, as the base layer has no IK pass.
  EXPECT_EQ(calls, (std::vector<std::string>{"U1", "U2", "I11", "I21", "L1", "L2"}));
}

TEST_F(ExecutionOrderTest, ADisabledBehaviourIsStillCalledAndEnablingAgainAddsNoEntry) {
  Build();
  second->SetEnabled(false);
  second->SetEnabled(true);
  // The toggling ends in the disabled state, so the step below also shows that the controller
  // calls a disabled behaviour.
  second->SetEnabled(false);
  EXPECT_EQ(controller->behaviours.size(), 2u);
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"U1", "U2", "I11", "I21", "L1", "L2"}));
}

TEST_F(ExecutionOrderTest, NothingOrderedRunsAtTimeScaleZeroOrWithoutAController) {
  Build();
  world().time().SetTimeScale(0.0f);
  Step(3);
  EXPECT_TRUE(calls.empty());
  world().time().SetTimeScale(1.0f);

  // A behaviour on an object without a controller is never called.
  engine::GameObject* lone = Make("Lone");
  lone->AddComponent<Ordered>()->name = "x";
  Step();
  // The list holds exactly one frame of calls: nothing was saved up from the three stopped steps,
  // and no tag carries the lone behaviour's x.
  EXPECT_EQ(calls, (std::vector<std::string>{"U1", "U2", "I11", "I21", "L1", "L2"}));
}

}  // namespace
}  // namespace vorlane
