#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/testing/TestWorld.h"

using engine::Camera;
using engine::Renderer;

// Records visibility notices; it stays disabled to show that they still arrive.
class VisibilityProbe : public engine::Component {
  VORLANE_COMPONENT(VisibilityProbe)
 public:
  std::vector<std::string> notes;
  void OnBecameVisible() override { notes.push_back("visible"); }
  void OnBecameInvisible() override { notes.push_back("invisible"); }
};

class VisibilityTest : public engine::testing::TestWorld {
 protected:
  void SetUp() override {
    auto* cam = MakeWith<Camera>("Main Camera");
    cam->gameObject().SetTag("MainCamera");
    cam->farClipPlane = 100.0f;
    thing = MakeWith<Renderer>("Crate", {0, 0, 10});
    probe = thing->gameObject().AddComponent<VisibilityProbe>();
    probe->SetEnabled(false);
  }
  Renderer* thing = nullptr;
  VisibilityProbe* probe = nullptr;
};

TEST_F(VisibilityTest, NoticesOnEnteringAndLeavingTheView) {
  Step();
  EXPECT_TRUE(thing->isVisible());
  thing->transform().SetPosition({0, 0, -10});  // behind the camera
  Step();
  EXPECT_FALSE(thing->isVisible());
  thing->transform().SetPosition({0, 0, 10});
  Step(3);
  EXPECT_EQ(probe->notes, (std::vector<std::string>{"visible", "invisible", "visible"}));
}

TEST_F(VisibilityTest, BoundsThatReachIntoTheViewCount) {
  // The centre is left of the view at distance 10 (half-width about 10.3 at aspect 16:9)
  // but the box reaches in.
  thing->transform().SetPosition({-12, 0, 10});
  thing->SetLocalBounds({thing->localBounds().center, {0.5f, 0.5f, 0.5f}});
  Step();
  EXPECT_FALSE(thing->isVisible());
  thing->SetLocalBounds({thing->localBounds().center, {3.0f, 0.5f, 0.5f}});
  Step();
  EXPECT_TRUE(thing->isVisible());
  // Past the far plane.
  thing->transform().SetPosition({0, 0, 150});
  Step();
  EXPECT_FALSE(thing->isVisible());
}

TEST_F(VisibilityTest, HiddenRenderersAndLayersOutsideTheMaskAreNotSeen) {
  Step();
  thing->SetEnabled(false);
  Step();
  EXPECT_FALSE(thing->isVisible());
  thing->SetEnabled(true);
  Camera::main(world())->cullingMask = ~(1 << 5);
  thing->gameObject().SetLayer(5);
  Step();
  EXPECT_FALSE(thing->isVisible());
  EXPECT_EQ(probe->notes, (std::vector<std::string>{"visible", "invisible"}));
}

TEST_F(VisibilityTest, ATestCanForceVisibility) {
  thing->transform().SetPosition({0, 0, -10});
  thing->ForceVisible(true);
  Step();
  EXPECT_TRUE(thing->isVisible());
  thing->ForceVisible(std::nullopt);
  Step();
  EXPECT_FALSE(thing->isVisible());
  EXPECT_EQ(probe->notes, (std::vector<std::string>{"visible", "invisible"}));
}

// The view volume's planes are taken to world space once per pass: a turned, moved camera
// (perspective or orthographic) must see exactly what lies in front of it.
TEST_F(VisibilityTest, ATurnedCameraSeesWhatIsInFrontOfIt) {
  Camera* cam = Camera::main(world());
  ASSERT_NE(cam, nullptr);
  cam->transform().SetPosition({5, 0, 0});
  cam->transform().SetRotation(engine::Euler({0, 90, 0}));  // looking along +x
  struct Case {
    bool orthographic;
    engine::Vec3 at;
    engine::Vec3 extents;
    bool seen;
  };
  const Case cases[] = {
      {false, {15, 0, 0}, {0.5f, 0.5f, 0.5f}, true},     // ahead
      {false, {-5, 0, 0}, {0.5f, 0.5f, 0.5f}, false},    // behind
      {false, {5.1f, 0, 0}, {0.05f, 0.05f, 0.05f}, false},  // inside the near plane
      {false, {200, 0, 0}, {0.5f, 0.5f, 0.5f}, false},   // past the far plane
      {false, {15, 0, 12}, {0.5f, 0.5f, 0.5f}, false},   // off to the side
      {false, {15, 0, 12}, {0.5f, 0.5f, 3.0f}, true},    // reaching in from the side
      {false, {15, 9, 0}, {0.5f, 0.5f, 0.5f}, false},    // above
      {false, {5, 0, 0}, {50, 50, 50}, true},            // around the camera
      {true, {15, 0, 0}, {0.5f, 0.5f, 0.5f}, true},
      {true, {15, 6, 0}, {0.5f, 0.5f, 0.5f}, false},     // above the orthographic size
      {true, {15, 5.3f, 0}, {0.5f, 0.5f, 0.5f}, true},   // reaching in from above
      {true, {-5, 0, 0}, {0.5f, 0.5f, 0.5f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.orthographic ? "orthographic " : "perspective ")
                                    << c.at.x << "," << c.at.y << "," << c.at.z);
    cam->orthographic = c.orthographic;
    thing->transform().SetPosition(c.at);
    thing->SetLocalBounds({thing->localBounds().center, c.extents});
    Step();
    EXPECT_EQ(thing->isVisible(), c.seen);
    EXPECT_EQ(cam->SeesBounds(thing->bounds()), c.seen);
  }
}

