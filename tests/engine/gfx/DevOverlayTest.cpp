/*
 * Drives the developer overlay with hand-made SDL events and checks which of them it takes, what
 * it lists and what it draws. Most tests need no window: BuildFrame gets a display size and a time
 * step, and the ImGui draw data is examined afterwards. The last test attaches the overlay to a
 * hidden window on a virtual display and compares pixels read back with the overlay off and on.
 */
#include <array>

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/gfx/DevOverlay.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/Window.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Transform.h"
#include "engine/testing/TestWorld.h"
#include "engine/testing/VirtualDisplay.h"

using engine::DevOverlay;

namespace {

// Sets the scancode but no key symbol, so the overlay has to recognise its key by scancode.
SDL_Event KeyDown(SDL_Scancode code) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = code;
  return e;
}

// SDL keeps the coordinates of motion and button events in different members of the event union,
// so the type decides which one is filled. Any type other than motion is treated as the left
// button.
SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

class DevOverlayTest : public engine::testing::TestWorld {};

}  // namespace

TEST_F(DevOverlayTest, OffUntilItsKeyAndThenDrawsItsWindow) {
  DevOverlay overlay(world());
  overlay.gameState = [] { return std::string("Play"); };
  overlay.BuildFrame({1280, 720}, 1.0f / 30.0f);
  EXPECT_EQ(overlay.drawData(), nullptr);
  // Other keys are the game's.
  EXPECT_FALSE(overlay.HandleEvent(KeyDown(SDL_SCANCODE_W)));

  EXPECT_TRUE(overlay.HandleEvent(KeyDown(DevOverlay::TOGGLE_KEY)));
  EXPECT_TRUE(overlay.visible());
  overlay.BuildFrame({1280, 720}, 1.0f / 30.0f);
  // This data belongs to ImGui and holds only until its next frame starts, so it is examined
  // before the overlay is toggled again.
  const ImDrawData* data = overlay.drawData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->Valid);
  EXPECT_GT(data->CmdListsCount, 0);
  EXPECT_GT(data->TotalVtxCount, 100);  // a window with text

  EXPECT_TRUE(overlay.HandleEvent(KeyDown(DevOverlay::TOGGLE_KEY)));
  EXPECT_FALSE(overlay.visible());
  EXPECT_EQ(overlay.drawData(), nullptr);
}

TEST_F(DevOverlayTest, TakesTheMouseOnlyOverItsWindow) {
  DevOverlay overlay(world());
  overlay.SetVisible(true);
  // Its window opens at the top left.
  struct Case {
    int x, y;
    bool overlays;
  };
  for (const Case& c : {Case{60, 60, true}, Case{1000, 600, false}, Case{30, 200, true}}) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
    overlay.HandleEvent(Mouse(SDL_MOUSEMOTION, c.x, c.y));
    overlay.BuildFrame({1280, 720}, 1.0f / 30.0f);
    overlay.BuildFrame({1280, 720}, 1.0f / 30.0f);  // hover settles over one frame
    EXPECT_EQ(overlay.wantsMouse(), c.overlays);
    // A press over the window is kept from the game, and one elsewhere is passed on.
    EXPECT_EQ(overlay.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, c.x, c.y)), c.overlays);
    // ImGui ties the mouse to wherever a button went down until it is released, so a missing
    // release would distort the next case.
    overlay.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, c.x, c.y));
  }
  overlay.SetVisible(false);
  // The same point was taken while the overlay was visible; hidden, it must let the press through.
  EXPECT_FALSE(overlay.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 60, 60)));
}

