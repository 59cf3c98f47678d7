/*
 * Shows live engine state in a Dear ImGui window that has a context of its own. Events enter
 * through HandleEvent, BuildFrame turns the current state into draw data, and Render passes that
 * data to OpenGL, so a frame must be built before it can be drawn. Log lines and frame times are
 * collected even while the overlay is hidden. ImGui works on one global current context, so the
 * methods here select theirs before using it. The built_ flag tells whether there is a frame since
 * the last toggle to draw or to ask about input capture.
 */
#include "engine/gfx/DevOverlay.h"

#include <algorithm>
#include <numeric>

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInputSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Affects only the next tree node or header, so it must come right before it. With false it leaves
// alone whatever the user opened or closed.
void OpenIf(bool open) {
  if (open) ImGui::SetNextItemOpen(true);
}

void ObjectNode(const GameObject& go, bool openAll) {
  // Every node has the label "node", so the object's address is what keeps them apart. Objects
  // with equal names open separately, and a rename doesn't fold the node.
  ImGui::PushID(&go);
  OpenIf(openAll);
  const bool open = ImGui::TreeNodeEx("node", ImGuiTreeNodeFlags_None, "%s%s", go.name().c_str(),
                                      go.activeSelf() ? "" : "  (inactive)");
  if (open) {
    for (const auto& c : go.components()) {
      const std::string_view type = c->TypeName();
      // The type name is a string_view, which need not end in a zero byte, hence the explicit
      // length.
      ImGui::BulletText("%.*s%s", static_cast<int>(type.size()), type.data(),
                        c->enabled() ? "" : "  (off)");
    }
    for (const Transform* child : go.transform().children())
      ObjectNode(child->gameObject(), openAll);
    ImGui::TreePop();
  }
  ImGui::PopID();
}

// Adds a parent before its children, one level deeper each time: a root is 0, its child 1, its
// grandchild 2.
void TreeLines(const GameObject& go, int depth, std::vector<DevOverlay::TreeLine>& out) {
  DevOverlay::TreeLine line{depth, go.name(), go.activeSelf(), {}};
  for (const auto& c : go.components()) line.components.emplace_back(c->TypeName());
  out.push_back(std::move(line));
  for (const Transform* child : go.transform().children())
    TreeLines(child->gameObject(), depth + 1, out);
}

}  // namespace

DevOverlay::DevOverlay(World& world) : world_(world) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  // Puts back whatever context was current before. If there was none, none is current now either,
  // so later methods can't count on it.
  ImGui::SetCurrentContext(previous);
  // The sink holds `this`, so it must be removed before the overlay goes away. The text is copied
  // into log_, and the 201st line pushes out the first.
  logSink_ = world_.log().AddSink([this](LogLevel, std::string_view text) {
    log_.emplace_back(text);
    if (log_.size() > LOG_LINES) log_.pop_front();
  });
}

// The sink goes first so that no log line reaches a dying object. The backends keep their state in
// the ImGui context and have to shut down before it is destroyed.
DevOverlay::~DevOverlay() {
  world_.log().RemoveSink(logSink_);
  MakeCurrent();
  if (rendererReady_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
  }
  ImGui::DestroyContext(context_);
}

void DevOverlay::MakeCurrent() const {
  ImGui::SetCurrentContext(context_);
}

bool DevOverlay::AttachWindow(SDL_Window* window, void* glContext, const char* glslVersion) {
  MakeCurrent();
  // Once attached, a further call succeeds without changing anything, even if it names another
  // window.
  if (rendererReady_) return true;
  if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext)) {
    world_.log().Errorf("[Error] developer overlay: the SDL backend did not start");
    return false;
  }
  if (!ImGui_ImplOpenGL3_Init(glslVersion)) {
    // Undoes the half that did start, so that rendererReady_ == false means neither backend is
    // running and the call can be repeated.
    ImGui_ImplSDL2_Shutdown();
    world_.log().Errorf("[Error] developer overlay: the OpenGL backend did not start");
    return false;
  }
  window_ = window;
  rendererReady_ = true;
  return true;
}

bool DevOverlay::wantsMouse() const {
  // ImGui works out its capture flags while starting a frame, so until one is built the game keeps
  // its input.
  if (!visible_ || !built_) return false;
  MakeCurrent();
  return ImGui::GetIO().WantCaptureMouse;
}

