/*
 * Feeds synthetic SDL events to a real game window and checks which of them reach the game's input
 * and which the overlay or the UI takes. The fixture opens the window on a virtual display; a test
 * queues events with Push or Key and then calls Frame, which pumps them, steps the world and
 * presents. Nothing queued counts until that Frame, so expectations follow it. A key or button
 * stays down across frames until its release is sent.
 */
#include <memory>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/gfx/DevOverlay.h"
#include "engine/gfx/GameWindow.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/testing/TestWorld.h"
#include "engine/testing/VirtualDisplay.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Manager.h"
#include "game/ui/UIManager.h"

namespace vorlane {
namespace {

// Events pushed into SDL's queue take the window run's own path: pump, overlay, input source.
class DeviceInputTest : public engine::testing::TestWorld {
 protected:
  void SetUp() override {
    display_ = std::make_unique<engine::testing::VirtualDisplay>(800, 600);
    if (!display_->available()) GTEST_SKIP() << display_->reason();
    std::string error;
    engine::gfx::GameWindow::Options options;
    options.window.width = 800;
    options.window.height = 600;
    options.window.hidden = false;  // on its own display; a shown window gets the pointer
    options.sound = false;
    window_ = engine::gfx::GameWindow::Open(world(), options, error);
    ASSERT_NE(window_, nullptr) << error;
  }
  void TearDown() override {
    // The window goes first, then SDL's video, then the display both were using. This also runs
    // after a skipped SetUp, when window_ is still null and the reset does nothing.
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    display_.reset();
  }

  void Push(SDL_Event e) {
    // SDL's key, motion and button events all hold windowID at the same place in the union, so
    // writing it through e.key addresses mouse events too.
    e.key.windowID = SDL_GetWindowID(window_->window().sdl());
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    Push(e);
  }
  void Frame() {
    ASSERT_TRUE(window_->PumpEvents());
    Step();
    std::string error;
    ASSERT_TRUE(window_->Present(1.0f, 1.0f / 30.0f, "", error)) << error;
  }

  std::unique_ptr<engine::testing::VirtualDisplay> display_;
  std::unique_ptr<engine::gfx::GameWindow> window_;
};

TEST_F(DeviceInputTest, KeysReachTheGameAndTheOverlayKeyDoesNot) {
  Key(SDL_SCANCODE_D, true);
  Key(SDL_SCANCODE_SPACE, true);
  Frame();
  const engine::Input& in = world().input();
  EXPECT_TRUE(world().input().Stick("moveStick").held());
  EXPECT_FLOAT_EQ(world().input().Stick("moveStick").vector().x, 1.0f);
  EXPECT_TRUE(in.GetButtonDown("Melee"));

  ASSERT_NE(window_->overlay(), nullptr);
  EXPECT_FALSE(window_->overlay()->visible());
  // Down and up arrive in the same frame and must toggle once: a toggle on each would leave the
  // overlay hidden again.
  Key(engine::DevOverlay::TOGGLE_KEY, true);
  Key(engine::DevOverlay::TOGGLE_KEY, false);
  Key(SDL_SCANCODE_D, false);
  Frame();
  EXPECT_TRUE(window_->overlay()->visible());
  EXPECT_FALSE(world().input().Stick("moveStick").held());
  // Space was never released, so Melee stays held while the overlay opens.
  EXPECT_TRUE(in.GetButton("Melee"));
}

TEST_F(DeviceInputTest, TheOverlayKeepsTheMouseOnlyOverItsWindow) {
  window_->overlay()->SetVisible(true);
  const auto click = [&](int x, int y) {
    // ImGui's SDL backend reads the pointer from the display, so the pointer really moves.
    SDL_WarpMouseInWindow(window_->window().sdl(), x, y);
    Frame();
    Frame();  // the overlay learns where its window is under the pointer
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = x;
    e.button.y = y;
    Push(e);
    Frame();
    // Read while the button is still down; the release below leaves it up for the next click.
    const bool gameSaw = world().input().GetMouseButton(0);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    Push(e);
    Frame();
    return gameSaw;
  };
  EXPECT_FALSE(click(80, 80));   // on the overlay's window
  EXPECT_TRUE(click(700, 500));  // on the game
}

// A click on the hub's Play button presses it and does not also aim the fire stick.
TEST_F(DeviceInputTest, AClickOnAButtonPressesItWithoutAiming) {
  ASSERT_TRUE(world().scenes().LoadScene("Main"));
  Frame();
  engine::GameObject* play = world().Find("Manager/UI/TitleHub/Home/PlayButton");
  ASSERT_NE(play, nullptr);
  const engine::Vec2 at =
      world().System<engine::UiSystem>().UiToScreen(play->transform().position());
  const int x = static_cast<int>(at.x);
  // UiToScreen measures y from the bottom: with a drawable 600 high, a button at y 150 is at 450
  // for SDL.
  const int y = window_->window().drawableHeight() - static_cast<int>(at.y);  // SDL's y is down
  // The stick is checked after each event's own frame, so even an aim lasting one frame would
  // fail.
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = x;
      e.button.y = y;
    }
    Push(e);
    Frame();
    EXPECT_FALSE(world().input().Stick("fireStick").held());
  }
  EXPECT_EQ(Manager::ui()->mainMenuState(), MainMenuState::PlayGame);
}

}  // namespace
}  // namespace vorlane