TEST_F(DevOverlayTest, ShowsTheObjectTreeTheLogAndFrameTimes) {
  DevOverlay overlay(world());
  auto* root = Make("Crate");
  root->AddComponent<engine::BoxCollider>();
  auto* child = Make("Lid");
  child->transform().SetParent(&root->transform());
  child->SetActive(false);

  const auto tree = DevOverlay::ObjectTree(world());
  // Searched by name, so the test does not depend on what else the world lists first.
  auto crate =
      std::find_if(tree.begin(), tree.end(), [](const auto& l) { return l.name == "Crate"; });
  ASSERT_NE(crate, tree.end());
  EXPECT_EQ(crate->depth, 0);
  EXPECT_NE(std::find(crate->components.begin(), crate->components.end(), "BoxCollider"),
            crate->components.end());
  ASSERT_NE(crate + 1, tree.end());
  // A child directly follows its parent, one level deeper, and is listed even though it is
  // inactive.
  EXPECT_EQ((crate + 1)->name, "Lid");
  EXPECT_EQ((crate + 1)->depth, 1);
  EXPECT_FALSE((crate + 1)->active);

  log().Info("first line");
  for (size_t i = 0; i < DevOverlay::LOG_LINES; ++i) log().Infof("line {}", i);
  ASSERT_EQ(overlay.logLines().size(), DevOverlay::LOG_LINES);
  EXPECT_EQ(overlay.logLines().front(), "line 0");
  EXPECT_EQ(overlay.logLines().back(), "line 199");

  overlay.RecordFrameTime(50.0f);
  // Fills the whole sample buffer, which pushes out the 50 ms frame. Equal numbers of 20 and 10 ms
  // average to 15.
  for (size_t i = 0; i < DevOverlay::FRAME_SAMPLES; ++i)
    overlay.RecordFrameTime(i % 2 ? 10.0f : 20.0f);
  EXPECT_FLOAT_EQ(overlay.averageFrameMs(), 15.0f);  // the 50 ms frame has scrolled out
  EXPECT_FLOAT_EQ(overlay.worstFrameMs(), 20.0f);

  // With every section open the window grows past the closed one, without a window of its own.
  overlay.SetVisible(true);
  overlay.BuildFrame({800, 600}, 0.0f);
  const int closed = overlay.drawData()->TotalVtxCount;
  overlay.OpenAll();
  // ImGui works on one current context per process. With it cleared, BuildFrame succeeds only if
  // the overlay makes its own context current first.
  ImGui::SetCurrentContext(nullptr);
  // ImGui insists on a positive time step after its first frame, so the overlay must cope with the
  // zero passed here.
  overlay.BuildFrame({800, 600}, 0.0f);
  ASSERT_NE(overlay.drawData(), nullptr);
  EXPECT_GT(overlay.drawData()->TotalVtxCount, closed);
}

// In a window the overlay draws over the game's frame, where its window is, and only there.
TEST_F(DevOverlayTest, DrawsOverTheFrameInAWindow) {
  engine::testing::VirtualDisplay display(640, 480);
  if (!display.available()) GTEST_SKIP() << display.reason();
  std::string error;
  engine::gfx::WindowOptions options;
  options.width = 640;
  options.height = 480;
  options.hidden = true;
  auto window = engine::gfx::Window::Open(options, error);
  ASSERT_NE(window, nullptr) << error;
  auto renderer = engine::gfx::GlRenderer::Create(window->isGles(), error);
  ASSERT_NE(renderer, nullptr) << error;
  {
    // The inner block destroys the overlay while the window and its GL context still exist.
    DevOverlay overlay(world());
    ASSERT_TRUE(overlay.AttachWindow(window->sdl(), window->context(),
                                     window->isGles() ? "#version 300 es" : "#version 330 core"));
    const int w = window->drawableWidth(), h = window->drawableHeight();
    const auto frame = [&](bool shown) {
      overlay.SetVisible(shown);
      window->PumpEvents();
      renderer->Draw(world(), w, h);
      overlay.BuildFrame({static_cast<float>(w), static_cast<float>(h)}, 1.0f / 30.0f);
      overlay.Render();
      // Read before Swap, because the back buffer's contents are undefined after it.
      auto pixels = renderer->ReadPixels(w, h);
      window->Swap();
      return pixels;
    };
    // Pixel rows count from the bottom; the overlay's window is at the top left.
    const auto at = [&](const std::vector<unsigned char>& p, int x, int yFromTop) {
      // Four bytes per pixel, with alpha left out of the result. In a 640 by 480 drawable, the
      // point (100, 100) lies in row 379 and starts at byte 970640.
      const size_t i = (static_cast<size_t>(h - 1 - yFromTop) * w + x) * 4;
      return std::array<int, 3>{p[i], p[i + 1], p[i + 2]};
    };
    const auto hidden = frame(false);
    frame(true);  // the first frame lays the window out
    const auto shown = frame(true);
    EXPECT_NE(at(shown, 100, 100), at(hidden, 100, 100));  // inside the overlay's window
    EXPECT_EQ(at(shown, 600, 460), at(hidden, 600, 460));  // far from it
  }
  // The renderer goes before the window whose context it draws with, and SDL's video is shut down
  // while the virtual display still exists.
  renderer.reset();
  window.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
