/*
 * Frames a point of the scene between two bars that grow from opposite screen edges, and ties them
 * to the camera's move there and back. ShowFocusWindow runs the full scene: the camera starts,
 * UpdateMovingFocus steers the bars frame by frame, and the camera's arrival stops that routine
 * and may set a timer for EndFocus. ShowFocusBars moves only the bars, by tween. Both opening
 * routines set focusActive, which EndFocus needs before it will release anything, and
 * closingDuration, which HideBars reads, so opening has to come before closing.
 */
#include <algorithm>
#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "engine/ui/tween/Tweens.h"
#include "game/core/Manager.h"
#include "game/player/CameraManager.h"
#include "game/ui/MessageWindow.h"

// The focus bars and camera-focus scenes of the message window.

namespace vorlane {

namespace {

float Whole(float x) {
  // In the default rounding mode 300.5 gives 300 and 301.5 gives 302, so bar targets land on whole
  // pixels.
  return std::nearbyint(x);  // halves to even
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// Serves references to components by switching the object that holds them. As in the overload
// above, an empty reference is skipped, so a scene may leave elements out.
template <typename W>
void SetActive(const engine::Ref<W>& w, bool on) {
  if (w) w->gameObject().SetActive(on);
}

// Critically damped smoothing toward a target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float maxChange = maxSpeed * smoothTime;
  // Limits how much of the gap one step sees. With a smooth time of 0.5 and a top speed of 350 the
  // limit is 175, so going from 0 to 400 the step aims at 175.
  const float change = std::clamp(current - target, -maxChange, maxChange);
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float out = (current - change) + (change + temp) * exp;
  // True when the step passed the target from either side, or when current already equals it. The
  // value then snaps to the target; the dt test avoids dividing zero by zero on a step of no
  // length.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = dt > 0.0f ? (out - target) / dt : 0.0f;
  }
  return out;
}

}  // namespace

engine::Vec3 MessageWindow::ViewportPoint(engine::Vec3 worldPoint) const {
  engine::Camera* cam = engine::Camera::main(world());
  // Without a main camera the point counts as the screen centre, so callers can still work out bar
  // sizes.
  if (!cam) return {0.5f, 0.5f, 0.0f};
  return cam->WorldToViewportPoint(worldPoint);
}

// Pins each bar to one edge and stretches it along that edge, so sizeDelta is zero along the edge
// and holds the thickness across it. Both bars restart at zero thickness.
void MessageWindow::SizeBars(FocusDirection direction) {
  if (!modalBG1 || !modalBG2) return;
  modalBG1->anchored = modalBG2->anchored = true;
  if (direction == FocusDirection::Vertical) {
    modalBG1->anchorMin = {0.0f, 0.0f};
    modalBG1->anchorMax = {0.0f, 1.0f};
    modalBG2->anchorMin = {1.0f, 0.0f};
    modalBG2->anchorMax = {1.0f, 1.0f};
  } else {
    modalBG1->anchorMin = {0.0f, 1.0f};
    modalBG1->anchorMax = {1.0f, 1.0f};
    modalBG2->anchorMin = {0.0f, 0.0f};
    modalBG2->anchorMax = {1.0f, 0.0f};
  }
  for (engine::Widget* bar : {modalBG1.Get(), modalBG2.Get()}) {
    bar->anchoredPosition = {0.0f, 0.0f};
    bar->sizeDelta = {0.0f, 0.0f};
  }
}

void MessageWindow::SetupFocusAssets(FocusDirection direction) {
  // Done before the bars are switched on, so they don't appear with the thickness or anchors of an
  // earlier focus.
  SizeBars(direction);
  Show();
  if (messageWindowLabel) messageWindowLabel->SetText("");
  SetActive(modalBG1, true);
  SetActive(modalBG2, true);
  SetActive(messageWindowActionButton, false);
  SetActive(largeBG, false);
  SetActive(smallBG, false);
  SetActive(messageWindowConfirmButton, false);
  SetActive(messageWindowCancelButton, false);
  SetActive(npcSprite, false);
  SetActive(optionPopupCloseButton, false);
  SetActive(textButton1, false);
  SetActive(textButton2, false);
  PanelsOff();
}

void MessageWindow::SetBar(engine::Widget* bar, engine::Vec2 size, float duration) {
  if (!bar) return;
  Tweens().Size(*bar, size, duration)->SetTimeBase(engine::TimeBase::GameClock);
}

engine::Vec2 MessageWindow::BarSize(const engine::Widget* bar) const {
  return bar ? bar->sizeDelta : engine::Vec2(0.0f);
}

