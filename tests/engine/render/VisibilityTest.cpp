#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/render/Camera.h"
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
  thing->localBounds.extents = {0.5f, 0.5f, 0.5f};
  Step();
  EXPECT_FALSE(thing->isVisible());
  thing->localBounds.extents = {3.0f, 0.5f, 0.5f};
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
