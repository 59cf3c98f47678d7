#include "engine/ui/WorldScriptHost.h"

#include <gtest/gtest.h>

#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetCollider.h"

using engine::Vec2;
using engine::Vec3;

// A 1280 x 720 screen without a UI camera: UI space is the screen with its centre at the origin.
class WorldScriptHostTest : public engine::testing::TestWorld {
 protected:
  void SetUp() override { world().System<engine::Screen>().SetSize(1280, 720); }
  engine::ScriptedInputSource script;
};

TEST_F(WorldScriptHostTest, LocatesShownWidgetsAndObjectsOnTheScreen) {
  engine::WorldScriptHost host(world(), script);
  auto* w = MakeWith<engine::Widget>("Menu", Vec3(100.0f, -50.0f, 0.0f));
  w->size = Vec2(200.0f, 40.0f);
  w->pivot = Vec2(0.0f, 0.0f);  // the rectangle runs right and up from the position
  Step();
  ASSERT_TRUE(host.Locate("widget", "Menu"));
  EXPECT_EQ(*host.Locate("widget", "Menu"), Vec2(640.0f + 200.0f, 360.0f - 30.0f));
  w->SetAlpha(0.0f);
  EXPECT_FALSE(host.Locate("widget", "Menu")) << "an invisible widget is not there to press";
  w->SetAlpha(1.0f);
  w->gameObject().SetActive(false);
  EXPECT_FALSE(host.Locate("widget", "Menu"));
  EXPECT_FALSE(host.Locate("widget", "Nothing"));
  EXPECT_FALSE(host.Locate("sign", "Menu")) << "an unknown kind locates nothing";

  // a tab drawn by its children is found by its tap area
  auto* tab = MakeWith<engine::WidgetCollider>("Tab", Vec3(-440.0f, 310.0f, 0.0f));
  tab->size = Vec2(200.0f, 50.0f);
  Step();
  ASSERT_TRUE(host.Locate("widget", "Tab"));
  EXPECT_EQ(*host.Locate("widget", "Tab"), Vec2(640.0f - 440.0f, 360.0f + 310.0f));
  tab->SetEnabled(false);
  EXPECT_FALSE(host.Locate("widget", "Tab"));

  // the main camera at the origin looks north: a point ahead shows at the screen's centre,
  // one behind it nowhere
  auto* cam = MakeWith<engine::Camera>("Main Camera", Vec3(0.0f));
  cam->gameObject().SetTag("MainCamera");
  Make("Ahead", Vec3(0.0f, 0.0f, 10.0f));
  Make("Behind", Vec3(0.0f, 0.0f, -10.0f));
  Step();
  ASSERT_TRUE(host.Locate("object", "Ahead"));
  EXPECT_NEAR(host.Locate("object", "Ahead")->x, 640.0f, 1e-3f);
  EXPECT_NEAR(host.Locate("object", "Ahead")->y, 360.0f, 1e-3f);
  EXPECT_FALSE(host.Locate("object", "Behind"));
}

TEST_F(WorldScriptHostTest, WalksTheWalkerInTheGroundPlaneAndFeedsTheLogToTheScript) {
  ASSERT_TRUE(script.Parse(R"({"events": [], "milestones": ["DOOR OPEN"]})", "host.json"));
  auto host = std::make_unique<engine::WorldScriptHost>(world(), script);
  host->walker = "Hero";
  Make("Door", Vec3(3.0f, 5.0f, 4.0f));
  engine::ScriptHost::Walk walk = host->WalkToward("Door", std::nullopt, 1.0f);
  EXPECT_FALSE(walk.found) << "no walker yet";
  Make("Hero", Vec3(0.0f, 0.0f, 0.0f));
  walk = host->WalkToward("Door", std::nullopt, 1.0f);
  EXPECT_TRUE(walk.found);
  EXPECT_FALSE(walk.arrived);
  EXPECT_FLOAT_EQ(walk.distance, 5.0f);  // height does not count
  EXPECT_NEAR(walk.vector.x, 0.6f, 1e-6f);
  EXPECT_NEAR(walk.vector.y, 0.8f, 1e-6f);
  EXPECT_TRUE(host->WalkToward("", Vec3(0.5f, 0.0f, 0.0f), 1.0f).arrived);

  log().Info("DOOR OPEN");
  EXPECT_EQ(script.milestonesReached(), 1u);
  host.reset();  // lines after the host is gone no longer reach the script
  ASSERT_TRUE(script.Parse(R"({"events": [], "milestones": ["DOOR OPEN"]})", "host.json"));
  log().Info("DOOR OPEN");
  EXPECT_EQ(script.milestonesReached(), 0u);
}