// The pass keeps a renderer's last answer while neither its box nor any view changed: each
// thing the answer depends on, changed alone with the rest still, must be seen.
TEST_F(VisibilityTest, AnyOneChangeWithTheRestStillIsSeen) {
  struct Case {
    const char* what;
    void (*change)(Camera& cam, Renderer& thing);
  };
  const Case cases[] = {
      {"the camera turns away",
       [](Camera& cam, Renderer&) { cam.transform().SetRotation(engine::Euler({0, 180, 0})); }},
      {"the camera's far plane comes in", [](Camera& cam, Renderer&) { cam.farClipPlane = 5.0f; }},
      {"the camera's mask drops the layer",
       [](Camera& cam, Renderer&) { cam.cullingMask = ~1; }},
      {"the camera is switched off", [](Camera& cam, Renderer&) { cam.SetEnabled(false); }},
      {"the thing moves to a layer the camera leaves out",
       [](Camera&, Renderer& thing) { thing.gameObject().SetLayer(6); }},
      {"the thing's parent moves", [](Camera&, Renderer& thing) {
         thing.transform().parent()->SetPosition({0, 0, -20});
       }},
  };
  Camera* cam = Camera::main(world());
  ASSERT_NE(cam, nullptr);
  const int mask = ~(1 << 6);
  cam->cullingMask = mask;
  engine::Transform& parent = Make("Stack")->transform();
  thing->transform().SetParent(&parent);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Step(2);
    ASSERT_TRUE(thing->isVisible());
    c.change(*cam, *thing);
    Step();
    EXPECT_FALSE(thing->isVisible());
    // Back as it was: seen again.
    cam->transform().SetRotation(engine::kIdentity);
    cam->farClipPlane = 100.0f;
    cam->cullingMask = mask;
    cam->SetEnabled(true);
    thing->gameObject().SetLayer(0);
    parent.SetPosition({0, 0, 0});
    Step();
    EXPECT_TRUE(thing->isVisible());
  }
}

// A destroyed renderer leaves the pass at once, wherever it sat in the list; the others keep
// answering and renderers made after it take their places.
TEST_F(VisibilityTest, DestroyedRenderersLeaveThePass) {
  auto* gone = MakeWith<Renderer>("Barrel", {1, 0, 10});
  auto* after = MakeWith<Renderer>("Lamp", {-1, 0, 10});
  Step();
  ASSERT_TRUE(gone->isVisible());
  world().Destroy(&gone->gameObject());
  Step();
  auto* late = MakeWith<Renderer>("Sign", {0, 0, -10});
  Step();
  after->transform().SetPosition({0, 0, -10});
  late->transform().SetPosition({0, 1, 10});
  Step();
  EXPECT_FALSE(after->isVisible());
  EXPECT_TRUE(late->isVisible());
  EXPECT_EQ(world().System<engine::RenderSystem>().renderers(),
            (std::vector<Renderer*>{thing, after, late}));
}

// Shows another object when its own renderer comes into view.
class ShowOnSight : public engine::Component {
  VORLANE_COMPONENT(ShowOnSight)
 public:
  engine::GameObject* other = nullptr;
  void OnBecameVisible() override { other->SetActive(true); }
};

