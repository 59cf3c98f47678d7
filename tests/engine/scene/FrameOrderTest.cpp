/*
 * Checks in what order the frame loop calls components, and what wakes, stops or removes them. The
 * tests create objects whose Probe writes its lifecycle calls into one shared list, move time on
 * by hand with Step, and then compare that list or count entries in it. The list keeps growing
 * across frames, so a test clears it after its setup frames when only the later calls matter.
 * Small components defined here wake another object in mid-frame, receive messages or throw, for
 * the cases that a Probe can't produce by itself.
 */
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/testing/TestWorld.h"
#include "tests/engine/scene/Probe.h"

namespace {

using enginetest::Probe;
using engine::GameObject;

class FrameOrderTest : public engine::testing::TestWorld {
 protected:
  // The list is a static that outlives the test's world, so calls from an earlier test in the same
  // process would otherwise be counted here.
  FrameOrderTest() { Probe::Calls().clear(); }
  // Compares whole entries, so "p:Update" doesn't also count "p:LateUpdate"; a call that never
  // came gives 0.
  static int CountOf(const std::string& call) {
    auto& c = Probe::Calls();
    return static_cast<int>(std::count(c.begin(), c.end(), call));
  }
};

TEST_F(FrameOrderTest, LifecycleRunsAwakeEnableStartThenTheFramePasses) {
  MakeWith<Probe>("p");
  // The frame is one fixed step long, which is why FixedUpdate appears just once, ahead of Update.
  Step(1, 0.02f);
  std::vector<std::string> expected = {"p:Awake", "p:OnEnable", "p:Start", "p:FixedUpdate",
                                       "p:Update", "p:LateUpdate"};
  EXPECT_EQ(Probe::Calls(), expected);
}

TEST_F(FrameOrderTest, FixedStepsFollowScaledTime) {
  MakeWith<Probe>("p");
  // A frame of no length gets Start out of the way without adding to the fixed-step remainder, so
  // the sums below begin at zero.
  Step(1, 0.0f);
  Probe::Calls().clear();
  Step(1, 0.05f);  // two whole steps, 0.01 carried over
  EXPECT_EQ(CountOf("p:FixedUpdate"), 2);
  Step(1, 0.01f);  // the carried 0.01 completes a third
  EXPECT_EQ(CountOf("p:FixedUpdate"), 3);

  // Fixed steps use up scaled time: 0.08 at half speed is 0.04, which is two steps of 0.02.
  // Nothing carried over adds to it, since the third step above used up the remainder.
  world().time().SetTimeScale(0.5f);
  Probe::Calls().clear();
  Step(1, 0.08f);
  EXPECT_EQ(CountOf("p:FixedUpdate"), 2);
}

TEST_F(FrameOrderTest, TimeScaleZeroStopsFixedStepsButNotTheFrame) {
  MakeWith<Probe>("p");
  Step(1);
  world().time().SetTimeScale(0.0f);
  Probe::Calls().clear();
  Step(5, 0.1f);
  // At full speed five frames of 0.1 would hold 25 fixed steps. At scale zero no time adds up for
  // them, while the other two passes still run once a frame.
  EXPECT_EQ(CountOf("p:FixedUpdate"), 0);
  EXPECT_EQ(CountOf("p:Update"), 5);
  EXPECT_EQ(CountOf("p:LateUpdate"), 5);
  EXPECT_FLOAT_EQ(world().time().deltaTime(), 0.0f);
  EXPECT_NEAR(world().time().unscaledDeltaTime(), 0.1f, 1e-6);
}

TEST_F(FrameOrderTest, LongFramesAreCappedAtTheMaximumDelta) {
  MakeWith<Probe>("p");
  Step(1, 0.0f);
  Probe::Calls().clear();
  Step(1, 2.0f);
  EXPECT_NEAR(world().time().deltaTime(), 0.3333333f, 1e-5);
  // The frame of 2 seconds is cut to 0.3333, and 0.3333 / 0.02 is 16.67, so 16 whole steps run.
  // Uncut it would have been 100.
  EXPECT_EQ(CountOf("p:FixedUpdate"), 16);
}

TEST_F(FrameOrderTest, DisabledComponentsGetNoPassesAndInactiveObjectsNoStart) {
  auto* p = MakeWith<Probe>("p");
  p->SetEnabled(false);
  GameObject* hidden = Make("h");
  // Switched off before the Probe is added, so that even Awake is put off until the object is
  // activated.
  hidden->SetActive(false);
  hidden->AddComponent<Probe>();
  Step(3);
  EXPECT_EQ(CountOf("p:Update"), 0);
  EXPECT_EQ(CountOf("p:Start"), 0);
  EXPECT_EQ(CountOf("h:Awake"), 0);
  p->SetEnabled(true);
  hidden->SetActive(true);
  Step(1);
  EXPECT_EQ(CountOf("p:Start"), 1);
  EXPECT_EQ(CountOf("h:Awake"), 1);
  EXPECT_EQ(CountOf("h:Update"), 1);
}

// A component left waiting through quiet frames starts in the frame it becomes ready, however
// it gets there.
TEST_F(FrameOrderTest, AWaitingComponentStartsOnceItBecomesReadyAfterQuietFrames) {
  // A plain function pointer is enough because the lambdas capture nothing; the objects are made
  // anew for each case and passed in.
  struct Case {
    const char* how;
    void (*ready)(GameObject& go, GameObject& parent);
  };
  const Case cases[] = {
      {"enabled", [](GameObject& go, GameObject&) { go.GetComponent<Probe>()->SetEnabled(true); }},
      {"activated", [](GameObject& go, GameObject&) { go.SetActive(true); }},
      {"its parent activated", [](GameObject&, GameObject& parent) { parent.SetActive(true); }},
      {"moved out of an inactive parent",
       [](GameObject& go, GameObject&) { go.transform().SetParent(nullptr); }},
  };
  for (const Case& c : cases) {
    Probe::Calls().clear();
    GameObject* parent = Make("parent");
    // Inactive in all four cases, but it matters only to the last two, where "w" is put under it.
    parent->SetActive(false);
    GameObject* go = Make("w");
    auto* probe = go->AddComponent<Probe>();
    // Each case holds "w" back in one way only, so the single action in ready is enough to free
    // it.
    if (std::string(c.how) == "enabled") probe->SetEnabled(false);
    if (std::string(c.how) == "activated") go->SetActive(false);
    if (std::string(c.how) != "enabled" && std::string(c.how) != "activated")
      go->transform().SetParent(&parent->transform());
    Step(3);
    EXPECT_EQ(CountOf("w:Start"), 0) << c.how;
    c.ready(*go, *parent);
    Step(1);
    EXPECT_EQ(CountOf("w:Start"), 1) << c.how;
    EXPECT_EQ(CountOf("w:Update"), 1) << c.how;
    // The child goes first: in the case where it still hangs under the parent, destroying the
    // parent would take it along and leave go dangling.
    world().DestroyImmediate(go);
    world().DestroyImmediate(parent);
  }
}

// Wakes another object in its Update: switches its probe on or activates it.
class Waker : public engine::Component {
  VORLANE_COMPONENT(Waker)
 public:
  GameObject* target = nullptr;
  bool activate = false;
  bool armed = false;
  // Acts once per arming. It disarms itself first, so later frames leave the target alone until a
  // test arms it again.
  void Update() override {
    if (!armed) return;
    armed = false;
    if (activate)
      target->SetActive(true);
    else
      target->GetComponent<Probe>()->SetEnabled(true);
  }
};

// The walks skip what was not live when they began; one woken during a walk still runs in it
// when it comes later in the list, and one that comes earlier waits for the next walk.
TEST_F(FrameOrderTest, AComponentWokenDuringAWalkRunsWhereTheWalkHasNotPassed) {
  struct Case {
    bool activate;
    bool targetFirst;
    int updatesThatFrame;
  };
  // With the waker created first, the target lies ahead of the running Update walk and is reached
  // in the same frame (1). With the target created first, its place has already been passed (0).
  // How it is woken makes no difference.
  const Case cases[] = {{false, false, 1}, {true, false, 1}, {false, true, 0}, {true, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "activate " << c.activate << ", first " << c.targetFirst);
    Probe::Calls().clear();
    GameObject* target = nullptr;
    // Creation order sets the place in the walk, so the target is made either before or after the
    // waker.
    if (c.targetFirst) target = &MakeWith<Probe>("t")->gameObject();
    auto* waker = MakeWith<Waker>("waker");
    if (!target) target = &MakeWith<Probe>("t")->gameObject();
    waker->target = target;
    waker->activate = c.activate;
    // Lets the target start while it is live. Otherwise its pending Start would hold it back in
    // the frame that wakes it, which is the separate case further down.
    Step();
    if (c.activate)
      target->SetActive(false);
    else
      target->GetComponent<Probe>()->SetEnabled(false);
    // Frames with the target off, so that the walk in which it is woken begins without it.
    Step(2);
    Probe::Calls().clear();
    waker->armed = true;
    Step();
    EXPECT_EQ(CountOf("t:Update"), c.updatesThatFrame);
    // LateUpdate is a walk of its own that begins after the waking, so the target gets it wherever
    // it stands in the list.
    EXPECT_EQ(CountOf("t:LateUpdate"), 1);
    Step();
    // The list was not cleared in between, so this is the sum of both frames: 1 + 1 or 0 + 1.
    EXPECT_EQ(CountOf("t:Update"), c.updatesThatFrame + 1);
    world().DestroyImmediate(&waker->gameObject());
    world().DestroyImmediate(target);
  }

  // One woken before it ever started starts at the next frame and joins every walk of it.
  for (bool activate : {false, true}) {
    SCOPED_TRACE(activate);
    Probe::Calls().clear();
    auto* waker = MakeWith<Waker>("waker");
    GameObject* target = Make("t");
    if (activate) target->SetActive(false);
    auto* probe = target->AddComponent<Probe>();
    if (!activate) probe->SetEnabled(false);
    waker->target = target;
    waker->activate = activate;
    Step(2);
    waker->armed = true;
    Step();
    // The target was created after the waker, yet it doesn't run in this frame: components start
    // ahead of the passes, and that point was over when the waker's Update ran.
    EXPECT_EQ(CountOf("t:Start"), 0);
    Step();
    EXPECT_EQ(CountOf("t:Start"), 1);
    // Counted over the waking frame and the one after it, so a total of 1 also shows that no
    // Update came before Start.
    EXPECT_EQ(CountOf("t:Update"), 1);
    EXPECT_EQ(CountOf("t:LateUpdate"), 1);
    world().DestroyImmediate(&waker->gameObject());
    world().DestroyImmediate(target);
  }
}

// The walks go in creation order whatever order the components became live in, and one that
// went while waiting to join is simply left out.
TEST_F(FrameOrderTest, TheWalksKeepCreationOrderWhateverOrderOnesBecomeLive) {
  std::vector<GameObject*> objects;
  for (const char* name : {"a", "b", "c", "d", "e"}) objects.push_back(&MakeWith<Probe>(name)->gameObject());
  auto probe = [&](int i) { return objects[static_cast<size_t>(i)]->GetComponent<Probe>(); };
  Step();
  // Mixes both ways of going off: "b" and "d" as whole objects, "a", "c" and "e" by their
  // component.
  for (int i = 0; i < 5; ++i) {
    if (i % 2) objects[static_cast<size_t>(i)]->SetActive(false);
    else probe(i)->SetEnabled(false);
  }
  // With a length of 0.02 the FixedUpdate walk runs as well, so all three walks have passed once
  // without these objects before they return.
  Step(1, 0.02f);
  // Back one by one, across frames, against creation order; "e" goes before its walk.
  probe(4)->SetEnabled(true);
  objects[3]->SetActive(true);
  probe(2)->SetEnabled(true);
  Step(1, 0.02f);
  objects[1]->SetActive(true);
  probe(0)->SetEnabled(true);
  world().DestroyImmediate(objects[4]);
  Probe::Calls().clear();
  // One fixed step again, so each of the four remaining probes appears once per pass, twelve
  // entries in all.
  Step(1, 0.02f);
  const std::vector<std::string> expected = {"a:FixedUpdate", "b:FixedUpdate", "c:FixedUpdate",
                                             "d:FixedUpdate", "a:Update",      "b:Update",
                                             "c:Update",      "d:Update",      "a:LateUpdate",
                                             "b:LateUpdate",  "c:LateUpdate",  "d:LateUpdate"};
  EXPECT_EQ(Probe::Calls(), expected);
}

// A walk that does not run for a long time (no fixed steps while time stands still) still
// finds everything that became live meanwhile, however much came and went.
TEST_F(FrameOrderTest, AWalkThatStoodStillFindsWhatBecameLiveMeanwhile) {
  auto* a = MakeWith<Probe>("a");
  auto* b = MakeWith<Probe>("b");
  auto* c = MakeWith<Probe>("c");
  Step(1, 0.02f);
  b->SetEnabled(false);
  MakeWith<Probe>("later");  // the walks look again and leave b out
  Step(1, 0.02f);
  world().time().SetTimeScale(0.0f);
  b->SetEnabled(true);
  // Each round makes "c" and "a" live again, 6000 times in total with no FixedUpdate walk in
  // between. Both end up live, so each must be found once, not once per change.
  for (int i = 0; i < 3000; ++i) {
    c->gameObject().SetActive(false);
    c->gameObject().SetActive(true);
    a->SetEnabled(false);
    a->SetEnabled(true);
  }
  // At scale zero these frames run Update and LateUpdate but no fixed step, so one walk catches up
  // while the other falls further behind.
  Step(2, 0.02f);
  world().time().SetTimeScale(1.0f);
  Probe::Calls().clear();
  Step(1, 0.02f);
  EXPECT_EQ(CountOf("a:FixedUpdate"), 1);
  EXPECT_EQ(CountOf("b:FixedUpdate"), 1);
  EXPECT_EQ(CountOf("c:FixedUpdate"), 1);
  EXPECT_EQ(CountOf("later:FixedUpdate"), 1);
  EXPECT_EQ(Probe::Calls().front(), "a:FixedUpdate");
}

TEST_F(FrameOrderTest, ActivatingAParentAwakensTheWholeSubtreeBeforeAnyEnable) {
  GameObject* root = Make("root");
  root->SetActive(false);
  root->AddComponent<Probe>();
  // The child is never switched off itself. It goes under the inactive root before it gets its
  // Probe, so its Awake has to wait for the root.
  GameObject* child = Make("child");
  child->transform().SetParent(&root->transform());
  child->AddComponent<Probe>();
  Probe::Calls().clear();
  root->SetActive(true);
  // Two passes over the subtree: by the time an OnEnable runs, it can rely on the Awake of each
  // object activated with it.
  std::vector<std::string> expected = {"root:Awake", "child:Awake", "root:OnEnable", "child:OnEnable"};
  EXPECT_EQ(Probe::Calls(), expected);
  root->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
}

TEST_F(FrameOrderTest, DestroyTakesEffectAtTheFrameEndAndRefsReadNull) {
  GameObject* go = Make("p");
  go->AddComponent<Probe>();
  GameObject* child = Make("child");
  child->transform().SetParent(&go->transform());
  engine::Ref<GameObject> ref(go);
  engine::Ref<GameObject> childRef(child);
  engine::Ref<Probe> probe(go->GetComponent<Probe>());
  Step(1);
  // Destroy only marks the object until the frame ends. Refs still hold in the meantime, but Find
  // leaves it out at once. Its child goes with it.
  world().Destroy(go);
  EXPECT_TRUE(ref);  // still there until the frame ends
  EXPECT_EQ(world().Find("p"), nullptr);
  Step(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(probe);
  EXPECT_EQ(CountOf("p:OnDisable"), 1);
  EXPECT_EQ(CountOf("p:OnDestroy"), 1);

  GameObject* now = Make("now");
  engine::Ref<GameObject> nowRef(now);
  // Needs no Step, unlike Destroy above: the Ref is empty as soon as the call returns.
  world().DestroyImmediate(now);
  EXPECT_FALSE(nowRef);
}

TEST_F(FrameOrderTest, FindsByNamePathTagAndTypeIncludingInactive) {
  GameObject* a = Make("A");
  GameObject* b = Make("B");
  b->transform().SetParent(&a->transform());
  b->SetTag("Marker");
  b->AddComponent<Probe>();
  EXPECT_EQ(world().Find("A/B"), b);
  EXPECT_EQ(world().FindWithTag("Marker"), b);
  EXPECT_EQ(a->transform().Find("B"), &b->transform());
  a->SetActive(false);
  // Its own flag was never changed; being under the inactive "A" is enough to hide it from the
  // plain searches.
  EXPECT_EQ(world().Find("B"), nullptr);
  EXPECT_EQ(world().FindIncludingInactive("B"), b);
  EXPECT_TRUE(world().FindObjectsOfType<Probe>().empty());
  EXPECT_EQ(world().FindObjectsOfType<Probe>(true).size(), 1u);
}

class Greeter : public engine::Component {
  VORLANE_COMPONENT(Greeter)
 public:
  // The table is built on the first message and shared by all Greeters, which is why Dispatch is
  // given the instance. "Hit" is entered twice, and the argument's type picks between the two
  // handlers.
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override {
    static const auto table = engine::MessageTable<Greeter>{}
                                  .On("Hit", &Greeter::Hit)
                                  .On("Hit", &Greeter::HitBy)
                                  .On("Say", &Greeter::Say)
                                  .On("Hold", &Greeter::Hold);
    return table.Dispatch(*this, name, arg);
  }
  struct Parcel {
    int weight = 0;
  };
  void Hold(const std::shared_ptr<Parcel>& p) { held = p; }
  std::shared_ptr<Parcel> held;
  void Hit() { ++plain; }
  void HitBy(int n) { total += n; }
  void Say(const std::string& s) { said = s; }
  int plain = 0;
  int total = 0;
  std::string said;
};

TEST_F(FrameOrderTest, MessagesChooseTheHandlerByNameAndArgumentType) {
  auto* g = MakeWith<Greeter>("g");
  g->gameObject().SendMessage("Hit");
  g->gameObject().SendMessage("Hit", 5);
  g->gameObject().SendMessage("Hit", std::string("x"));  // no text overload: the plain one
  g->gameObject().SendMessage("Say", std::string("hello"));
  // Two calls reach the plain handler: the one with no argument and the one with text. Only the 5
  // goes to HitBy.
  EXPECT_EQ(g->plain, 2);
  EXPECT_EQ(g->total, 5);
  EXPECT_EQ(g->said, "hello");
  EXPECT_FALSE(g->gameObject().SendMessage("Nope"));
  EXPECT_TRUE(Logged("SendMessage Nope has no receiver"));

  // A shared value reaches the handler of its own class only.
  auto parcel = std::make_shared<Greeter::Parcel>();
  EXPECT_TRUE(g->gameObject().SendMessage("Hold", engine::SharedArg(parcel)));
  EXPECT_EQ(g->held, parcel);
  // Emptied so that the null check at the end proves that neither refused message wrote to it.
  g->held.reset();
  EXPECT_FALSE(g->gameObject().SendMessage("Hold", engine::SharedArg(std::make_shared<int>(3))));
  // "Hold" has no handler without an argument to fall back on, as "Hit" has, so a wrong type means
  // that nobody receives the message.
  EXPECT_FALSE(g->gameObject().SendMessage("Hold", 3));
  EXPECT_EQ(g->held, nullptr);
}

class Thrower : public engine::Component {
  VORLANE_COMPONENT(Thrower)
 public:
  void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(FrameOrderTest, AThrowingComponentIsLoggedAndTheFrameGoesOn) {
  // Created ahead of the Probe, so the throw comes first in the Update walk and the Probe's turn
  // shows that the walk went on.
  MakeWith<Thrower>("t");
  MakeWith<Probe>("p");
  Step(1);
  EXPECT_TRUE(Logged("Update of Thrower on 't' threw: boom"));
  EXPECT_EQ(CountOf("p:Update"), 1);
}

}  // namespace
