#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetGroup.h"

using engine::Panel;
using engine::Rect;
using engine::Widget;
using engine::WidgetGroup;

class PanelTest : public engine::testing::TestWorld {};

TEST_F(PanelTest, AlphaMultipliesDownThroughPanelsAndGroups) {
  auto* root = Make("Root");
  root->AddComponent<Panel>()->alpha = 0.5f;
  auto* mid = Make("Mid");
  mid->transform().SetParent(&root->transform());
  mid->AddComponent<WidgetGroup>()->alpha = 0.5f;
  auto* leaf = Make("Leaf");
  leaf->transform().SetParent(&mid->transform());
  auto* w = leaf->AddComponent<Widget>();
  w->SetAlpha(0.8f);
  EXPECT_FLOAT_EQ(w->alpha(), 0.8f);
  EXPECT_FLOAT_EQ(w->finalAlpha(), 0.2f);
  EXPECT_FLOAT_EQ(w->finalColor().a, 0.2f);

  // A parent widget's own alpha is not inherited; only panels and groups are.
  auto* child = Make("Child");
  child->transform().SetParent(&leaf->transform());
  auto* cw = child->AddComponent<Widget>();
  EXPECT_FLOAT_EQ(cw->finalAlpha(), 0.25f);

  // A group that ignores its parents stops at itself (panels still count).
  mid->GetComponent<WidgetGroup>()->ignoreParentGroups = true;
  root->AddComponent<WidgetGroup>()->alpha = 0.1f;
  EXPECT_FLOAT_EQ(cw->finalAlpha(), 0.25f);
}

TEST_F(PanelTest, AnchorsPlaceAndSizeAgainstTheParent) {
  world().System<engine::Screen>().SetSize(800, 600);
  // Stretched over the whole screen.
  auto* bg = MakeWith<Widget>("Background");
  bg->anchored = true;
  bg->anchorMin = {0.0f, 0.0f};
  bg->anchorMax = {1.0f, 1.0f};
  bg->sizeDelta = {0.0f, 0.0f};
  bg->ApplyAnchors();
  EXPECT_EQ(bg->worldRect(), (Rect{-400.0f, -300.0f, 800.0f, 600.0f}));

  // A bar along the top edge, 50 high, pivot at its top.
  auto* bar = Make("Bar");
  bar->transform().SetParent(&bg->transform());
  auto* w = bar->AddComponent<Widget>();
  w->anchored = true;
  w->anchorMin = {0.0f, 1.0f};
  w->anchorMax = {1.0f, 1.0f};
  w->pivot = {0.5f, 1.0f};
  w->sizeDelta = {0.0f, 50.0f};
  w->anchoredPosition = {0.0f, 0.0f};
  Step();  // the layout pass
  EXPECT_EQ(w->worldRect(), (Rect{-400.0f, 250.0f, 800.0f, 50.0f}));
  w->anchoredPosition = {0.0f, 50.0f};  // slid off the top
  Step();
  EXPECT_EQ(w->worldRect(), (Rect{-400.0f, 300.0f, 800.0f, 50.0f}));
}

TEST_F(PanelTest, NextDepthIsAboveEveryWidgetUnderTheRoot) {
  auto* root = Make("Layer");
  EXPECT_EQ(Widget::NextDepth(*root), 0);
  for (int d : {3, 7, -2}) {
    auto* c = Make("Entry");
    c->transform().SetParent(&root->transform());
    c->AddComponent<Widget>()->depth = d;
  }
  EXPECT_EQ(Widget::NextDepth(*root), 8);
}