// The pass skips renderers that are off; each way back must be seen in the next pass, and one
// a notice wakes during a pass is seen in that same pass.
TEST_F(VisibilityTest, RenderersThatComeBackAreSeenAgain) {
  struct Case {
    const char* what;
    void (*off)(Renderer& r);
    void (*on)(Renderer& r);
  };
  const Case cases[] = {
      {"its object", [](Renderer& r) { r.gameObject().SetActive(false); },
       [](Renderer& r) { r.gameObject().SetActive(true); }},
      {"the renderer", [](Renderer& r) { r.SetEnabled(false); },
       [](Renderer& r) { r.SetEnabled(true); }},
      {"its parent", [](Renderer& r) { r.transform().parent()->gameObject().SetActive(false); },
       [](Renderer& r) { r.transform().parent()->gameObject().SetActive(true); }},
      {"a pin", [](Renderer& r) { r.gameObject().SetActive(false); },
       [](Renderer& r) { r.ForceVisible(true); }},
  };
  engine::Transform& parent = Make("Stack")->transform();
  thing->transform().SetParent(&parent);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    thing->ForceVisible(std::nullopt);
    Step();
    ASSERT_TRUE(thing->isVisible());
    c.off(*thing);
    Step();
    Make("stir");  // the pass works its list out again without the one switched off
    Step();
    EXPECT_FALSE(thing->isVisible());
    c.on(*thing);
    Step();
    EXPECT_TRUE(thing->isVisible());
    thing->gameObject().SetActive(true);
  }

  auto* first = MakeWith<Renderer>("Sign", {0, 0, -10});  // behind the camera
  auto* woken = MakeWith<Renderer>("Woken crate", {2, 0, 10});
  woken->gameObject().SetActive(false);
  first->gameObject().AddComponent<ShowOnSight>()->other = &woken->gameObject();
  Step(2);
  EXPECT_FALSE(woken->isVisible());
  first->transform().SetPosition({0, 0, 10});
  Step();
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(woken->isVisible());  // later in the list: the same pass saw it
}

// While one view moves in small steps, a renderer keeps its answer until the view could have
// moved far enough to change it: every frame each answer must still be what a fresh test of
// its box against the view says, in every direction of travel, boxes crossing every plane.
TEST_F(VisibilityTest, AMovingViewSeesWhatAFreshTestSees) {
  Camera* cam = Camera::main(world());
  ASSERT_NE(cam, nullptr);
  cam->farClipPlane = 30.0f;
  std::vector<Renderer*> field{thing};
  for (int x = -24; x <= 24; x += 3)
    for (int z = -24; z <= 36; z += 3) {
      auto* r = MakeWith<Renderer>("Post", {static_cast<float>(x), (x + z) % 5 * 0.7f,
                                            static_cast<float>(z)});
      r->SetLocalBounds({r->localBounds().center, {0.2f + (z + 24) % 4 * 0.3f, 0.5f, 0.2f}});
      field.push_back(r);
    }
  struct Case {
    const char* what;
    bool orthographic;
    engine::Vec3 step;       // per frame
    engine::Vec3 turnStep;   // degrees per frame
  };
  const Case cases[] = {
      {"turning slowly", false, {0, 0, 0}, {0, 0.7f, 0}},
      {"sliding sideways", false, {0.05f, 0, 0}, {0, 0, 0}},
      {"walking in and turning", false, {0, 0, 0.08f}, {0.1f, -0.9f, 0}},
      {"a quick turn", false, {0, 0, 0}, {0, 7.0f, 1.0f}},
      {"orthographic, sliding and tilting", true, {0.04f, 0.02f, 0}, {0.3f, 0, 0.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cam->orthographic = c.orthographic;
    engine::Vec3 at{0, 0, 0}, turn{0, 0, 0};
    int changes = 0;
    for (int frame = 0; frame < 150; ++frame) {
      at += c.step;
      turn += c.turnStep;
      cam->transform().SetPosition(at);
      cam->transform().SetRotation(engine::Euler(turn));
      std::vector<bool> before;
      for (Renderer* r : field) before.push_back(r->isVisible());
      Step();
      for (size_t i = 0; i < field.size(); ++i) {
        ASSERT_EQ(field[i]->isVisible(), cam->SeesBounds(field[i]->bounds()))
            << "frame " << frame << " renderer " << i;
        changes += field[i]->isVisible() != before[i];
      }
    }
    EXPECT_GT(changes, 20);  // the travel takes boxes in and out of the view
  }
}