void MessageWindow::ShowFocusBars(FocusDirection direction, engine::Vec3 focusPoint, float width,
                                  float duration, bool offsetAllowed) {
  // A window that is already active keeps its content, bar anchors and current bar sizes; only an
  // inactive one is laid out afresh.
  if (!gameObject().activeSelf()) SetupFocusAssets(direction);
  StartRoutine(PopBars(direction, focusPoint, width, duration, offsetAllowed), "PopBars");
}

engine::Routine MessageWindow::PopBars(FocusDirection direction, engine::Vec3 p, float width,
                                       float duration, bool offsetAllowed) {
  // Set before the wait, so an EndFocus that comes during that frame is not ignored.
  focusActive = true;
  co_await engine::NextFrame{};
  focusDirection = direction;
  closingDuration = duration * closeToOpenRatio;
  const engine::Vec2 screen = world().System<engine::Screen>().size();
  if (direction == FocusDirection::Vertical) {
    // Here p is already in viewport units, unlike the world point UpdateMovingFocus projects. On a
    // screen 1000 wide, p.x = 0.5 and width = 0.4 give 300 for each bar, leaving 400 open.
    const float endA = Whole((p.x - width / 2.0f) * screen.x);
    const float endB = Whole((1.0f - p.x - width / 2.0f) * screen.x);
    world().log().Infof("focussing ... focal point: {}endA: {} endB: {}", p.x, endA, endB);
    SetBar(modalBG1.Get(), {endA, endA}, BAR_TWEEN_SECONDS);
    SetBar(modalBG2.Get(), {endB, endA}, BAR_TWEEN_SECONDS);
  } else {
    const float y = p.y + (offsetAllowed ? focalPointHorizontalOffset : 0.0f);
    SetBar(modalBG1.Get(), {0.0f, Whole((1.0f - y - width / 2.0f) * screen.y)}, BAR_TWEEN_SECONDS);
    SetBar(modalBG2.Get(), {0.0f, Whole((y + width / 2.0f) * screen.y)}, BAR_TWEEN_SECONDS);
  }
}

engine::Routine MessageWindow::UpdateMovingFocus(FocusParameters focus) {
  SetupFocusAssets(focus.direction);
  focusActive = true;
  // The world point is taken once, but projected again on each pass below, so the bars follow it
  // across the screen while the camera moves. Without a focal point the offset alone is used.
  const engine::Vec3 q =
      (focus.focalPoint ? focus.focalPoint->position() : engine::Vec3(0.0f)) + focus.barsOffset;
  focusDirection = focus.direction;
  closingDuration = focus.duration * closeToOpenRatio;
  float t = 0.2f;
  co_await engine::NextFrame{};
  // Holds the bars for about 0.2 seconds of game time before they start to move.
  while (t > 0.0f) {
    t -= Manager::deltaTime();
    if (t > 0.0f) co_await engine::NextFrame{};
  }
  t = 0.0f;
  float velocityA = 0.0f, velocityB = 0.0f;
  engine::Log& log = world().log();
  for (;;) {
    const engine::Vec3 p = ViewportPoint(q);
    const engine::Vec2 screen = world().System<engine::Screen>().size();
    const float w = focus.width;
    const engine::Vec2 a = BarSize(modalBG1.Get()), b = BarSize(modalBG2.Get());
    if (focus.direction == FocusDirection::Vertical) {
      const float endA = Whole((p.x - w / 2.0f) * screen.x);
      const float endB = Whole((1.0f - p.x - w / 2.0f) * screen.x);
      log.Infof("focussing ... focal point: ({}, {}, {})endA: {} endB: {}", p.x, p.y, p.z, endA,
                endB);
      // Starts from the bar's present width, so each frame covers the fraction t of what is left:
      // from 100 toward 300, t = 0.5 gives 200, then t = 0.6 gives 260.
      const float widthA = engine::mathf::Lerp(a.x, endA, t);
      const float widthB = engine::mathf::Lerp(b.x, endB, t);
      if (modalBG1) modalBG1->sizeDelta = {widthA, 0.0f};
      if (modalBG2) modalBG2->sizeDelta = {widthB, 0.0f};
      log.Infof(
          "$N- RUNNING UpdateMovingFocus()! ... time({}) ; endA: {} ; endB: {} ; aPos: {} ; bPos: "
          "{}",
          Manager::time(), endA, endB, widthA, widthB);
    } else {
      const float targetA = Whole((1.0f - p.y - w / 2.0f) * screen.y);
      const float targetB = Whole((p.y + w / 2.0f) * screen.y);
      log.Infof("focussing ... focal point: ({}, {}, {})endA: {} endB: {}", p.x, p.y, p.z, targetA,
                targetB);
      // The elapsed time is the smoothing step, as the bars have always moved.
      const float heightA = SmoothDamp(a.y, targetA, velocityA, 0.5f, 350.0f, t);
      const float heightB = SmoothDamp(b.y, targetB, velocityB, 0.5f, 350.0f, t);
      if (modalBG1) modalBG1->sizeDelta = {0.0f, heightA};
      if (modalBG2) modalBG2->sizeDelta = {0.0f, heightB};
      log.Infof(
          "$N- RUNNING UpdateMovingFocus()! ... time({}) ; endA: {} ; endB: {} ; aPos: {} ; bPos: "
          "{}",
          Manager::time(), targetA, targetB, heightA, heightB);
    }
    t += Manager::deltaTime();
    // Tested after the step, so even a zero duration gets one pass; with t = 0 it leaves the bars
    // where they are.
    if (t >= focus.duration) co_return;
    co_await engine::NextFrame{};
  }
}