bool DevOverlay::wantsKeyboard() const {
  if (!visible_ || !built_) return false;
  MakeCurrent();
  return ImGui::GetIO().WantCaptureKeyboard;
}

// The toggle key is swallowed on press, repeat and release alike, but only the first press
// switches, so holding it down doesn't make the overlay flicker.
bool DevOverlay::HandleEvent(const SDL_Event& e) {
  if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.keysym.scancode == TOGGLE_KEY) {
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
      visible_ = !visible_;
      // The last frame is out of date after a toggle. Until BuildFrame runs again, nothing is
      // drawn and no input is claimed.
      built_ = false;
    }
    return true;
  }
  if (!visible_) return false;
  MakeCurrent();
  if (rendererReady_) {
    ImGui_ImplSDL2_ProcessEvent(&e);
  } else {
    // Without a window the pointer goes to ImGui directly (screen pixels, y down).
    ImGuiIO& io = ImGui::GetIO();
    if (e.type == SDL_MOUSEMOTION)
      io.MousePos = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
    if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.button >= 1 &&
        e.button.button <= 3) {
      io.MousePos = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      io.MouseDown[e.button.button - 1] = e.type == SDL_MOUSEBUTTONDOWN;
    }
  }
  // ImGui has already received the event at this point; the answer only decides whether the game
  // sees it too, and rests on the last built frame.
  if (SdlInputSource::IsMouseEvent(e)) return wantsMouse();
  if (SdlInputSource::IsKeyboardEvent(e)) return wantsKeyboard();
  return false;
}

// Keeps a sliding window of the latest 120 samples, so one slow frame stops counting as the worst
// after 120 more.
void DevOverlay::RecordFrameTime(float milliseconds) {
  frames_.push_back(milliseconds);
  if (frames_.size() > FRAME_SAMPLES) frames_.pop_front();
}

float DevOverlay::averageFrameMs() const {
  // Avoids dividing by zero before the first sample. For 10, 20 and 30 ms the average is 20 and
  // worstFrameMs gives 30.
  if (frames_.empty()) return 0.0f;
  return std::accumulate(frames_.begin(), frames_.end(), 0.0f) / static_cast<float>(frames_.size());
}

float DevOverlay::worstFrameMs() const {
  return frames_.empty() ? 0.0f : *std::max_element(frames_.begin(), frames_.end());
}

std::vector<DevOverlay::TreeLine> DevOverlay::ObjectTree(const World& world) {
  std::vector<TreeLine> out;
  // Starts only at objects without a parent, since TreeLines reaches the others through their
  // parents. Empty slots in the list are skipped.
  for (const auto& go : world.objects())
    if (go && !go->transform().parent()) TreeLines(*go, 0, out);
  return out;
}

// With a window attached, the backends supply size and time and both arguments go unused;
// otherwise the arguments stand in for them.
void DevOverlay::BuildFrame(Vec2 displaySize, float deltaTime) {
  if (!visible_) return;
  MakeCurrent();
  ImGuiIO& io = ImGui::GetIO();
  if (rendererReady_) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
  } else {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);  // builds the font once
    // The lower limits keep ImGui's input valid: it expects time to advance between frames, so a
    // deltaTime of 0 becomes 0.0001.
    io.DisplaySize = {std::max(displaySize.x, 1.0f), std::max(displaySize.y, 1.0f)};
    io.DeltaTime = std::max(deltaTime, 1e-4f);
  }
  ImGui::NewFrame();
  DrawWindows();
  // Only completes the draw data; nothing reaches the screen until DevOverlay::Render.
  ImGui::Render();
  built_ = true;
}

