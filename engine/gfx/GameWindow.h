#pragma once

#include <memory>
#include <string>

#include "engine/gfx/Window.h"

namespace engine {
class DevOverlay;
class SdlInputSource;
class World;
}  // namespace engine

namespace engine::gfx {

class GlRenderer;

// What a windowed run adds to a World: the window and its renderer, the device input (unless
// the run is scripted), the sound device and the developer overlay. One frame is
//   PumpEvents → (the World's Tick) → Present.
class GameWindow {
 public:
  ~GameWindow();

  struct Options {
    WindowOptions window;
    bool deviceInput = true;  // off when a script drives the input
    bool sound = true;
  };
  // Null with the reason when no window, context or renderer could be made.
  static std::unique_ptr<GameWindow> Open(World& world, const Options& options, std::string& error);

  // Hands the pending events to the overlay and the input, and gives the World the drawable
  // size as its screen size. False once the window has been closed.
  bool PumpEvents();
  // Draws the World, then the overlay, and shows the frame; with a screenshot path the
  // frame is also written there as a PNG first (false with the reason when it can't be).
  bool Present(float frameMilliseconds, float deltaTime, const std::string& screenshot,
               std::string& error);
  // Present's drawing without the swap.
  void Draw(float frameMilliseconds, float deltaTime);

  Window& window() { return *window_; }
  GlRenderer& renderer() { return *renderer_; }
  DevOverlay* overlay() { return overlay_.get(); }

 private:
  explicit GameWindow(World& world);
  void Resize();

  World& world_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<DevOverlay> overlay_;
  SdlInputSource* input_ = nullptr;  // owned by the World's Input
  size_t controllers_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace engine::gfx