void MessageWindow::HideBars(std::function<void()> callback) {
  world().log().Info("HideBars!!");
  SetBar(modalBG1.Get(), {0.0f, 0.0f}, closingDuration);
  SetBar(modalBG2.Get(), {0.0f, 0.0f}, closingDuration);
  // The callback waits a fixed time, not for the tween: a focus of 2 seconds at the default ratio
  // closes in 1.3, well after the callback has run.
  if (callback) Manager::CallLater(*this, std::move(callback), HIDE_BARS_CALLBACK_DELAY);
  focusActive = false;
}

void MessageWindow::ShowFocusWindow(const FocusParameters& focus, float focusTime,
                                    OnFocusComplete focusIn, OnFocusComplete focusOut) {
  CameraFocus(
      focus,
      [this, focusIn = std::move(focusIn)] {
        if (focusIn) focusIn();
        FocusInComplete();
      },
      std::move(focusOut));
  _focusTime = focusTime;
  Show();
  AllElementsOff();
  StartRoutine(UpdateMovingFocus(focus), "UpdateMovingFocus");
  lockFocus = focus.lockFocus;
}

void MessageWindow::FocusInComplete() {
  // Ends UpdateMovingFocus, which would otherwise go on writing bar sizes against the closing
  // tween. With a focus time of zero or less no timer is set and the focus stays until EndFocus is
  // called.
  StopAllRoutines();
  if (_focusTime > 0.0f) {
    Manager::CallLater(
        *this, [this] { EndFocus(); }, _focusTime);
  }
}

void MessageWindow::EndFocus(bool focusOut) {
  world().log().Info("$N- END FOCUS");
  active = false;
  if (!focusActive) return;
  if (focusOut) {
    const int window = window_;
    // The confirm and window number are taken now, not when the camera returns, so a window opened
    // meanwhile keeps its own confirm. Passing false hides the bars but leaves the camera and the
    // confirm alone.
    Once closing = TakeConfirm();
    CameraRelease([this, window, closing] { HideStep(window, closing); });
  }
  HideBars();
}

void MessageWindow::EndFocus(OnFocusComplete cameraCallback) {
  active = false;
  // Without an active focus the callback is dropped, not run. HideBars clears the flag, so a
  // second call stops here too.
  if (!focusActive) return;
  HideBars();
  CameraRelease(std::move(cameraCallback));
}

// The camera rig reports its arrival and its return through the focus-in and focus-out
// callbacks. Without a rig (a bare window in a test world) the arrival counts after the focus's
// duration and the return after the closing time.
void MessageWindow::CameraFocus(const FocusParameters& focus, OnFocusComplete focusIn,
                                OnFocusComplete focusOut) {
  if (CameraManager* cam = Manager::cam()) {
    cam->ActivateFocus(focus, std::move(focusIn), std::move(focusOut));
    return;
  }
  if (focusOut) cameraOut_.push_back(std::move(focusOut));
  if (focusIn) Manager::CallLater(*this, std::move(focusIn), focus.duration);
}

void MessageWindow::CameraRelease(OnFocusComplete focusOut) {
  if (CameraManager* cam = Manager::cam()) {
    cam->DeactivateFocus(std::move(focusOut));
    return;
  }
  if (focusOut) cameraOut_.push_back(std::move(focusOut));
  if (cameraOut_.empty()) return;
  Manager::CallLater(
      *this,
      [this] {
        std::vector<OnFocusComplete> out;
        // Emptied before the callbacks run, so one that queues another does not change the list
        // being walked, and a second pending release finds nothing to run twice.
        out.swap(cameraOut_);
        for (auto& f : out)
          if (f) f();
      },
      closingDuration);
}

}  // namespace vorlane