void DevOverlay::DrawWindows() {
  // FirstUseEver sets the place just once, so the user can move the window. As no ini file is
  // written, each run starts here again.
  ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({440, 560}, ImGuiCond_FirstUseEver);
  ImGui::Begin("Developer overlay (F1)");

  ImGui::Text("Frame %.2f ms, worst %.2f ms (last %zu)", averageFrameMs(), worstFrameMs(),
              frames_.size());
  if (!frames_.empty()) {
    std::vector<float> samples(frames_.begin(), frames_.end());
    // The scale leaves a fifth of headroom above the worst frame, and at least 1 ms: 20 ms gives a
    // top of 24, while 0.5 ms gives 1.
    ImGui::PlotLines("##frames", samples.data(), static_cast<int>(samples.size()), 0, nullptr, 0.0f,
                     std::max(worstFrameMs() * 1.2f, 1.0f), {0, 40});
  }
  // Calling an empty std::function would throw, so an unset gameState shows as "-".
  const std::string state = gameState ? gameState() : std::string("-");
  ImGui::Text("Game state: %s", state.c_str());
  const Scene* scene = world_.activeScene();
  ImGui::Text("Scene: %s, %zu objects, frame %d", scene ? scene->name().c_str() : "-",
              world_.objects().size(), world_.time().frameCount());

  OpenIf(openAll_);
  if (ImGui::CollapsingHeader("Objects")) {
    for (const auto& go : world_.objects())
      if (go && !go->transform().parent()) ObjectNode(*go, openAll_);
  }

  OpenIf(openAll_);
  if (ImGui::CollapsingHeader("Input")) {
    Input& in = world_.input();
    for (const char* name : {"moveStick", "fireStick"}) {
      const TouchStick& s = in.Stick(name);
      ImGui::Text("%s %s (%.2f, %.2f) pressure %.2f", name, s.held() ? "held" : "free",
                  s.vector().x, s.vector().y, s.pressure());
    }
    ImGui::Text("axes (%.2f, %.2f) right (%.2f, %.2f)%s", in.GetAxisRaw("Horizontal"),
                in.GetAxisRaw("Vertical"), in.GetAxisRaw("Right Stick Horizontal"),
                in.GetAxisRaw("Right Stick Vertical"), in.gamepadConnected() ? "  controller" : "");
    std::string held;
    for (const char* b : {"Fire", "Melee", "Pause", "Reload"})
      if (in.GetButton(b)) held += std::string(held.empty() ? "" : ", ") + b;
    ImGui::Text("buttons: %s", held.empty() ? "-" : held.c_str());
    ImGui::Text("mouse (%.0f, %.0f)%s, %d touches", in.mousePosition().x, in.mousePosition().y,
                in.GetMouseButton(0) ? " down" : "", in.touchCount());
  }

  OpenIf(openAll_);
  if (ImGui::CollapsingHeader("Physics")) {
    if (const PhysicsWorld* physics = world_.FindSystem<PhysicsWorld>()) {
      // One view serves both the counts and the lists below, so they agree with each other.
      const PhysicsDebugView view = physics->DebugView();
      ImGui::Text("%zu bodies, %zu colliders, %zu contacts, %lld steps", view.bodies.size(),
                  view.colliders.size(), view.contacts.size(), view.steps);
      OpenIf(openAll_);
      if (ImGui::TreeNode("Bodies")) {
        for (const auto& b : view.bodies)
          ImGui::BulletText("%s  layer %d%s%s  at (%.2f, %.2f, %.2f)  v (%.2f, %.2f, %.2f)",
                            b.name.c_str(), b.layer, b.kinematic ? " kinematic" : "",
                            b.sleeping ? " sleeping" : "", b.position.x, b.position.y, b.position.z,
                            b.velocity.x, b.velocity.y, b.velocity.z);
        ImGui::TreePop();
      }
      OpenIf(openAll_);
      if (ImGui::TreeNode("Contacts")) {
        for (const auto& c : view.contacts)
          ImGui::BulletText("%s - %s%s, %d points", c.a.c_str(), c.b.c_str(),
                            c.trigger ? " (trigger)" : "", c.points);
        ImGui::TreePop();
      }
    } else {
      ImGui::TextUnformatted("no physics");
    }
  }

  if (ImGui::CollapsingHeader("Log", ImGuiTreeNodeFlags_DefaultOpen)) {
    ImGui::BeginChild("log", {0, 0}, true, ImGuiWindowFlags_HorizontalScrollbar);
    for (const auto& line : log_) ImGui::TextUnformatted(line.c_str());
    // Follows new lines only while the view is already at the bottom; after scrolling up, the
    // reader's position stays put.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
  }
  ImGui::End();
  // The request lasts for one drawn frame, after which nodes can be closed again. While hidden,
  // this is not reached, so OpenAll waits until the overlay is shown.
  openAll_ = false;
}

void DevOverlay::Render() {
  if (!visible_ || !built_ || !rendererReady_) return;
  MakeCurrent();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// The data belongs to the ImGui context and changes with the next BuildFrame, so callers shouldn't
// hold on to the pointer.
const ImDrawData* DevOverlay::drawData() const {
  if (!visible_ || !built_) return nullptr;
  MakeCurrent();
  return ImGui::GetDrawData();
}

}  // namespace engine
