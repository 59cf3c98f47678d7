#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace engine::gfx {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool hidden = false;  // tests and screenshots need no window on screen
  std::string title = "Vorlane";
};

// The game's window with an OpenGL context (3.3 core on desktops, ES 3.0 where SDL gives
// that instead). Only made when a real display is there.
class Window {
 public:
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // True when SDL's video can reach a display. Its offscreen and dummy drivers start without
  // one, so they count as none; `why` says what was found.
  static bool DisplayAvailable(std::string& why);

  // Null with the reason in `error` when no window or context could be made.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);

  // Handles every pending event: listeners first, then the window's own (close, resize).
  // False once the window has been asked to close.
  bool PumpEvents();
  using Listener = std::function<void(const SDL_Event&)>;
  // Called for every event from now on (input sources, the overlay).
  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }

  // The drawable size in pixels (larger than the window's size on high-DPI screens).
  int drawableWidth() const;
  int drawableHeight() const;
  void Swap();
  bool isGles() const { return gles_; }
  SDL_Window* sdl() const { return window_; }
  void* context() const { return context_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = false;
  bool closed_ = false;
  std::vector<Listener> listeners_;
};

}  // namespace engine::gfx
