/*
 * Opens a window with its renderer, and optionally device input, sound and a developer overlay,
 * around a World that outlives them. Open builds the parts in dependency order and returns null if
 * the window or the renderer fails; the overlay is dropped quietly instead. Each frame, PumpEvents
 * feeds events and sizes into the World, then Present draws, optionally saves the picture, and
 * swaps.
 */
#include "engine/gfx/GameWindow.h"

#include <SDL.h>

#include "engine/addons/DeviceServices.h"
#include "engine/audio/AudioSystem.h"
#include "engine/gfx/DevOverlay.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInputSource.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"

namespace engine::gfx {

GameWindow::GameWindow(World& world) : world_(world) {}

// The overlay and renderer go before the window, because their GL objects can only be deleted
// while its context exists.
GameWindow::~GameWindow() {
  overlay_.reset();
  renderer_.reset();
  window_.reset();
}

std::unique_ptr<GameWindow> GameWindow::Open(World& world, const Options& o, std::string& error) {
  std::unique_ptr<GameWindow> g(new GameWindow(world));
  // Set before the window opens, so that hints SDL reads during start-up are already in place.
  if (o.deviceInput) SdlInputSource::SetHints();
  g->window_ = Window::Open(o.window, error);
  if (!g->window_) return nullptr;
  g->renderer_ = GlRenderer::Create(g->window_->isGles(), error);
  if (!g->renderer_) return nullptr;
  // The window draws the cameras' image effects.
  world.System<RenderSystem>().SetImagesWanted(true);
  if (o.deviceInput) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      world.log().Infof("input: no game controllers ({})", SDL_GetError());
    auto source = std::make_unique<SdlInputSource>();
    // A click on a button of the interface is not also an aim.
    source->pointerOnInterface = [&world](Vec2 screen) {
      const UiSystem* ui = world.FindSystem<UiSystem>();
      return ui && ui->Raycast(screen) != nullptr;
    };
    // The raw pointer is taken before the move hands ownership to the World's input.
    g->input_ = source.get();
    world.input().SetSource(std::move(source));
  }
  if (o.sound) world.System<AudioSystem>().OpenDevice();
  g->overlay_ = std::make_unique<DevOverlay>(world);
  const char* glsl = g->window_->isGles() ? "#version 300 es" : "#version 330 core";
  if (!g->overlay_->AttachWindow(g->window_->sdl(), g->window_->context(), glsl))
    g->overlay_.reset();
  // Events the overlay handles stop there and do not reach the game's input.
  g->window_->AddListener([raw = g.get()](const SDL_Event& e) {
    if (raw->overlay_ && raw->overlay_->HandleEvent(e)) return;
    if (raw->input_) raw->input_->HandleEvent(e);
  });
  g->Resize();
  return g;
}

void GameWindow::Resize() {
  width_ = window_->drawableWidth();
  height_ = window_->drawableHeight();
  world_.System<Screen>().SetSize(width_, height_);
  if (input_) {
    // Window units and drawable pixels can differ: on a high-density display a 1280x720 window may
    // have a 2560x1440 drawable. The input gets both sizes to convert between them.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->sdl(), &w, &h);
    input_->SetScreen({static_cast<float>(w), static_cast<float>(h)},
                      {static_cast<float>(width_), static_cast<float>(height_)});
  }
}

bool GameWindow::PumpEvents() {
  const bool open = window_->PumpEvents();
  Resize();
  // Touch screens can come and go (a tablet's keyboard dock); the game shows its sticks on one.
  if (input_) world_.System<DeviceServices>().touchScreen = SDL_GetNumTouchDevices() > 0;
  if (input_ && input_->controllerNames().size() != controllers_) {
    controllers_ = input_->controllerNames().size();
    world_.System<DeviceServices>().SetJoystickNames(input_->controllerNames());
  }
  return open;
}

void GameWindow::Draw(float frameMilliseconds, float deltaTime) {
  renderer_->Draw(world_, width_, height_);
  if (overlay_) {
    overlay_->RecordFrameTime(frameMilliseconds);
    overlay_->BuildFrame({static_cast<float>(width_), static_cast<float>(height_)}, deltaTime);
    overlay_->Render();
  }
}

// The swap happens even when the screenshot fails, so a false result still means the frame was
// shown.
bool GameWindow::Present(float frameMilliseconds, float deltaTime, const std::string& screenshot,
                         std::string& error) {
  Draw(frameMilliseconds, deltaTime);
  // The back buffer is only defined until the swap.
  bool ok = screenshot.empty() || renderer_->WriteScreenshot(screenshot, width_, height_, error);
  window_->Swap();
  return ok;
}

}  // namespace engine::gfx
