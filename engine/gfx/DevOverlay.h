#pragma once

#include <SDL.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Vec.h"

struct ImGuiContext;
struct ImDrawData;

namespace engine {

class World;

// The developer overlay (Dear ImGui), off until its key is pressed: frame times, the game
// state, the object tree with each object's components, the input as the game reads it, the
// physics bodies and contacts, and the log. It takes the mouse and keyboard only while ImGui wants them, so the game
// keeps its input when the pointer is not over an overlay window.
//
// Without a window (tests, headless runs) it still builds its frames, so what it shows can
// be checked; Render draws only after AttachWindow.
class DevOverlay {
 public:
  static constexpr SDL_Scancode TOGGLE_KEY = SDL_SCANCODE_F1;
  static constexpr size_t LOG_LINES = 200;
  static constexpr size_t FRAME_SAMPLES = 120;

  explicit DevOverlay(World& world);
  ~DevOverlay();
  DevOverlay(const DevOverlay&) = delete;
  DevOverlay& operator=(const DevOverlay&) = delete;

  // Draws into this window's OpenGL context from now on; false (and a log line) on failure.
  bool AttachWindow(SDL_Window* window, void* glContext,
                    const char* glslVersion = "#version 330 core");

  bool visible() const { return visible_; }
  void SetVisible(bool on) { visible_ = on; }

  // True when the event is the overlay's and the game should not see it: the toggle key, and
  // while the overlay shows, the mouse or keys ImGui asked for in its last frame.
  bool HandleEvent(const SDL_Event& e);
  bool wantsMouse() const;
  bool wantsKeyboard() const;

  void RecordFrameTime(float milliseconds);
  // What the game reports as its state (set by the app).
  std::function<std::string()> gameState;

  // Builds this frame's windows for a screen of `displaySize` pixels; nothing while hidden.
  void BuildFrame(Vec2 displaySize, float deltaTime);
  // Opens every section and tree node in the next frame.
  void OpenAll() { openAll_ = true; }
  // Draws the last built frame into the attached window.
  void Render();
  // The last built frame (null while hidden or before the first).
  const ImDrawData* drawData() const;

  const std::deque<std::string>& logLines() const { return log_; }
  float averageFrameMs() const;
  float worstFrameMs() const;

  // One line of the object tree: depth, the object's name and its components.
  struct TreeLine {
    int depth = 0;
    std::string name;
    bool active = true;
    std::vector<std::string> components;
  };
  static std::vector<TreeLine> ObjectTree(const World& world);

 private:
  void MakeCurrent() const;
  void DrawWindows();

  World& world_;
  ImGuiContext* context_ = nullptr;
  int logSink_ = -1;
  bool visible_ = false;
  bool built_ = false;
  bool openAll_ = false;
  SDL_Window* window_ = nullptr;
  bool rendererReady_ = false;
  std::deque<std::string> log_;
  std::deque<float> frames_;
};

}  // namespace engine