// A test or the app may replace the script while the host lives: the host lets it go.
TEST_F(WorldScriptHostTest, AScriptDestroyedFirstIsForgotten) {
  auto owned = std::make_unique<engine::ScriptedInputSource>();
  ASSERT_TRUE(owned->Parse(R"({"events": []})", "gone.json"));
  engine::WorldScriptHost host(world(), *owned);
  owned.reset();
  log().Info("a line after the script is gone");
  SUCCEED();
}

// The walker and the goal are the first active objects of their names, as World::Find says,
// however the objects change between two steps of a walk.
TEST_F(WorldScriptHostTest, AWalkFollowsWhicheverObjectFindWouldGive) {
  engine::WorldScriptHost host(world(), script);
  host.walker = "Hero";
  engine::GameObject* door = Make("Door", Vec3(0.0f, 0.0f, 10.0f));
  engine::GameObject* first = Make("Hero", Vec3(0.0f, 0.0f, 0.0f));
  engine::GameObject* second = Make("Hero", Vec3(0.0f, 0.0f, 4.0f));
  struct Case {
    const char* what;
    void (*change)(engine::World& w, engine::GameObject& first, engine::GameObject& second,
                   engine::GameObject& door);
    float distance;  // -1: no walk
  };
  const Case cases[] = {
      {"as they stand", [](engine::World&, engine::GameObject&, engine::GameObject&,
                           engine::GameObject&) {}, 10.0f},
      {"the first walker switched off",
       [](engine::World&, engine::GameObject& a, engine::GameObject&, engine::GameObject&) {
         a.SetActive(false);
       },
       6.0f},
      {"both switched off",
       [](engine::World&, engine::GameObject&, engine::GameObject& b, engine::GameObject&) {
         b.SetActive(false);
       },
       -1.0f},
      {"the first back",
       [](engine::World&, engine::GameObject& a, engine::GameObject&, engine::GameObject&) {
         a.SetActive(true);
       },
       10.0f},
      {"the second back too, behind the first",
       [](engine::World&, engine::GameObject&, engine::GameObject& b, engine::GameObject&) {
         b.SetActive(true);
       },
       10.0f},
      {"the first walker moves",
       [](engine::World&, engine::GameObject& a, engine::GameObject&, engine::GameObject&) {
         a.transform().SetPosition(Vec3(0.0f, 0.0f, 7.0f));
       },
       3.0f},
      {"the door goes",
       [](engine::World& w, engine::GameObject&, engine::GameObject&, engine::GameObject& d) {
         w.DestroyImmediate(&d);
       },
       -1.0f},
      {"a new door",
       [](engine::World& w, engine::GameObject&, engine::GameObject&, engine::GameObject&) {
         w.CreateGameObject("Door")->transform().SetPosition(Vec3(0.0f, 0.0f, 9.0f));
       },
       2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change(world(), *first, *second, *door);
    const engine::ScriptHost::Walk walk = host.WalkToward("Door", std::nullopt, 0.1f);
    EXPECT_EQ(walk.found, c.distance >= 0.0f);
    if (c.distance >= 0.0f) EXPECT_FLOAT_EQ(walk.distance, c.distance);
  }
}
