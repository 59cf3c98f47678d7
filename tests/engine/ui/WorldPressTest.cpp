/*
 * Checks that a press no widget takes goes on to colliders in the world, and only to those on a
 * layer in worldPressLayers. Each target's PointerEvents adds a name to the shared list of
 * presses, which is not cleared within a test, so every expectation on it states the whole history
 * so far.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/ManualInputSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetCollider.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Presses on world colliders: the main camera at the origin looks north at targets 5 m away;
// the screen is 1280 × 720, so its centre looks straight ahead.
class WorldPressTest : public engine::testing::TestWorld {
 protected:
  void SetUp() override {
    world().System<engine::PhysicsWorld>();
    world().System<engine::Screen>().SetSize(1280, 720);
    // The camera stands at height 1 and so do the targets, so one at x = 0 lies on the view's axis
    // and shows at (640, 360).
    auto* cam = MakeWith<engine::Camera>("Main Camera", Vec3(0.0f, 1.0f, 0.0f));
    cam->gameObject().SetTag("MainCamera");
    // One bit for each layer: 1u << 23 lets layer 23 through and no other.
    ui().worldPressLayers = 1u << PRESS_LAYER;
  }
  static constexpr int PRESS_LAYER = 23;

  GameObject* Target(const std::string& name, Vec3 pos, int layer, bool trigger) {
    GameObject* go = Make(name, pos);
    go->SetLayer(layer);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->size = Vec3(1.0f);
    box->isTrigger = trigger;
    auto* ev = go->AddComponent<engine::PointerEvents>();
    // The name is captured by value because the callback outlives the parameter; releases are not
    // recorded, so one tap adds one entry.
    ev->pressed = [this, name](bool down) {
      if (down) presses.push_back(name);
    };
    return go;
  }
  // Down and up each get a step of their own, so the UI sees both states.
  void Tap(Vec2 screen) {
    input().SetMousePosition(screen);
    input().SetMouseButton(0, true);
    Step();
    input().SetMouseButton(0, false);
    Step();
  }
  engine::UiSystem& ui() { return world().System<engine::UiSystem>(); }
  std::vector<std::string> presses;
};

TEST_F(WorldPressTest, ATapPressesTheWorldColliderOnThePressLayersUnderIt) {
  Target("Icon", Vec3(0.0f, 1.0f, 5.0f), PRESS_LAYER, true);
  Target("Wall", Vec3(3.0f, 1.0f, 5.0f), 0, false);
  Step();
  Tap(Vec2(640.0f, 360.0f));
  EXPECT_EQ(presses, std::vector<std::string>{"Icon"});
  // Off to the right lies a collider on another layer: nothing.
  const Vec3 wall = engine::Camera::main(world())->WorldToScreenPoint(Vec3(3.0f, 1.0f, 5.0f));
  // The wall's own centre is projected to the screen, so only its layer keeps this tap from
  // hitting it.
  Tap(Vec2(wall.x, wall.y));
  EXPECT_EQ(presses, std::vector<std::string>{"Icon"});
  // Asking the ray directly shows that the wall is passed over there, and not merely that its
  // event was lost.
  EXPECT_EQ(ui().RaycastWorld(Vec2(wall.x, wall.y)), nullptr);
  ASSERT_NE(ui().RaycastWorld(Vec2(640.0f, 360.0f)), nullptr);
  EXPECT_EQ(ui().RaycastWorld(Vec2(640.0f, 360.0f))->name(), "Icon");
}

TEST_F(WorldPressTest, AWidgetInFrontTakesThePressAndNoLayersMeansNoWorldPress) {
  // Solid this time, where the first test's icon is a trigger: both kinds can be pressed.
  Target("Icon", Vec3(0.0f, 1.0f, 5.0f), PRESS_LAYER, false);
  GameObject* button = Make("Button", Vec3(0.0f));
  button->AddComponent<engine::Widget>()->size = Vec2(100.0f, 100.0f);
  button->AddComponent<engine::WidgetCollider>();
  auto* ev = button->AddComponent<engine::PointerEvents>();
  ev->pressed = [this](bool down) {
    if (down) presses.push_back("Button");
  };
  Step();
  Tap(Vec2(640.0f, 360.0f));
  EXPECT_EQ(presses, std::vector<std::string>{"Button"});
  // With the widget out of the way, the empty mask alone must keep the icon from being pressed;
  // the last tap changes nothing but the mask.
  button->SetActive(false);
  ui().worldPressLayers = 0;
  Tap(Vec2(640.0f, 360.0f));
  EXPECT_EQ(presses, std::vector<std::string>{"Button"});
  ui().worldPressLayers = 1u << PRESS_LAYER;
  Tap(Vec2(640.0f, 360.0f));
  EXPECT_EQ(presses, (std::vector<std::string>{"Button", "Icon"}));
}
