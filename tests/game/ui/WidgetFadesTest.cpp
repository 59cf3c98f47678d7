/*
 * Checks the easing curves and the timed fades and colour ramps that UIManager runs on a widget.
 * The fades and the ramp advance with simulated time, so each test starts one, runs the clock and
 * samples the colour, with some tolerance midway.
 */
#include <gtest/gtest.h>

#include "engine/ui/Sprite.h"
#include "tests/game/ui/UIFixture.h"

namespace vorlane {
namespace {

class WidgetFadesTest : public testing::UIFixture {
 protected:
  // The scene is loaded first, and the widget is then made in the loaded world.
  void SetUp() override {
    LoadMain();
    widget_ = MakeWith<engine::Sprite>("Widget");
  }
  engine::Sprite* widget_ = nullptr;
};

TEST_F(WidgetFadesTest, EaseCurves) {
  using E = UIManager::EaseType;
  // The values fit 1 - cos(t * pi/2) for In, sin(t * pi/2) for Out and 3t^2 - 2t^3 for InOut: at
  // 0.25 that is 0.1875 - 0.03125 = 0.15625. Input above 1 is clamped; unclamped, 1.5 would give
  // 0.
  const std::tuple<float, E, float> cases[] = {
      {0.5f, E::None, 0.5f},   {0.5f, E::In, 0.2929f},     {0.5f, E::Out, 0.7071f},
      {0.5f, E::InOut, 0.5f},  {0.25f, E::InOut, 0.15625f}, {1.5f, E::InOut, 1.0f},
      {0.0f, E::In, 0.0f},     {1.0f, E::Out, 1.0f},
  };
  for (auto [t, e, want] : cases)
    EXPECT_NEAR(UIManager::Ease(t, e), want, 1e-4f) << t << " " << engine::EnumToString(e);
}

TEST_F(WidgetFadesTest, AFadeOutSwitchesTheWidgetOffAndAFadeInEndsOpaque) {
  int done = 0;
  ui().FadeOut(widget_, 1.0f, [&] { ++done; });
  RunFor(0.5f);
  EXPECT_NEAR(widget_->alpha(), 0.5f, 0.05f);
  RunFor(0.6f);
  EXPECT_FLOAT_EQ(widget_->alpha(), 0.0f);
  EXPECT_FALSE(widget_->gameObject().activeSelf());
  EXPECT_EQ(done, 1);

  // The widget is still switched off from the fade out, so FadeIn has to activate it at once.
  ui().FadeIn(widget_, engine::Color(1.0f, 0.0f, 0.0f, 0.5f), 0.5f);
  EXPECT_TRUE(widget_->gameObject().activeSelf());
  EXPECT_LT(widget_->alpha(), 0.1f);  // starts transparent
  RunFor(0.6f);
  EXPECT_EQ(widget_->color, engine::Color(1.0f, 0.0f, 0.0f, 1.0f));  // opaque whatever fadeTo's alpha
  EXPECT_TRUE(widget_->gameObject().activeSelf());
  ui().FadeOut(nullptr, 1.0f);
  EXPECT_TRUE(Logged("the widget to fade out is null"));
}

TEST_F(WidgetFadesTest, ARampThroughThreeColoursRunsEachSegmentAndStops) {
  engine::Ref<engine::Widget> w(widget_);
  // Three seconds over three segments is one second each, the last leading back to the first
  // colour.
  ui().StartRoutine(ui().Colors(w, {engine::Color::red, engine::Color::green, engine::Color::blue},
                                3.0f, false));
  RunFor(1.0f);
  EXPECT_GT(widget_->color.g, 0.9f);  // red → green done
  RunFor(1.0f);
  EXPECT_GT(widget_->color.b, 0.9f);  // green → blue done
  RunFor(1.05f);
  EXPECT_GT(widget_->color.r, 0.9f);  // blue → red, then it stops
  // A ramp still running would overwrite this white, so its survival proves the routine ended.
  widget_->color = engine::Color::white;
  RunFor(1.0f);
  EXPECT_EQ(widget_->color, engine::Color::white);

  ui().StartRoutine(ui().Colors(w, {engine::Color::red}, 1.0f, true));
  EXPECT_TRUE(Logged("Error: color array must have at least 2 entries"));
  EXPECT_EQ(widget_->color, engine::Color::white);
}

}  // namespace
}  // namespace vorlane
