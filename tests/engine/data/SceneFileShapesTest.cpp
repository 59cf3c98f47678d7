/*
 * Checks how scene and template files of odd or broken shape are loaded. The tests write JSON into
 * a fresh assets folder, reset the world onto it, and load through the scene manager or
 * instantiate a template directly. Broken files must make the load fail with a logged reason;
 * valid ones are checked for their object references and lightmaps. SelfSpawner adds a recursion
 * that exists only at run time, which the checks on the files' contents cannot find.
 */
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/data/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"
#include "tests/engine/scene/Probe.h"

namespace enginetest {
// Instantiates its own template when it wakes: a chain no file shows.
class SelfSpawner : public engine::Component {
  VORLANE_COMPONENT(SelfSpawner)

 public:
  void Read(engine::Fields& f) override { f.field("template", spawn); }
  void Awake() override {
    // Counted before the nested Instantiate, so the last Awake, whose own Instantiate is refused,
    // is part of the total.
    ++Count();
    if (const engine::Template* t = spawn.Get()) world().Instantiate(*t);
  }
  // The counter is shared by all instances and outlives the world, so a test has to zero it
  // through the returned reference before it counts.
  static int& Count() {
    static int n = 0;
    return n;
  }
  engine::TemplateRef spawn;
};

}  // namespace enginetest

using enginetest::SelfSpawner;
VORLANE_REGISTER_COMPONENT(SelfSpawner)

