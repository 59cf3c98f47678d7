/*
 * Sends mouse and touch input at overlapping or neighbouring widgets and checks which object is
 * hit and which events it gets, in what order. Target builds a widget whose handlers append to one
 * shared list, so the order between objects can be compared as well as the order within one. Input
 * is set first and takes effect on the next Step; Raycast asks for the hit directly and needs no
 * frame. The later tests cover buttons, the drag cursor and the mapping from world points to UI
 * space.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/ManualInputSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/DragCursor.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetCollider.h"
#include "engine/ui/WidgetGroup.h"

using engine::GameObject;
using engine::PointerEvents;
using engine::UiSystem;
using engine::Vec2;
using engine::Widget;
using engine::WidgetCollider;

// Screen 1280 × 720: UI point (0, 0) is screen point (640, 360).
class PointerTest : public engine::testing::TestWorld {
 protected:
  // A pressable widget that records its events as "name:Event".
  GameObject* Target(const std::string& name, Vec2 uiCentre, Vec2 size, int depth = 0) {
    GameObject* go = Make(name, {uiCentre.x, uiCentre.y, 0.0f});
    auto* w = go->AddComponent<Widget>();
    w->size = size;
    w->depth = depth;
    go->AddComponent<WidgetCollider>();
    auto* ev = go->AddComponent<PointerEvents>();
    // The handlers outlive this call, so they copy the name; a captured reference could point at a
    // temporary string that is already gone. They also hold the fixture pointer to reach the event
    // list.
    ev->pressed = [this, name](bool down) {
      events.push_back(name + (down ? ":Press" : ":Release"));
    };
    ev->clicked = [this, name] { events.push_back(name + ":Click"); };
    ev->doubleClicked = [this, name] { events.push_back(name + ":DoubleClick"); };
    ev->hovered = [this, name](bool over) {
      events.push_back(name + (over ? ":HoverIn" : ":HoverOut"));
    };
    ev->dragStarted = [this, name] { events.push_back(name + ":DragStart"); };
    ev->dragged = [this, name](Vec2) { events.push_back(name + ":Drag"); };
    ev->dragEnded = [this, name] { events.push_back(name + ":DragEnd"); };
    // The source object may be null, and the entry then ends in "null" instead of a name.
    ev->dropped = [this, name](GameObject* from) {
      events.push_back(name + ":Drop<" + (from ? from->name() : "null"));
    };
    return go;
  }
  // The offset is half of 1280 by 720, so this holds only while the screen keeps that size.
  static Vec2 Screen(Vec2 ui) { return ui + Vec2(640.0f, 360.0f); }
  // Press and release go in separate frames, so a tap takes two Steps and its click falls in the
  // second. The mouse stays at the tapped point afterwards, which is why the next tap elsewhere
  // begins with a HoverOut.
  void Tap(Vec2 ui) {
    input().SetMousePosition(Screen(ui));
    input().SetMouseButton(0, true);
    Step();
    input().SetMouseButton(0, false);
    Step();
  }
  UiSystem& ui() { return world().System<UiSystem>(); }
  std::vector<std::string> events;
};

// The widgets are created in an order that differs from their depths, so creation order cannot
// give the right answer by chance.
TEST_F(PointerTest, TheTopWidgetByDepthTakesThePress) {
  Target("Back", {0, 0}, {200, 200}, 1);
  Target("Front", {0, 0}, {100, 100}, 5);
  Target("Under", {0, 0}, {300, 300}, 0);
  Tap({10, 10});
  EXPECT_EQ(events, (std::vector<std::string>{"Front:HoverIn", "Front:Press", "Front:Release",
                                              "Front:Click"}));
  events.clear();
  // Front reaches 50 from the centre, so (80, 80) misses it. Back reaches 100 and Under 150, and
  // Back wins with depth 1 against 0.
  Tap({80, 80});  // outside Front
  EXPECT_EQ(events, (std::vector<std::string>{"Front:HoverOut", "Back:HoverIn", "Back:Press",
                                              "Back:Release", "Back:Click"}));
}

// InHigh has widget depth 0 against 50 for Loose, yet it is hit because its panel has depth 2.
TEST_F(PointerTest, PanelDepthComesBeforeWidgetDepth) {
  GameObject* high = Make("HighPanel");
  high->AddComponent<engine::Panel>()->depth = 2;
  GameObject* a = Target("InHigh", {0, 0}, {100, 100}, 0);
  a->transform().SetParent(&high->transform());
  Target("Loose", {0, 0}, {100, 100}, 50);
  EXPECT_EQ(ui().Raycast(Screen({0, 0})), a);
}

TEST_F(PointerTest, DisabledCollidersClippedPanelsAndNonBlockingGroupsAreNotHit) {
  GameObject* back = Target("Back", {0, 0}, {200, 200}, 0);
  GameObject* front = Target("Front", {0, 0}, {100, 100}, 1);
  front->GetComponent<WidgetCollider>()->SetEnabled(false);
  EXPECT_EQ(ui().Raycast(Screen({0, 0})), back);

  // The collider is switched on again so that the group's flag is the only thing left that lets
  // the ray through to Back.
  front->GetComponent<WidgetCollider>()->SetEnabled(true);
  front->AddComponent<engine::WidgetGroup>()->blocksRaycasts = false;
  EXPECT_EQ(ui().Raycast(Screen({0, 0})), back);

  auto* clip = Make("Clip")->AddComponent<engine::Panel>();
  clip->clipping = true;
  // The clip rectangle spans -20 to 20. The point (50, 50) is still inside Back's 200 by 200 area,
  // but it is clipped away, and Front does not block, so nothing is hit.
  clip->clipRect = {-20, -20, 40, 40};
  back->transform().SetParent(&clip->transform());
  EXPECT_EQ(ui().Raycast(Screen({0, 0})), back);
  EXPECT_EQ(ui().Raycast(Screen({50, 50})), nullptr);
}

// Walks one drag from SlotA to SlotB frame by frame. SlotA covers x from -240 to -160 and SlotB
// from 160 to 240, so the stop at 0 is over neither and the object under the pointer is null
// there.
TEST_F(PointerTest, PressDragDropReportsTheObjectUnderThePointer) {
  GameObject* slotA = Target("SlotA", {-200, 0}, {80, 80});
  GameObject* slotB = Target("SlotB", {200, 0}, {80, 80});
  slotB->SetTag("ItemSlot");
  input().SetMousePosition(Screen({-200, 0}));
  input().SetMouseButton(0, true);
  Step();
  EXPECT_EQ(ui().pressedObject(), slotA);
  input().SetMousePosition(Screen({-197, 0}));  // under the threshold: no drag yet
  Step();
  EXPECT_FALSE(ui().isDragging());
  input().SetMousePosition(Screen({0, 0}));
  Step();
  EXPECT_EQ(ui().draggedObject(), slotA);
  EXPECT_EQ(ui().objectUnderPointer(), nullptr);
  input().SetMousePosition(Screen({200, 10}));
  Step();
  // An assert rather than an expect, because the next line dereferences the pointer.
  ASSERT_NE(ui().objectUnderPointer(), nullptr);
  EXPECT_TRUE(ui().objectUnderPointer()->CompareTag("ItemSlot"));
  input().SetMouseButton(0, false);
  Step();
  EXPECT_FALSE(ui().isDragging());
  // The 3-unit move leaves no entry; the moves to 0 and to 200 give one Drag each. Hover stays
  // with SlotA until the drag is over, so HoverOut and HoverIn come last. On release the drop
  // reaches SlotB before SlotA hears DragEnd, and no Click is sent.
  EXPECT_EQ(events, (std::vector<std::string>{"SlotA:HoverIn", "SlotA:Press", "SlotA:DragStart",
                                              "SlotA:Drag", "SlotA:Drag", "SlotA:Release",
                                              "SlotB:Drop<SlotA", "SlotA:DragEnd", "SlotA:HoverOut",
                                              "SlotB:HoverIn"}));
}

TEST_F(PointerTest, DoubleClickNeedsTwoClicksOnOneObjectInTime) {
  Target("Tab", {0, 0}, {100, 100});
  Target("Other", {300, 0}, {100, 100});
  // Reads the list at the time of each call, so the events cleared between the parts below are not
  // counted.
  auto count = [&](const std::string& e) { return std::count(events.begin(), events.end(), e); };

  Tap({0, 0});  // two frames of 1/30 s each
  Tap({0, 0});
  EXPECT_EQ(count("Tab:Click"), 2);
  EXPECT_EQ(count("Tab:DoubleClick"), 1);
  Tap({0, 0});  // a third click starts a new pair
  EXPECT_EQ(count("Tab:DoubleClick"), 1);

  events.clear();
  // The third click above has opened a new pair. Without this pause the next tap could complete it
  // and count as a double click.
  Step(10);
  Tap({0, 0});
  // The click comes on the release frame, so the two clicks are 10 + 2 = 12 frames apart, 0.4 s.
  Step(10);  // a third of a second: too late
  Tap({0, 0});
  EXPECT_EQ(count("Tab:DoubleClick"), 0);

  events.clear();
  Step(10);
  Tap({0, 0});
  // The click on Other breaks the pair, so the next click on Tab counts as a first one again.
  Tap({300, 0});  // a click elsewhere in between
  Tap({0, 0});
  EXPECT_EQ(count("Tab:DoubleClick"), 0);
}

TEST_F(PointerTest, ReleasingElsewhereIsNoClick) {
  Target("Button", {0, 0}, {100, 100});
  input().SetMousePosition(Screen({0, 0}));
  input().SetMouseButton(0, true);
  Step();
  // The move and the release arrive in the same frame. Release still goes to the object that took
  // the press, but Click needs the pointer to be over it.
  input().SetMousePosition(Screen({400, 0}));
  input().SetMouseButton(0, false);
  Step();
  EXPECT_EQ(std::count(events.begin(), events.end(), "Button:Click"), 0);
  EXPECT_EQ(std::count(events.begin(), events.end(), "Button:Release"), 1);
}

// The full list is compared, so it also shows that a touch causes no hover events and that the
// extra frame at the end does not repeat the click.
TEST_F(PointerTest, TouchesPressAndClickLikeTheMouse) {
  Target("Key", {0, 0}, {100, 100});
  input().SetTouch(3, Screen({5, 5}));
  Step();
  input().ReleaseTouch(3);
  Step();
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"Key:Press", "Key:Release", "Key:Click"}));
}

TEST_F(PointerTest, ButtonsClickOnlyWhileInteractable) {
  GameObject* go = Target("Respawn", {0, 0}, {100, 100});
  auto* button = go->AddComponent<engine::Button>();
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  Tap({0, 0});
  EXPECT_EQ(clicks, 1);

  button->SetInteractable(false);  // also switches the collider off
  EXPECT_FALSE(go->GetComponent<WidgetCollider>()->enabled());
  Tap({0, 0});
  EXPECT_FALSE(button->Click());
  EXPECT_EQ(clicks, 1);

  button->SetInteractable(true);
  // Here the button itself is interactable and a group on the same object blocks the click
  // instead.
  go->AddComponent<engine::WidgetGroup>()->interactable = false;
  Tap({0, 0});
  EXPECT_EQ(clicks, 1);

  go->GetComponent<engine::WidgetGroup>()->interactable = true;
  // Click reports whether the button accepted it, not whether somebody listened: with no listeners
  // it still returns true and the count stays at 1.
  button->RemoveAllListeners();
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(clicks, 1);
}

// The cursor's sprite starts disabled, is enabled by Show and goes off directly in Clear. Its size
// comes from the atlas entry, 64 by 48, and its position follows the pointer in UI units on the
// next Step.
TEST_F(PointerTest, DragCursorFollowsThePointerWithItsPicture) {
  engine::Atlas atlas("Icons");
  atlas.Add({"loot - pistol01", 64, 48, {}});
  auto* cursor = MakeWith<engine::DragCursor>("Cursor");
  Step();
  EXPECT_FALSE(cursor->sprite()->enabled());
  cursor->Show(&atlas, "loot - pistol01");
  input().SetMousePosition(Screen({100, -50}));
  Step();
  EXPECT_TRUE(cursor->showing());
  EXPECT_EQ(cursor->sprite()->spriteName(), "loot - pistol01");
  EXPECT_EQ(cursor->sprite()->size, Vec2(64.0f, 48.0f));
  EXPECT_EQ(cursor->transform().position(), engine::Vec3(100.0f, -50.0f, 0.0f));
  cursor->Clear();
  EXPECT_FALSE(cursor->sprite()->enabled());
}

TEST_F(PointerTest, WorldPointsReachUiSpaceThroughTheCameras) {
  world().System<engine::Screen>().SetSize(800, 600);
  auto* main = MakeWith<engine::Camera>("Main Camera", {0, 0, -10});
  // A 90 degree field of view has tan(45) = 1, so half the view height equals the distance. The
  // point 5 up is halfway to the top edge, and half of 300 pixels is 150.
  main->fieldOfView = 90.0f;
  // Without a UI camera UI space is the screen around its centre.
  engine::Vec3 p = ui().WorldToUi(*main, {0, 5, 0});  // half-height 10 at distance 10
  EXPECT_NEAR(p.x, 0.0f, 1e-3f);
  EXPECT_NEAR(p.y, 150.0f, 1e-3f);
  // A pixel-sized orthographic UI camera gives the same numbers around its own position.
  auto* uiCam = MakeWith<engine::Camera>("UI Camera", {1000, 0, -5});
  uiCam->orthographic = true;
  // Half the screen height of 600, so one UI unit is one pixel. The camera sits at x = 1000, which
  // shifts x by 1000 and leaves y at 150.
  uiCam->orthographicSize = 300.0f;
  ui().SetUiCamera(uiCam);
  engine::Vec3 q = ui().WorldToUi(*main, {0, 5, 0});
  EXPECT_NEAR(q.x, 1000.0f, 1e-3f);
  EXPECT_NEAR(q.y, 150.0f, 1e-3f);
  // Screen y counts from the bottom edge: 300 for the centre plus 150.
  EXPECT_NEAR(ui().UiToScreen(q).y, 450.0f, 1e-3f);
  // And hits are tested in that space.
  GameObject* target = Target("Marker", {1000, 150}, {20, 20});
  // The screen point is written out because the Screen helper assumes 1280 by 720. At 800 by 600,
  // x = 400 is the centre column, which the UI camera maps to 1000.
  EXPECT_EQ(ui().Raycast({400, 450}), target);
}
