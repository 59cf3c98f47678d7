/*
 * Checks how Input turns the raw state of a source into values that stay fixed for a frame. The
 * fixture gives Input a ManualInputSource; a test changes that source, calls Frame to have it
 * sampled, and then reads through Input. A change at the source therefore shows only after the
 * next Frame, and down and up edges last for that one frame. Warnings land in a captured log,
 * where some tests count them.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include "engine/input/ManualInputSource.h"
#include "tests/engine/input/CapturedLog.h"

namespace engine {
namespace {

class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    auto source = std::make_unique<ManualInputSource>();
    // The plain pointer is taken before the move, since Input owns the source from then on. It
    // stays usable only while Input keeps that source.
    manual = source.get();
    input.SetSource(std::move(source));
  }

  void Frame() {
    // Frame numbers start at 1 and time advances by 0.02 a frame, so both grow with each call.
    ++frame;
    input.BeginFrame(frame * 0.02f, frame);
  }

  // Declared before input, so the captured log is current before Input is built and until after it
  // is destroyed.
  testing::CapturedLog captured;
  Input input;
  ManualInputSource* manual = nullptr;
  int frame = 0;
};

// One frame of a button's life: the state at the source, then the three answers Input must give
// for it.
struct EdgeRow {
  bool held;  // what the source reports before the frame begins
  bool button, down, up;
};

TEST_F(InputTest, ButtonEdgesLastExactlyTheirFrame) {
  const std::vector<EdgeRow> rows = {
      {false, false, false, false},  //
      {true, true, true, false},     // pressed
      {true, true, false, false},    // still held: no second down
      {true, true, false, false},    //
      {false, false, false, true},   // released
      {false, false, false, false},  // the up edge is gone again
      {true, true, true, false},     // pressed again
      {false, false, false, true},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    manual->SetButton("Fire", rows[i].held);
    Frame();
    // Several reads per frame, as the fixed steps of one frame make. The next row's change at
    // the source, made in between, must not show before the next frame.
    for (int step = 0; step < 3; ++step) {
      SCOPED_TRACE(::testing::Message() << "frame " << i << " read " << step);
      EXPECT_EQ(input.GetButton("Fire"), rows[i].button);
      EXPECT_EQ(input.GetButtonDown("Fire"), rows[i].down);
      EXPECT_EQ(input.GetButtonUp("Fire"), rows[i].up);
      // For example, the source lets go after the first read of row 3, yet reads 1 and 2 still see
      // the button held; the up edge comes with row 4.
      if (i + 1 < rows.size()) manual->SetButton("Fire", rows[i + 1].held);
    }
  }
  EXPECT_FALSE(input.GetButtonDown("Melee"));
}

TEST_F(InputTest, TapBetweenFramesGivesOneDownFrame) {
  Frame();
  manual->Press("Melee");  // down and up before the next frame begins
  Frame();
  EXPECT_TRUE(input.GetButton("Melee"));
  EXPECT_TRUE(input.GetButtonDown("Melee"));
  // The source let go long ago, but the release is reported one frame after the down, so code that
  // waits for either edge sees both.
  Frame();
  EXPECT_FALSE(input.GetButton("Melee"));
  EXPECT_FALSE(input.GetButtonDown("Melee"));
  EXPECT_TRUE(input.GetButtonUp("Melee"));
  Frame();
  EXPECT_FALSE(input.GetButtonUp("Melee"));

  // The same holds for keys, mouse buttons and on-screen buttons.
  manual->PressKey(KeyCode::F);
  // Pressed and released with no Frame in between, which makes it a tap like the others.
  manual->SetMouseButton(0, true);
  manual->SetMouseButton(0, false);
  manual->PressTouchButton("reload");
  Frame();
  EXPECT_TRUE(input.GetKeyDown(KeyCode::F));
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.OnScreenButton("reload").down());
  Frame();
  EXPECT_FALSE(input.GetKey(KeyCode::F));
  EXPECT_TRUE(input.GetKeyUp(KeyCode::F));
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_TRUE(input.OnScreenButton("reload").up());
  EXPECT_FALSE(input.OnScreenButton("reload").pressed());
}

TEST_F(InputTest, AxesReadTheSampledValueWithinRange) {
  manual->SetAxis("Horizontal", 0.5f);
  manual->SetAxis("Vertical", -3.0f);
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);  // nothing sampled yet
  Frame();
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.5f);
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 0.5f);
  // The source said -3; Input limits an axis to the range from -1 to 1.
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), -1.0f);
  // A known axis that the source never set reads 0 without a warning, as the empty log below
  // confirms.
  EXPECT_FLOAT_EQ(input.GetAxis("Right Stick Vertical"), 0.0f);
  Frame();
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.5f);  // holds until changed
  EXPECT_TRUE(captured.log.Captured().empty());
}

TEST_F(InputTest, UnknownNamesWarnOncePerName) {
  // Giving the source a value for an unknown name does not define that name: the reads below still
  // give 0 and false.
  manual->SetAxis("Jump", 1.0f);
  manual->SetButton("Jump", true);
  Frame();
  EXPECT_EQ(input.GetAxis("Jump"), 0.0f);
  EXPECT_EQ(input.GetAxisRaw("Jump"), 0.0f);
  EXPECT_EQ(input.GetAxis("Jump"), 0.0f);
  EXPECT_FALSE(input.GetButton("Jump"));
  EXPECT_FALSE(input.GetButtonDown("Jump"));
  EXPECT_EQ(input.GetAxis("horizontal"), 0.0f);  // names are exact
  EXPECT_EQ(captured.log.Count("Input axis \"Jump\" is not defined"), 1);
  EXPECT_EQ(captured.log.Count("Input button \"Jump\" is not defined"), 1);
  EXPECT_EQ(captured.log.Count("Input axis \"horizontal\" is not defined"), 1);
  // Axes and buttons are tracked apart, so Jump warns once as each, and "horizontal" adds the
  // third. The repeated reads add nothing.
  EXPECT_EQ(captured.log.Captured().size(), 3u);
  EXPECT_EQ(captured.log.Captured()[0].level, LogLevel::Warning);
}

TEST_F(InputTest, TouchPhasesFollowTheFinger) {
  manual->SetTouch(3, {10, 20}, 0.4f);
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  Touch t = input.GetTouch(0);
  EXPECT_EQ(t.fingerId, 3);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(t.pressure, 0.4f);
  Frame();
  // The finger is still down at the same place, so the phase changes without any new call to the
  // source.
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
  manual->SetTouch(3, {15, 20}, 0.4f);
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(0).position, Vec2(15, 20));
  manual->ReleaseTouch(3);
  Frame();
  // A lifted finger stays in the list for one frame, at its last position, so that its end can be
  // seen.
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input.GetTouch(0).position, Vec2(15, 20));
  Frame();
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);  // out of range: a default touch and a warning
  EXPECT_TRUE(captured.log.Contains("no touch 0"));

  // A touch that begins and ends between two frames is still seen once.
  manual->SetTouch(1, {1, 1});
  manual->ReleaseTouch(1);
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  Frame();
  // The source dropped the finger before the first of these frames, so Ended is put off by a frame
  // to let Began be seen.
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, MouseKeysAndGamepadFlag) {
  manual->SetMousePosition({320, 240});
  manual->SetMouseButton(1, true);
  manual->SetKey(KeyCode::LeftShift, true);
  manual->SetGamepadConnected(true);
  Frame();
  EXPECT_EQ(input.mousePosition(), Vec2(320, 240));
  EXPECT_TRUE(input.GetMouseButton(1));
  EXPECT_FALSE(input.GetMouseButton(0));
  // Button numbers that were never pressed, even a negative one, read as not held.
  EXPECT_FALSE(input.GetMouseButton(7));
  EXPECT_FALSE(input.GetMouseButtonUp(-1));
  EXPECT_TRUE(input.GetKey(KeyCode::LeftShift));
  EXPECT_TRUE(input.GetKeyDown(KeyCode::LeftShift));
  EXPECT_FALSE(input.GetKey(KeyCode::W));
  EXPECT_TRUE(input.gamepadConnected());
  Frame();
  EXPECT_TRUE(input.GetKey(KeyCode::LeftShift));
  // Down belongs to the first frame only, while the key itself still reads as held.
  EXPECT_FALSE(input.GetKeyDown(KeyCode::LeftShift));
  manual->SetGamepadConnected(false);
  Frame();
  EXPECT_FALSE(input.gamepadConnected());
}

TEST_F(InputTest, SticksAreSharedByNameAndDrivenOnlyByTheirSource) {
  // This reference is used after other sticks are created and frames have passed, so a stick must
  // keep its address once it exists.
  TouchStick& move = input.Stick("moveStick");
  EXPECT_EQ(&move, &input.Stick("moveStick"));
  EXPECT_NE(&move, &input.Stick("fireStick"));

  // The UI drives the fire stick; a source that never names it leaves it alone.
  input.Stick("fireStick").SetValue({0, 1}, 0.5f);
  manual->SetStick("moveStick", {3, 4}, 0.25f);
  Frame();
  // The source gave (3, 4), whose length is 5, so the vector is scaled to length 1: 3/5 and 4/5.
  EXPECT_NEAR(move.vector().x, 0.6f, 1e-6);
  EXPECT_NEAR(move.vector().y, 0.8f, 1e-6);
  EXPECT_FLOAT_EQ(move.pressure(), 0.25f);
  EXPECT_TRUE(input.Stick("fireStick").held());
  // Tilt follows the length of the vector, here 1, and not the pressure of 0.5.
  EXPECT_FLOAT_EQ(input.Stick("fireStick").tilt(), 1.0f);
  manual->ReleaseStick("moveStick");
  Frame();
  EXPECT_FALSE(move.held());
  // Letting go also recentres the stick, so no old direction remains to be read.
  EXPECT_EQ(move.vector(), Vec2(0, 0));
}

// With no source set, BeginFrame must still work and the reads fall back to neutral values.
TEST(InputWithoutSource, ReadsNothing) {
  Input input;
  input.BeginFrame(0.0f, 1);
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
  EXPECT_FALSE(input.GetButton("Fire"));
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_FALSE(input.gamepadConnected());
}

}  // namespace
}  // namespace engine