namespace engine {
namespace {

// Scenes and templates written by each test into an assets folder of its own.
class SceneFileShapesTest : public testing::TestWorld {
 protected:
  void UseFiles(const std::map<std::string, std::string>& files) {
    const auto dir = dataDir() / "assets";
    // Files of an earlier case must go, or a template left from it could still be found by name.
    std::filesystem::remove_all(dir);
    for (const auto& [name, text] : files) {
      // The names carry a subfolder, such as templates/ or scenes/, which must exist before the
      // stream can create the file.
      std::filesystem::create_directories((dir / name).parent_path());
      // The unnamed stream closes at the end of the statement, so the text is on disk before
      // Reset.
      std::ofstream(dir / name) << text;
    }
    Reset(dir);
  }
};

struct Case {
  const char* what;
  std::map<std::string, std::string> files;  // scenes/Bad.json is the one loaded
  const char* logged;
};

TEST_F(SceneFileShapesTest, BadFilesAreRefusedWithALineNamingThem) {
  std::map<std::string, std::string> chain;
  // Each file names the next one: for i = 0 the text is {"name": "T", "children": [{"template":
  // "T1"}]}. T0 to T20 make 21 levels without any loop, so the depth bound has to refuse them and
  // not the check for templates that contain themselves.
  for (int i = 0; i < 20; ++i)
    chain["templates/T" + std::to_string(i) + ".json"] =
        R"({"name": "T", "children": [{"template": "T)" + std::to_string(i + 1) + R"("}]})";
  chain["templates/T20.json"] = R"({"name": "Leaf"})";
  chain["scenes/Bad.json"] = R"({"objects": [{"template": "T0"}]})";

  // Each case pairs its files with the reason expected in the log. The faults sit in the scene, in
  // a template it uses, or in an override that has to walk through a malformed template, where the
  // walk must end in a message and not in a failed JSON conversion.
  const Case cases[] = {
      {"a template holding itself",
       {{"templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})"},
        {"scenes/Bad.json", R"({"objects": [{"template": "Loop"}]})"}},
       "template 'Loop' contains itself (Loop -> Loop)"},
      {"two templates holding each other",
       {{"templates/A.json", R"({"name": "A", "children": [{"template": "B"}]})"},
        {"templates/B.json", R"({"name": "B", "children": [{"name": "Mid", "children": [{"template": "A"}]}]})"},
        {"scenes/Bad.json", R"({"objects": [{"name": "Root", "children": [{"template": "A"}]}]})"}},
       "template 'A' contains itself (A -> B -> A)"},
      {"templates nested too deep", chain, "templates nest deeper than 16"},
      {"components that are no array",
       {{"scenes/Bad.json", R"({"objects": [{"name": "Broken", "components": {"type": "Probe"}}]})"}},
       "'components' must be an array"},
      {"a name that is no text", {{"scenes/Bad.json", R"({"objects": [{"name": 5}]})"}}, "'name' must be a text"},
      {"a type that is no text",
       {{"scenes/Bad.json", R"({"objects": [{"name": "Broken", "components": [{"type": 5}]}]})"}},
       "a component needs a \"type\""},
      {"a template whose components are no array",
       {{"templates/Odd.json", R"({"name": "Odd", "components": 5})"},
        {"scenes/Bad.json", R"({"objects": [{"template": "Odd", "components": [{"type": "Probe"}]}]})"}},
       "template 'Odd': 'components' must be an array"},
      {"an override across a component type that is no text",
       {{"templates/Odd.json", R"({"name": "Odd", "children": [{"name": "Lid", "components": [{"type": 7}]}]})"},
        {"scenes/Bad.json", R"({"objects": [{"template": "Odd", "overrides": {"Lid": {"Probe": {"label": "x"}}}}]})"}},
       "has no component Probe"},
      {"an override path across a child name that is no text",
       {{"templates/Odd.json", R"({"name": "Odd", "children": [{"name": [1], "children": []}]})"},
        {"scenes/Bad.json", R"({"objects": [{"template": "Odd", "overrides": {"Lid": {"Probe": {}}}}]})"}},
       "has no child 'Lid'"},
      {"an override of fields that is no object",
       {{"templates/Odd.json", R"({"name": "Odd", "children": [{"name": "Lid", "components": [{"type": "Probe"}]}]})"},
        {"scenes/Bad.json", R"({"objects": [{"template": "Odd", "overrides": {"Lid": {"Probe": 3}}}]})"}},
       "Probe must map fields to values"},
      {"an id beyond any whole number",
       {{"scenes/Bad.json", R"({"objects": [{"name": "Broken", "id": 1e300}]})"}}, "'id' must be a whole number"},
      {"a layer beyond int", {{"scenes/Bad.json", R"({"objects": [{"name": "Broken", "layer": 4294967296}]})"}},
       "unknown layer 4294967296"},
      {"lightmaps that are no texture names",
       {{"scenes/Bad.json", R"({"objects": [{"name": "Broken"}], "lightmaps": ["A", 3]})"}},
       "'lightmaps' must be an array of texture names"},
      {"lightmaps that are no array",
       {{"scenes/Bad.json", R"({"objects": [{"name": "Broken"}], "lightmaps": "A"})"}},
       "'lightmaps' must be an array of texture names"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Resets the world for each case, so objects from one case cannot be found in the next.
    UseFiles(c.files);
    EXPECT_FALSE(world().scenes().LoadScene("Bad"));
    EXPECT_TRUE(Logged(c.logged));
    // Two messages are expected: the precise reason above, and this one, which names the scene
    // that was given up.
    EXPECT_TRUE(Logged("scene 'Bad' failed to load"));
    // For the scenes that name an object Broken, this shows that a failed load leaves no
    // half-built object in the world.
    EXPECT_EQ(world().FindIncludingInactive("Broken"), nullptr);
  }
}

TEST_F(SceneFileShapesTest, AnInstancesTemplateRefersToItsOwnRootAndTheSceneToTheInstance) {
  // Id 5 is used twice on purpose: for the root of Pair and for Other in the scene. Ids in a
  // template must resolve within each instance, so ref 5 inside Pair means the instance, never
  // Other. In the scene the instance goes by id 1 and by the name A, which replaces Pair.
  UseFiles({{"templates/Pair.json",
             R"({"id": 5, "name": "Pair", "components": [{"type": "Probe", "other": {"ref": 5}}],
                 "children": [{"name": "Kid", "components": [{"type": "Probe", "other": {"ref": 5}}]}]})"},
            {"scenes/Two.json",
             R"({"objects": [{"id": 1, "template": "Pair", "name": "A"},
                             {"id": 5, "name": "Other", "components": [{"type": "Probe", "other": {"ref": 1}}]}]})"}});
  ASSERT_TRUE(world().scenes().LoadScene("Two"));
  GameObject* a = world().Find("A");
  GameObject* other = world().Find("Other");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(a->GetComponent<enginetest::Probe>()->other.Get(), a);
  // The child's reference leads up to the root of its own instance, so it must resolve against the
  // whole template and not just the child's part.
  EXPECT_EQ(world().Find("A/Kid")->GetComponent<enginetest::Probe>()->other.Get(), a);
  EXPECT_EQ(other->GetComponent<enginetest::Probe>()->other.Get(), a);
}

TEST_F(SceneFileShapesTest, AScenesLightmapsAreItsOwnInTheirOrder) {
  UseFiles({{"scenes/Lit.json", R"({"objects": [], "lightmaps": ["LitNorth", "LitSouth"]})"},
            {"scenes/Plain.json", R"({"objects": []})"}});
  ASSERT_TRUE(world().scenes().LoadScene("Lit"));
  ASSERT_NE(world().activeScene(), nullptr);
  EXPECT_EQ(world().activeScene()->lightmaps(), (std::vector<std::string>{"LitNorth", "LitSouth"}));
  ASSERT_TRUE(world().scenes().LoadScene("Plain"));
  // Plain lists no lightmaps, so the ones from Lit must not carry over.
  EXPECT_TRUE(world().activeScene()->lightmaps().empty());
}

TEST_F(SceneFileShapesTest, InstantiatingFromAwakeStopsAtTheDepthBound) {
  UseFiles({{"templates/Spawner.json",
             R"({"name": "Spawner", "components": [{"type": "SelfSpawner", "template": "Spawner"}]})"}});
  SelfSpawner::Count() = 0;
  // Loading succeeds because the file holds no nested template; the repetition starts only when
  // Awake runs.
  const Template* t = world().resources().LoadTemplate("Spawner");
  ASSERT_NE(t, nullptr);
  EXPECT_NE(world().Instantiate(*t), nullptr);
  // The outer call makes the first instance, and each Awake makes one more inside it. The
  // sixteenth Awake is refused a seventeenth level, yet the outermost Instantiate still returns
  // its object.
  EXPECT_EQ(SelfSpawner::Count(), 16);
  EXPECT_TRUE(Logged("templates/Spawner.json: templates instantiated inside templates nest deeper than 16"));
}

}  // namespace
}  // namespace engine
