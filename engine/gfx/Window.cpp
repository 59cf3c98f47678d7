/*
 * Opens an SDL window with an OpenGL context, hands its events to listeners and shows finished
 * frames. Open first checks for a display, which also leaves SDL's video running, then tries the
 * context profiles in turn and loads the GL functions once a context is current. The Window owns
 * the SDL window and context, and its destructor also stops the video, so even a half-made one
 * cleans up when Open gives up.
 */
#include "engine/gfx/Window.h"

#include <SDL.h>

#include <cstring>

#include "engine/gfx/Gl.h"

namespace engine::gfx {

namespace {

// SDL counts each start of a subsystem. Starting only when video is down means that a
// DisplayAvailable call followed by Open takes one hold, matching the single quit in the
// destructor.
bool VideoUp(std::string& why) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = std::string("no video: ") + SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace

bool Window::DisplayAvailable(std::string& why) {
  if (!VideoUp(why)) return false;
  // Without a display the video is shut again, so that a later check (a display that has
  // come up since) starts afresh.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    why = std::string("no display (video driver ") + (driver ? driver : "none") + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  if (SDL_GetNumVideoDisplays() < 1) {
    why = "no display";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  why = std::string("video driver ") + driver;
  return true;
}

// The returned pointer alone tells success: error is also written when things go well, first with
// the driver's name by DisplayAvailable.
std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string& error) {
  if (!DisplayAvailable(error)) return nullptr;
  std::unique_ptr<Window> w(new Window());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  // Desktop core profile first, then ES 3.0 (phones, some embedded drivers).
  struct Attempt {
    int profile, major, minor;
    bool gles;
  };
  // The attributes take effect when a window is created, so each attempt sets them first and makes
  // a new window. Only a failed context leads to the next attempt; a failed window ends the
  // search.
  for (Attempt a : {Attempt{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false},
                    Attempt{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}}) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  o.width, o.height, flags);
    if (!w->window_) {
      error = std::string("could not open a window: ") + SDL_GetError();
      return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_) {
      w->gles_ = a.gles;
      break;
    }
    error = std::string("no OpenGL context: ") + SDL_GetError();
    SDL_DestroyWindow(w->window_);
    // Cleared so that the destructor does not destroy the window again if no attempt succeeds.
    w->window_ = nullptr;
  }
  if (!w->context_) return nullptr;
  // LoadGl comes after this because GL functions are looked up for the current context.
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // The loop paces itself; vsync is not counted on.
  SDL_GL_SetSwapInterval(0);
  const char* missing = nullptr;
  if (!LoadGl(missing)) {
    error = std::string("the OpenGL driver lacks ") + missing;
    return nullptr;
  }
  return w;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  // The video was started for this window; a later one connects afresh (its display may be
  // another).
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Drains the queue, and listeners see the closing event too. closed_ is never reset, so the result
// stays false from then on. A listener must not call AddListener, since growing listeners_ would
// break the loop.
bool Window::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    for (auto& l : listeners_) l(e);
    if (e.type == SDL_QUIT) closed_ = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
  }
  return !closed_;
}

int Window::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void Window::Swap() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace engine::gfx
