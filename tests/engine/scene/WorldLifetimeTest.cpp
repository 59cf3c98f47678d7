/*
 * Checks that the World can destroy objects and components while their OnDestroy handlers change
 * the very lists being walked. Havoc makes those changes and Mortal records each destroy in one
 * static list, so a test counts labels afterwards to see that nothing was skipped or destroyed
 * twice. The destroys come by three routes: ending the World with Reset, DestroyImmediate, and
 * Destroy followed by a Step. The last test destroys in bulk and checks that the survivors are
 * still found in creation order.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/testing/TestWorld.h"

namespace {

using engine::GameObject;
using engine::Ref;

// Notes each OnDestroy as "label".
class Mortal : public engine::Component {
  VORLANE_COMPONENT(Mortal)
 public:
  // The list is static, so it outlives a World: notes made while Reset ends one can still be read
  // afterwards.
  static std::vector<std::string>& Destroyed() {
    static std::vector<std::string> list;
    return list;
  }
  std::string label;
  void OnDestroy() override { Destroyed().push_back(label); }
};

// Its OnDestroy makes new objects, destroys another object and another component now, and
// adds a component to its own object: each of them changes a list the World may be walking.
class Havoc : public engine::Component {
  VORLANE_COMPONENT(Havoc)
 public:
  int spawn = 0;
  Ref<GameObject> victim;
  Ref<Mortal> sibling;
  int addToSelf = 0;
  void OnDestroy() override {
    for (int i = 0; i < spawn; ++i)
      world().CreateGameObject("spawned")->AddComponent<Mortal>()->label = "spawned";
    // Each Ref is tested first, so one that was not set is skipped.
    if (victim) world().DestroyImmediate(victim.Get());
    if (sibling) world().DestroyImmediate(sibling.Get());
    for (int i = 0; i < addToSelf; ++i) gameObject().AddComponent<Mortal>()->label = "added";
  }
};

class WorldLifetimeTest : public engine::testing::TestWorld {
 protected:
  // The list is shared by the whole process, so each test must start by emptying it.
  WorldLifetimeTest() { Mortal::Destroyed().clear(); }
  Mortal* MakeMortal(const std::string& label) {
    auto* m = MakeWith<Mortal>(label);
    m->label = label;
    return m;
  }
  static int CountOf(const std::string& label) {
    auto& d = Mortal::Destroyed();
    return static_cast<int>(std::count(d.begin(), d.end(), label));
  }
};

TEST_F(WorldLifetimeTest, TeardownWalksObjectsThatOnDestroyCreatesAndDestroys) {
  Mortal* before = MakeMortal("before");
  auto* havoc = MakeWith<Havoc>("havoc");
  Mortal* after = MakeMortal("after");
  havoc->spawn = 64;  // enough to move the World's object list
  // One target was made before Havoc's object and the other after it, so the walk is disturbed on
  // both sides of where it stands.
  havoc->victim.Reset(&after->gameObject());
  havoc->sibling.Reset(before);
  Reset(AssetsDir());  // ends the World
  // Objects born during teardown must be destroyed too, before Reset returns.
  EXPECT_EQ(CountOf("spawned"), 64);
  EXPECT_EQ(CountOf("before"), 1);
  EXPECT_EQ(CountOf("after"), 1);
}

TEST_F(WorldLifetimeTest, DestroyWalksComponentsThatOnDestroyRemovesOrAdds) {
  struct Case {
    bool now;
    bool sibling;
    int added;
  };
  // With sibling set, Havoc removes the component that follows it on the same object; with added
  // at 16, the component list grows during the walk instead.
  const Case cases[] = {{true, true, 0}, {false, true, 0}, {true, false, 16}, {false, false, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.now ? "now" : "at the frame's end") << " sibling "
                                    << c.sibling << " added " << c.added);
    Mortal::Destroyed().clear();
    GameObject* go = Make("busy");
    auto* havoc = go->AddComponent<Havoc>();
    auto* first = go->AddComponent<Mortal>();
    first->label = "first";
    go->AddComponent<Mortal>()->label = "second";
    if (c.sibling) havoc->sibling.Reset(first);
    havoc->addToSelf = c.added;
    havoc->spawn = 8;
    // Taken before the destroy, because go may not be used afterwards while a Ref can still be
    // asked.
    Ref<GameObject> ref(go);
    if (c.now) {
      world().DestroyImmediate(go);
    } else {
      world().Destroy(go);
      Step();
    }
    EXPECT_FALSE(ref);
    EXPECT_EQ(CountOf("first"), 1);
    EXPECT_EQ(CountOf("second"), 1);
    EXPECT_EQ(CountOf("added"), 0);  // added to an object already going: they never woke
    auto left = world().FindObjectsOfType<Mortal>(true);
    // These are the 8 that Havoc spawned. The loop below destroys them, or the next case would
    // count 16.
    ASSERT_EQ(left.size(), 8u);
    for (Mortal* m : left) {
      EXPECT_EQ(m->label, "spawned");
      world().DestroyImmediate(&m->gameObject());
    }
  }
}

TEST_F(WorldLifetimeTest, ManyDestroysKeepTheFrameAndFindingInCreationOrder) {
  std::vector<Mortal*> all;
  for (int i = 0; i < 300; ++i) all.push_back(MakeMortal(std::to_string(i)));
  Step();
  // Every third now, every other third at the frame's end; the rest stay.
  for (int i = 0; i < 300; i += 3) world().DestroyImmediate(&all[i]->gameObject());
  // Indexes 0, 3 to 297 went at once and 1, 4 to 298 go in the next Step, 100 each; 2, 5 to 299
  // stay.
  for (int i = 1; i < 300; i += 3) world().Destroy(&all[i]->gameObject());
  Step();
  Mortal* late = MakeMortal("late");
  std::vector<std::string> found;
  for (Mortal* m : world().FindObjectsOfType<Mortal>()) found.push_back(m->label);
  std::vector<std::string> expected;
  for (int i = 2; i < 300; i += 3) expected.push_back(std::to_string(i));
  expected.push_back("late");
  EXPECT_EQ(found, expected);
  EXPECT_EQ(static_cast<int>(Mortal::Destroyed().size()), 200);
  // Slots stay right after the compaction: these destroys find their own entries.
  world().DestroyImmediate(&late->gameObject());
  // 299 is 2 modulo 3, so it is a survivor and its pointer still holds.
  world().DestroyImmediate(&all[299]->gameObject());
  Step();
  // Expected has 100 survivors and "late"; two are gone now, which leaves 99.
  EXPECT_EQ(world().FindObjectsOfType<Mortal>().size(), expected.size() - 2);
  EXPECT_EQ(world().Find("late"), nullptr);
  EXPECT_NE(world().Find("2"), nullptr);
}

}  // namespace
