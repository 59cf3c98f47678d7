#include <gtest/gtest.h>

#include "engine/input/ManualInputSource.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/GamepadFocus.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetCollider.h"

using engine::GameObject;
using engine::KeyCode;
using engine::Vec3;

namespace {

// Three buttons in a column and one to the right of the middle one.
class GamepadFocusTest : public engine::testing::TestWorld {
 protected:
  GamepadFocusTest() {
    top = MakeButton("Top", {0, 100, 0});
    middle = MakeButton("Middle", {0, 0, 0});
    bottom = MakeButton("Bottom", {0, -100, 0});
    right = MakeButton("Right", {300, 20, 0});
    ui().SetSelected(middle);
  }

  GameObject* MakeButton(const char* name, Vec3 at) {
    GameObject* go = Make(name, at);
    go->AddComponent<engine::Widget>()->size = {200, 60};
    go->AddComponent<engine::WidgetCollider>();
    go->AddComponent<engine::Button>()->AddListener([this, name] { clicked += name; });
    return go;
  }

  engine::UiSystem& ui() { return world().System<engine::UiSystem>(); }

  GameObject *top = nullptr, *middle = nullptr, *bottom = nullptr, *right = nullptr;
  std::string clicked;
};

}  // namespace

TEST_F(GamepadFocusTest, TheStickMovesTheSelectionOneStepPerPush) {
  struct Push {
    float h, v;
    const char* selected;
  };
  const Push pushes[] = {
      {0.0f, 1.0f, "Top"},                               // up
      {0.0f, 1.0f, "Top"},                               // still held: no second step
      {0.0f, 0.0f, "Top"},                               // back to the centre
      {0.0f, 1.0f, "Top"},                               // nothing above the top
      {0.0f, -0.4f, "Top"},                              // less than half-way
      {0.0f, -0.9f, "Middle"},                           // down
      {0.0f, 0.0f, "Middle"},  {1.0f, 0.0f, "Right"},    // right
      {0.0f, 0.0f, "Right"},   {-1.0f, 0.0f, "Middle"},  // back left: the nearest that way
  };
  int i = 0;
  for (const Push& s : pushes) {
    input().SetAxis("Horizontal", s.h);
    input().SetAxis("Vertical", s.v);
    Step();
    ASSERT_NE(ui().selectedObject(), nullptr);
    EXPECT_EQ(ui().selectedObject()->name(), s.selected) << "step " << i;
    ++i;
  }
}

TEST_F(GamepadFocusTest, ReturnOrTheFaceButtonClicksTheSelection) {
  input().PressKey(KeyCode::JoystickButton0);
  Step();
  EXPECT_EQ(clicked, "Middle");
  ui().SetSelected(bottom);
  input().PressKey(KeyCode::Return);
  Step();
  EXPECT_EQ(clicked, "MiddleBottom");
  // A hidden selection and an interface with input off do nothing.
  bottom->SetActive(false);
  input().PressKey(KeyCode::Return);
  Step();
  ui().SetSelected(top);
  ui().inputEnabled = false;
  input().PressKey(KeyCode::Return);
  Step();
  EXPECT_EQ(clicked, "MiddleBottom");
}
