/*
 * Builds small UI trees in a test world, sets layout or control properties, then checks the
 * positions and values that come out. Grid, Table and ScrollView are driven by a direct call such
 * as Reposition or CenterOn, so those tests need no frame. The slider test instead feeds a mouse
 * through the manual input source and calls Step, because the pointer is read during a frame. UI y
 * grows upwards, so later rows have negative y.
 */
#include <gtest/gtest.h>

#include "engine/input/ManualInputSource.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Table.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetCollider.h"

using engine::GameObject;
using engine::Vec3;

class LayoutTest : public engine::testing::TestWorld {
 protected:
  GameObject* Child(GameObject* parent, const std::string& name) {
    GameObject* go = Make(name);
    go->transform().SetParent(&parent->transform(), false);
    return go;
  }
};

// Hidden sits between A and B, so a layout that counted it would push B to the second line. The
// visible order is A, B, C with indices 0, 1, 2. At two per line, C is index 2 and lands in column
// 0 of row 1, which is (0, -40).
TEST_F(LayoutTest, GridRepositionSkipsInactiveAndWraps) {
  auto* grid = MakeWith<engine::Grid>("Slots");
  grid->cellWidth = 50;
  grid->cellHeight = 40;
  grid->maxPerLine = 2;
  GameObject* a = Child(&grid->gameObject(), "A");
  GameObject* hidden = Child(&grid->gameObject(), "Hidden");
  GameObject* b = Child(&grid->gameObject(), "B");
  GameObject* c = Child(&grid->gameObject(), "C");
  hidden->SetActive(false);
  grid->Reposition();
  EXPECT_EQ(a->transform().localPosition(), Vec3(0, 0, 0));
  EXPECT_EQ(b->transform().localPosition(), Vec3(50, 0, 0));
  EXPECT_EQ(c->transform().localPosition(), Vec3(0, -40, 0));

  // Vertical fills downwards first, so maxPerLine now limits a column: B goes one cell down and C
  // starts the second column at x = 50.
  grid->arrangement = engine::GridArrangement::Vertical;
  grid->Reposition();
  EXPECT_EQ(b->transform().localPosition(), Vec3(0, -40, 0));
  EXPECT_EQ(c->transform().localPosition(), Vec3(50, 0, 0));
}

// With two columns, cells 0 and 2 share the first column and cells 0 and 1 share the first row.
// The column is max(100, 60) = 100 wide and the row max(20, 30) = 30 high, which puts cell 1 at x
// = 100 and cell 2 at y = -30.
TEST_F(LayoutTest, TableSizesColumnsAndRowsByTheirLargestWidget) {
  auto* table = MakeWith<engine::Table>("Stats");
  table->columns = 2;
  const engine::Vec2 sizes[] = {{100, 20}, {40, 30}, {60, 10}};
  std::vector<GameObject*> cells;
  for (auto s : sizes) {
    GameObject* go = Child(&table->gameObject(), "Cell");
    auto* w = go->AddComponent<engine::Widget>();
    w->size = s;
    w->pivot = {0.0f, 1.0f};  // top left
    cells.push_back(go);
  }
  table->Reposition();
  EXPECT_EQ(cells[0]->transform().localPosition(), Vec3(0, 0, 0));
  EXPECT_EQ(cells[1]->transform().localPosition(), Vec3(100, 0, 0));
  EXPECT_EQ(cells[2]->transform().localPosition(), Vec3(0, -30, 0));
}

TEST_F(LayoutTest, ScrollViewCentresOnAChild) {
  GameObject* view = Make("MapView", {100, 50, 0});
  auto* panel = view->AddComponent<engine::Panel>();
  panel->clipping = true;
  // The rectangle runs from -200 to 200 and from -100 to 100, so its centre is the view's own
  // origin, (100, 50) in world space. That is where a centred marker has to end up.
  panel->clipRect = {-200, -100, 400, 200};
  auto* scroll = view->AddComponent<engine::ScrollView>();
  scroll->movement = engine::ScrollMovement::Unrestricted;
  GameObject* content = Child(view, "Content");
  GameObject* marker = Child(content, "PlayerMarker");
  marker->transform().SetLocalPosition({300, -120, 0});
  scroll->CenterOn(marker->transform());
  EXPECT_EQ(marker->transform().position(), Vec3(100, 50, 0));

  // With horizontal movement the y must stay where it was, so it is read before the call and only
  // x is expected to reach the centre.
  scroll->movement = engine::ScrollMovement::Horizontal;
  marker->transform().SetLocalPosition({0, 0, 0});
  Vec3 before = marker->transform().position();
  scroll->CenterOn(marker->transform());
  EXPECT_EQ(marker->transform().position(), Vec3(100, before.y, 0));
}

TEST_F(LayoutTest, SliderFollowsThePointerAndSteps) {
  GameObject* go = Make("Volume");
  auto* w = go->AddComponent<engine::Widget>();
  w->size = {200, 20};
  go->AddComponent<engine::WidgetCollider>();
  auto* slider = go->AddComponent<engine::Slider>();
  auto* fill = Make("Fill")->AddComponent<engine::Sprite>();
  slider->foreground = fill;
  float reported = -1.0f;
  slider->onChange = [&](float v) { reported = v; };
  // The slider is 200 wide around screen x 640, so its left end is at 540 and (690 - 540) / 200 =
  // 0.75.
  input().SetMousePosition({640 + 50, 360});  // three quarters across
  input().SetMouseButton(0, true);
  Step();
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.75f);
  EXPECT_FLOAT_EQ(reported, 0.75f);
  // The button is still down, so the slider keeps following a pointer that has left its collider,
  // and the value stops at 0.
  input().SetMousePosition({640 - 300, 360});  // dragged past the left end
  Step();
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
  input().SetMouseButton(0, false);
  Step();
  // Five steps include both ends: 0, 0.25, 0.5, 0.75 and 1. The value 0.3 snaps to the nearest,
  // 0.25.
  slider->numberOfSteps = 5;
  slider->SetValue(0.3f);
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
}

// A and B share group 1, while the loose toggle keeps the default group. Turning B on turns A off
// and hides its checkmark through alpha; the loose one can be clicked on and off again without
// touching B.
TEST_F(LayoutTest, TogglesInAGroupAreRadioButtons) {
  auto make = [&](const char* name) {
    auto* t = MakeWith<engine::Toggle>(name);
    t->group = 1;
    t->checkmark = t->gameObject().AddComponent<engine::Widget>();
    return t;
  };
  auto* a = make("Tab1");
  auto* b = make("Tab2");
  auto* loose = MakeWith<engine::Toggle>("Option");
  a->SetValue(true);
  b->OnClick();
  EXPECT_FALSE(a->value());
  EXPECT_TRUE(b->value());
  EXPECT_FLOAT_EQ(a->checkmark->alpha(), 0.0f);
  b->OnClick();  // the one that is on stays on
  EXPECT_TRUE(b->value());
  loose->OnClick();
  loose->OnClick();
  EXPECT_FALSE(loose->value());
  EXPECT_TRUE(b->value());
}
