/*
 * Checks how controller files are read, from broken input to a file picked up through a scene. A
 * controller that can't be used leaves the animator with a null controller() and a line in the
 * log, and calls on that animator then do nothing or read zero. Tests that bring their own JSON
 * write it first and then load it by name, because the load reads the file. The last test loads a
 * controller that it doesn't write itself.
 */
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "tests/engine/anim/AnimFixture.h"

namespace {

using engine::Animator;
using enginetest::AnimTest;

class AnimatorControllerFileTest : public AnimTest {};

TEST_F(AnimatorControllerFileTest, ABadControllerIsOneClearLineAndAnInertAnimator) {
  struct Case {
    const char* text;
    const char* line;  // part of the expected log line
  };
  // Each line is only a fragment, matched inside the full message. Transitions, conditions, events
  // and parameters are counted from 1 in the messages, so the first transition is "transition 1".
  // The misspelt "lenght" is the input under test: an unknown field is refused, not skipped.
  const Case cases[] = {
      {R"({"layers": [{"name": "Base", "states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]}]})",
       "layer \"Base\" state \"A\": \"to\": no state \"B\" in the layer"},
      {R"({"layers": [{"name": "Base", "states": [{"name": "A", "transitions": [{"to": "A",
          "conditions": [{"parameter": "Speed", "mode": "greater"}]}]}]}]})",
       "layer \"Base\" state \"A\" transition 1 condition 1: \"parameter\": no parameter "
       "\"Speed\""},
      {R"({"parameters": [{"name": "Go", "type": "trigger"}], "layers": [{"name": "Base", "states": [
          {"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "Go", "mode": "greater"}]}]}]}]})",
       "\"greater\" can't test the trigger parameter \"Go\""},
      {R"({"layers": [{"name": "Base", "states": [{"name": "A", "clip": {"loop": true}}]}]})",
       "layer \"Base\" state \"A\" clip: \"length\": a clip needs its length in seconds"},
      {R"({"layers": [{"name": "Base", "states": [{"name": "A", "clip": {"length": 1,
          "events": [{"time": 1.5, "function": "F"}]}}]}]})",
       "state \"A\" clip event 1: \"time\": 1.5 is out of range"},
      {R"({"layers": [{"name": "Base", "states": [{"name": "A", "transitions": [{"to": "A"}]}]}]})",
       "a transition without conditions needs an exit time"},
      {R"({"layers": [{"name": "Base", "states": [{"name": "A", "lenght": 2}]}]})",
       "\"lenght\": unknown field"},
      {R"({"parameters": [{"name": "P", "type": "double"}], "layers": [{"name": "Base"}]})",
       "parameter 1: \"type\": no such value \"double\""},
      {R"({"layers": []})", "a controller needs at least one layer"},
      {R"({"layers": [{"name": "Base", "states": [{"name": "A"}, {"name": "A"}]}]})",
       "two states are named \"A\""},
      {R"({"layers": [ {"name": "Base" )", "not valid JSON"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Every case has its own name, Bad0 to Bad10, so the check for the file name can't be met by a
    // line an earlier case left in the log.
    std::string name = "Bad" + std::to_string(n++);
    Animator* a = MakeAnimator(c.text, name.c_str());
    EXPECT_TRUE(Logged("animators/" + name + ".json")) << "the line names the file";
    EXPECT_TRUE(Logged(c.line));
    EXPECT_EQ(a->controller(), nullptr);
    // Inert and quiet past the first line: no crash, zeroed reads.
    a->SetFloat("X", 1.0f);
    a->Play("A");
    // Without a controller there is no current state, which reads as hash 0.
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).fullPathHash, 0);
    Step(1);
  }
}

TEST_F(AnimatorControllerFileTest, AMissingControllerFileIsLoggedOnceForEveryAnimatorUsingIt) {
  auto* a = Make("A")->AddComponent<Animator>();
  a->SetController("Nowhere");
  auto* b = Make("B")->AddComponent<Animator>();
  b->SetController("Nowhere");
  // The unreadable file is reported once for both animators, while B still gets a line of its own
  // naming it.
  EXPECT_EQ(log().Count("can't read the file"), 1);
  EXPECT_TRUE(Logged("Animator on 'B': controller \"Nowhere\" could not be loaded"));
  // A name that climbs out of the asset folders gets a different message from a file that is
  // merely absent.
  a->SetController("../../etc/passwd");
  EXPECT_TRUE(Logged("refused asset path"));
}

TEST_F(AnimatorControllerFileTest, ControllerNamedInASceneFileIsLoadedByTheAnimator) {
  Write("animators/Door.json", R"({"parameters": [{"name": "Open", "type": "bool"}],
    "layers": [{"name": "Base", "states": [{"name": "Shut"}, {"name": "Opened"}]}]})");
  // The scene names the controller, so both files must be written before LoadScene.
  Write("scenes/Room.json", R"({"objects": [{"name": "Door", "components": [
    {"type": "Animator", "controller": "Door", "applyRootMotion": true, "updateMode": "UnscaledTime"}]}]})");
  ASSERT_TRUE(world().scenes().LoadScene("Room"));
  auto* a = world().Find("Door")->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->applyRootMotion);
  EXPECT_EQ(a->updateMode(), engine::AnimatorUpdateMode::UnscaledTime);
  EXPECT_TRUE(a->HasParameter(Animator::StringToHash("Open")));
  // No defaultState is given and no frame has run: the animator starts in the first state listed.
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Shut"));
}

class ShippedAnimatorTest : public engine::testing::TestWorld {};

TEST_F(ShippedAnimatorTest, TheExampleControllerLoadsAndWalks) {
  auto* a = Make("Hero")->AddComponent<Animator>();
  a->SetController("ExampleAnimator");
  ASSERT_NE(a->controller(), nullptr);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsTag("EndIdle"));
  a->SetFloat("Speed", 1.0f);
  // Ten frames make 0.5 s for the change from idle to walk; the five further down make 0.25 s for
  // the change to Death.
  Step(10, 0.05f);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Base.Walk"));
  a->SetBool("Dead", true);
  Step(5, 0.05f);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Death"));
}

}  // namespace
