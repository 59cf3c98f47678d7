/*
 * Checks how scene files become objects, how one scene replaces another, and how a file can be
 * read ahead of its load. The tests load small fixture scenes by name through the scene manager,
 * then look the objects up in the world and search the log for the expected message. Called
 * outside a frame, LoadScene has switched by the time it returns; async loads, and loads made from
 * an Update, switch at the frame's end, so those tests must call Step before they look. Tests that
 * rewrite scene files work on a copy of the fixtures.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/data/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "tests/engine/scene/Probe.h"

namespace {

using engine::GameObject;
using enginetest::Probe;

// Lies in the source tree, so tests may only read from it; ScenePrefetchTest makes a copy for
// writing.
std::filesystem::path Fixtures() {
  return engine::testing::TestWorld::SourceDir() / "tests/engine/fixtures/assets";
}

class SceneLoadTest : public engine::testing::TestWorld {
 protected:
  // The world has to be reset onto the fixture assets before a scene can be loaded by name. The
  // list is cleared last, so a test sees only its own calls.
  SceneLoadTest() {
    Reset(Fixtures());
    Probe::Calls().clear();
  }
  engine::SceneManager& scenes() { return world().scenes(); }
};

TEST_F(SceneLoadTest, BuildsObjectsResolvesReferencesAndAppliesTemplateOverrides) {
  ASSERT_TRUE(scenes().LoadScene("One"));
  GameObject* keeper = world().Find("Keeper");
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(keeper->tag(), "Manager");
  EXPECT_EQ(keeper->transform().position(), engine::Vec3(1, 2, 3));
  GameObject* child = world().FindIncludingInactive("Keeper/Child");
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(child->activeSelf());
  GameObject* crate = world().Find("Crate (1)");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->tag(), "Box");
  EXPECT_EQ(crate->GetComponent<Probe>()->label, "crate");
  EXPECT_NE(crate->transform().Find("Lid"), nullptr);
  // The reference is resolved although the child is inactive, so it doesn't depend on the child's
  // Awake having run.
  EXPECT_EQ(child->GetComponent<Probe>()->other.Get(), crate);
  // Every Awake of the file ran before the first OnEnable.
  auto& calls = Probe::Calls();
  // Checked with ASSERT because the lines below index into the list. The inactive child adds no
  // entry, so the two Awakes fill places 0 and 1, and the first OnEnable is at 2.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[0], "keeper:Awake");
  EXPECT_EQ(calls[1], "crate:Awake");
  EXPECT_EQ(calls[2], "keeper:OnEnable");
  EXPECT_TRUE(Logged("scene loaded: One"));
}

TEST_F(SceneLoadTest, SingleModeKeepsPersistentObjectsAndDestroysTheRest) {
  ASSERT_TRUE(scenes().LoadScene("One"));
  GameObject* keeper = world().Find("Keeper");
  world().DontDestroyOnLoad(keeper);
  // Held through a Ref because the load destroys the crate: the Ref then reads as empty, where a
  // plain pointer would dangle. The keeper survives, so its plain pointer stays good for
  // comparing.
  engine::Ref<GameObject> crate(world().Find("Crate (1)"));
  ASSERT_TRUE(scenes().LoadScene("Two"));
  EXPECT_EQ(world().Find("Keeper"), keeper);
  EXPECT_FALSE(crate);
  EXPECT_NE(world().Find("Second"), nullptr);
  EXPECT_EQ(scenes().GetActiveScene()->name(), "Two");
}

TEST_F(SceneLoadTest, AsyncLoadActivatesAtTheFrameEnd) {
  ASSERT_TRUE(scenes().LoadScene("One"));
  std::string loadedName;
  scenes().AddSceneLoaded([&](engine::Scene& s) { loadedName = s.name(); });
  auto op = scenes().LoadSceneAsync("Two");
  EXPECT_FALSE(op->isDone());
  EXPECT_NE(world().Find("Keeper"), nullptr);
  // Holds back the switch: the frame below ends without activating the scene, and the operation
  // stays unfinished until this is set again.
  op->allowSceneActivation = false;
  Step(1);
  EXPECT_FALSE(op->isDone());
  op->allowSceneActivation = true;
  Step(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_EQ(world().Find("Keeper"), nullptr);
  EXPECT_EQ(loadedName, "Two");
}

TEST_F(SceneLoadTest, BrokenFilesFailCleanlyAndKeepTheCurrentScene) {
  ASSERT_TRUE(scenes().LoadScene("Two"));
  struct Case {
    const char* scene;
    const char* logged;
  };
  const Case cases[] = {
      {"BadType", "unknown component type 'NoSuchThing'"},
      {"BadField", "lable: unknown field"},
      {"BadRef", "no object with id 99"},
      {"Damaged", "not valid JSON"},
      {"Missing", "can't read the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    EXPECT_FALSE(scenes().LoadScene(c.scene));
    EXPECT_TRUE(Logged(c.logged));
    // A file that fails partway must leave none of its objects behind, not even inactive ones, and
    // the scene loaded before stays whole.
    EXPECT_EQ(world().FindIncludingInactive("Broken"), nullptr);
    EXPECT_NE(world().Find("Second"), nullptr);
  }
  auto op = scenes().LoadSceneAsync("Missing");
  // A file that can't be read fails within the call itself, so no Step is needed before the
  // operation is done.
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
}

TEST_F(SceneLoadTest, ObjectsOfALoadedFileBelongToItAlsoWhenMadeRoots) {
  ASSERT_TRUE(scenes().LoadScene("Two"));
  ASSERT_TRUE(scenes().LoadScene("One"));  // built while Two was the active scene
  engine::Scene* one = scenes().GetActiveScene();
  GameObject* child = world().FindIncludingInactive("Keeper/Child");
  GameObject* lid = world().Find("Crate (1)/Lid");
  ASSERT_TRUE(child && lid);
  for (GameObject* go : {child, lid}) {
    SCOPED_TRACE(go->name());
    EXPECT_EQ(go->scene(), one);
    // Moving to the root must not hand the object to another scene: it keeps the one whose file it
    // came from.
    go->transform().SetParent(nullptr);
    EXPECT_EQ(go->scene(), one);
  }
  // Under a persistent parent a child is persistent; back at the root it stays so.
  GameObject* keeper = world().Find("Keeper");
  world().DontDestroyOnLoad(keeper);
  child->transform().SetParent(&keeper->transform());
  child->transform().SetParent(nullptr);
  EXPECT_TRUE(child->IsPersistent());
  // Shows both outcomes: the child became persistent through the keeper and survives as a root,
  // while the lid, also a root by now, still belongs to "One" and goes with it.
  ASSERT_TRUE(scenes().LoadScene("Two"));
  EXPECT_EQ(world().FindIncludingInactive("Child"), child);
  EXPECT_EQ(world().Find("Lid"), nullptr);
}

// The fixtures copied where a test may rewrite them.
class ScenePrefetchTest : public SceneLoadTest {
 protected:
  // The base constructor has already reset the world onto the original fixtures, so a second reset
  // is needed to point it at the copy.
  ScenePrefetchTest() {
    std::filesystem::copy(Fixtures(), assets_, std::filesystem::copy_options::recursive);
    Reset(assets_);
    Probe::Calls().clear();
  }
  void Write(const std::string& scene, const std::string& text) {
    std::ofstream out(assets_ / "scenes" / (scene + ".json"), std::ios::trunc);
    out << text;
    // Flushing here brings a failed write to light now, not as a puzzling load result later.
    // ASSERT_TRUE leaves only this function, which is why it has to return void.
    ASSERT_TRUE(out.flush()) << scene;
  }
  // Labels of equal length give files of equal size. "first" and "later" both have five letters,
  // so only the file time can tell the two versions apart.
  std::string SceneWith(const std::string& label) {
    return R"({ "objects": [ { "name": "Second", "components": [ { "type": "Probe", "label": ")" +
           label + R"(" } ] } ] })";
  }
  // Set after the base constructor and before this class's constructor body, which copies into it.
  std::filesystem::path assets_ = dataDir() / "assets";
};

TEST_F(ScenePrefetchTest, ALoadTakesThePrefetchedFileUnlessItChangedSince) {
  struct Case {
    const char* what;
    bool sameStamp;  // rewritten with the same size and time as when it was prefetched
    const char* loaded;
  };
  const Case cases[] = {
      {"unchanged since", true, "first"},
      {"rewritten since", false, "later"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = assets_ / "scenes" / "Two.json";
    Write("Two", SceneWith("first"));
    // Dated ten seconds back, so that a rewrite gets a clearly different time even when it follows
    // at once.
    const auto time = std::filesystem::last_write_time(file) - std::chrono::seconds(10);
    std::filesystem::last_write_time(file, time);
    scenes().PrefetchScene("Two");
    EXPECT_TRUE(scenes().IsPrefetching("Two"));
    // Rewritten once the worker has read it.
    for (int i = 0; i < 5000 && !scenes().PrefetchDone(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The wait above gives up after 5000 tries of at least 1 ms each. Rewriting before the read is
    // over could let the worker pick up the new text.
    ASSERT_TRUE(scenes().PrefetchDone());
    Write("Two", SceneWith("later"));
    // With size and time put back, the change can't be noticed. Loading "first" while the disk
    // says "later" then proves that the prefetched text was used.
    if (c.sameStamp) std::filesystem::last_write_time(file, time);
    scenes().PrefetchScene("Two");  // asked again: the read is kept unless the file changed
    auto op = scenes().LoadSceneAsync("Two");
    // The load takes the prefetched file over, so nothing is left waiting under that name.
    EXPECT_FALSE(scenes().IsPrefetching("Two"));
    Step();
    ASSERT_TRUE(op->isDone());
    ASSERT_FALSE(op->failed());
    GameObject* second = world().Find("Second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetComponent<Probe>()->label, c.loaded);
  }
}

TEST_F(ScenePrefetchTest, APrefetchedFileIsReportedWhenItLoadsAndOnlyForItsOwnName) {
  ASSERT_TRUE(scenes().LoadScene("One"));
  scenes().PrefetchScene("Damaged");
  Step(3);
  // The bad file stays unreported through whole frames, because it may never be loaded; the error
  // belongs to the load that asks for it.
  EXPECT_FALSE(Logged("not valid JSON"));
  EXPECT_TRUE(scenes().IsPrefetching("Damaged"));
  auto op = scenes().LoadSceneAsync("Damaged");
  EXPECT_TRUE(op->failed());
  EXPECT_TRUE(Logged("scenes/Damaged.json: not valid JSON"));
  EXPECT_TRUE(Logged("scene 'Damaged' could not be loaded"));
  EXPECT_NE(world().Find("Keeper"), nullptr);

  // Another scene's load reads its own file; a later prefetch replaces an earlier one.
  scenes().PrefetchScene("One");
  scenes().PrefetchScene("Two");
  EXPECT_FALSE(scenes().IsPrefetching("One"));
  ASSERT_TRUE(scenes().LoadScene("One"));
  EXPECT_NE(world().Find("Keeper"), nullptr);
  // Loading "One" neither uses nor drops the file held for "Two".
  EXPECT_TRUE(scenes().IsPrefetching("Two"));
  // A name that leaves the assets folder, or a missing file, is left to the load to report.
  struct Case {
    const char* name;
    const char* logged;
  };
  for (const Case& c : {Case{"../One", "refused asset path"}, Case{"Missing", "can't read the file"}}) {
    SCOPED_TRACE(c.name);
    scenes().PrefetchScene(c.name);
    EXPECT_FALSE(scenes().IsPrefetching(c.name));
    // Checked before the load, so the message found afterwards must come from the load and not
    // from the prefetch.
    EXPECT_FALSE(Logged(c.logged));
    EXPECT_TRUE(scenes().LoadSceneAsync(c.name)->failed());
    EXPECT_TRUE(Logged(c.logged));
  }
}

// Loads a scene from inside the frame, then looks at what it held a moment ago.
class SceneSwitcher : public engine::Component {
  VORLANE_COMPONENT(SceneSwitcher)
 public:
  std::string scene;
  bool loaded = false;
  bool neighbourAliveAfter = false;
  engine::Ref<GameObject> neighbour;
  // The name is cleared after the attempt, so each one set by a test is tried once. The neighbour
  // is looked at right after the call, while the same Update is still running.
  void Update() override {
    if (scene.empty()) return;
    loaded = world().scenes().LoadScene(scene);
    scene.clear();
    neighbourAliveAfter = static_cast<bool>(neighbour);
  }
};

TEST_F(SceneLoadTest, LoadInsideAFrameSwitchesAtTheFrameEnd) {
  ASSERT_TRUE(scenes().LoadScene("One"));
  std::string loadedName;
  scenes().AddSceneLoaded([&](engine::Scene& s) { loadedName = s.name(); });
  auto* switcher = MakeWith<SceneSwitcher>("Switcher");
  // Without this the switcher would go with the old scene, and the test couldn't read its results
  // after the switch.
  world().DontDestroyOnLoad(&switcher->gameObject());
  switcher->neighbour.Reset(world().Find("Keeper"));
  switcher->scene = "BadType";
  Step();
  EXPECT_FALSE(switcher->loaded);  // a broken file is still refused at once
  EXPECT_NE(world().Find("Keeper"), nullptr);
  switcher->scene = "Two";
  Step();
  EXPECT_TRUE(switcher->loaded);
  // LoadScene had already returned true, yet the old scene's object was still there: only the
  // switch waits for the frame's end, so the rest of an Update can go on using what it holds.
  EXPECT_TRUE(switcher->neighbourAliveAfter);
  EXPECT_EQ(loadedName, "Two");
  EXPECT_EQ(scenes().GetActiveScene()->name(), "Two");
  EXPECT_EQ(world().Find("Keeper"), nullptr);
  EXPECT_NE(world().Find("Second"), nullptr);
  EXPECT_EQ(scenes().sceneCount(), 1);
}

TEST_F(SceneLoadTest, InstantiatesATemplateAtAPose) {
  const engine::Template* t = world().resources().LoadTemplate("Crate");
  ASSERT_NE(t, nullptr);
  GameObject* a = world().Instantiate(*t, engine::Vec3(1, 0, 0), engine::kIdentity);
  GameObject* b = world().Instantiate(*t, engine::Vec3(2, 0, 0), engine::kIdentity);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  // A world position: the instance stands at (2, 0, 0) unturned and its lid one unit above, giving
  // (2, 1, 0). The pose given to Instantiate thus carries the children along.
  EXPECT_EQ(b->transform().Find("Lid")->position(), engine::Vec3(2, 1, 0));
  EXPECT_EQ(world().resources().LoadTemplate("Nope"), nullptr);
  EXPECT_TRUE(Logged("templates/Nope.json"));
}

}  // namespace
