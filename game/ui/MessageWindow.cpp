/*
 * Runs the pop-up panel for messages, dialogue, confirmations and two-way choices. A set-up call
 * shows the panel, fills in its parts and stores the caller's callbacks; the button handlers then
 * page on or close, and closing ends in HideStep, which switches the object off and tells the UI
 * manager. Paging and closing are delayed, so another window may be shown before they fall due.
 * For that reason Show raises window_, and each delayed step carries the number it began with.
 * Show also clears the confirm and cancel callbacks, so they must be stored after it.
 */
#include "game/ui/MessageWindow.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/Message.h"
#include "engine/scene/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "engine/ui/tween/Tweens.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"
#include "game/ui/UIManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(MessageWindow)

namespace {

// Empty Refs are passed over, so a scene may leave parts of the window out.
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// For a component Ref the whole object that carries it is switched.
template <typename W>
void SetActive(const engine::Ref<W>& w, bool on) {
  if (w) w->gameObject().SetActive(on);
}

const char* SpriteOf(MessageButtonState s) {
  switch (s) {
    case MessageButtonState::OK:
      return "button - ok";
    case MessageButtonState::Close:
      return "button - close";
    case MessageButtonState::Next:
      return "button - next";
    case MessageButtonState::Unlock:
      return "button - unlock";
    // None has no picture; UpdateActionButton then leaves the sprite as it is.
    default:
      return nullptr;
  }
}

// Empties the holder before the call, so a callback that leads back to the same holder finds
// nothing to run again. The explicit null is needed because a moved-from std::function is not
// guaranteed to be empty.
void RunOnce(std::function<void()>& f) {
  if (!f) return;
  auto run = std::move(f);
  f = nullptr;
  run();
}

}  // namespace

void MessageWindow::LabelSetting::Read(engine::Fields& f) {
  f.field("pos", pos).field("pixelsWidth", pixelsWidth).field("pivot", pivot);
}

void MessageWindow::DialogueEntry::Read(engine::Fields& f) {
  f.field("caption", caption).field("imageName", imageName).field("targetPosition", targetPosition);
}

void MessageWindow::Read(engine::Fields& f) {
  f.ref("windowRoot", windowRoot)
      .ref("messageWindowLabel", messageWindowLabel)
      .ref("largeBG", largeBG)
      .ref("smallBG", smallBG)
      .ref("messageWindowActionButton", messageWindowActionButton)
      .ref("ActionButtonSprite", ActionButtonSprite)
      .ref("messageWindowConfirmButton", messageWindowConfirmButton)
      .ref("messageWindowCancelButton", messageWindowCancelButton)
      .ref("optionPopupCloseButton", optionPopupCloseButton)
      .ref("textButton1", textButton1)
      .ref("textButton2", textButton2)
      .ref("textButton1Label", textButton1Label)
      .ref("textButton2Label", textButton2Label)
      .ref("npcSprite", npcSprite)
      .ref("modalBG1", modalBG1)
      .ref("modalBG2", modalBG2)
      .field("nextSound", nextSound)
      .field("dialogLabelSetting", dialogLabelSetting)
      .field("messageLabelSetting", messageLabelSetting)
      .field("confirmationLabelSetting", confirmationLabelSetting)
      .field("tweenStart", tweenStart)
      .field("tweenEnd", tweenEnd)
      .field("tweenBStart", tweenBStart)
      .field("tweenBEnd", tweenBEnd)
      .field("tweenCStart", tweenCStart)
      .field("tweenCEnd", tweenCEnd)
      .field("tweenDuration", tweenDuration)
      .field("closeToOpenRatio", closeToOpenRatio)
      .field("modalOpacity", modalOpacity)
      .field("okButtonPositionB", okButtonPositionB)
      .field("cancelButtonPositionB", cancelButtonPositionB)
      .field("focalPointHorizontalOffset", focalPointHorizontalOffset);
  ReadPanels(f);
}

bool MessageWindow::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  static const auto table = engine::MessageTable<MessageWindow>()
                                .On("OnAction", &MessageWindow::OnAction)
                                .On("OnConfirm", &MessageWindow::OnConfirm)
                                .On("OnCancel", &MessageWindow::OnCancel)
                                .On("LockButton", &MessageWindow::LockButton);
  return table.Dispatch(*this, name, arg);
}

engine::TweenGroup& MessageWindow::Tweens() {
  return world().System<engine::Tweens>().Group(TWEEN_GROUP);
}

// The two differ while a window is closing: active falls at once, but the object stays on until
// HideStep. A panel on its way out therefore counts as closed.
bool MessageWindow::isOpen() const {
  return active && gameObject().activeSelf();
}

// ---------------------------------------------------------------------------------------------
// Set-up and the shared steps

void MessageWindow::Init() {
  // SetupLabel takes x and y from its setting and keeps this z, so the label stays at its depth.
  if (messageWindowLabel) messageLabelPos = messageWindowLabel->transform().localPosition();
  const float w = static_cast<float>(world().System<engine::Screen>().width());
  // The x of the start points is replaced by the screen width, whatever the scene holds: at 1920
  // wide, tweenStart begins at -1920 on the left and the other two at 1920 on the right. Their y
  // and z are kept.
  tweenStart.x = -w;
  tweenBStart.x = w;
  tweenCStart.x = w;
}

// Callbacks left by the previous window are dropped, so a set-up must store its own after this
// call. The raised number makes the earlier window's pending steps out of date.
void MessageWindow::Show() {
  confirmDelegate = nullptr;
  cancelDelegate = nullptr;
  gameObject().SetActive(true);
  active = true;
  ++window_;
}

void MessageWindow::SetupLabel(const LabelSetting& setting) {
  if (!messageWindowLabel) return;
  messageWindowLabel->pivot = setting.pivot;
  messageWindowLabel->lineWidth = static_cast<float>(setting.pixelsWidth);
  messageWindowLabel->transform().SetLocalPosition(
      {setting.pos.x, setting.pos.y, messageLabelPos.z});
}

// The action button is not among these parts; each set-up switches it for itself.
void MessageWindow::AllElementsOff() {
  SetActive(messageWindowConfirmButton, false);
  SetActive(messageWindowCancelButton, false);
  SetActive(npcSprite, false);
  SetActive(optionPopupCloseButton, false);
  SetActive(textButton1, false);
  SetActive(textButton2, false);
  SetActive(largeBG, false);
  SetActive(smallBG, false);
  PanelsOff();
}

void MessageWindow::RegisterListeners() {
  // Clearing first keeps a window shown over an open one from being subscribed twice, with the
  // first pair of handles lost.
  RemoveListeners();
  confirmHandle_ = Manager::OnConfirmEvent().Add([this] { OnAction(); });
  cancelHandle_ = Manager::OnCancelEvent().Add([this] { OnActionCancel(); });
}

void MessageWindow::RemoveListeners() {
  if (confirmHandle_) Manager::OnConfirmEvent().Remove(confirmHandle_);
  if (cancelHandle_) Manager::OnCancelEvent().Remove(cancelHandle_);
  // Zero stands for no listener, which makes a second removal harmless.
  confirmHandle_ = cancelHandle_ = 0;
}

// Moves the confirm into a shared holder. Two close steps can hold the same one, and the first to
// run empties it for both; a window shown later stores its own confirm without touching this one.
MessageWindow::Once MessageWindow::TakeConfirm() {
  auto once = std::make_shared<std::function<void()>>(std::move(confirmDelegate));
  confirmDelegate = nullptr;
  return once;
}

// Sliding in goes from start to finish. Sliding out goes from wherever the panel is to start, and
// finish is not used. Only the way out uses closing.
void MessageWindow::TweenPos(bool in, engine::Vec3 start, engine::Vec3 finish, float duration,
                             Once closing) {
  // OnAction refuses presses while this is set, so the button does nothing until the panel has
  // arrived.
  locked = true;
  const int window = window_;
  const float time = duration * SLIDE_TIME_FACTOR;
  if (!in) {
    // Timed on the clock rather than on the tween: a window shown meanwhile takes the panel's
    // tween over, and this window's close step must still run.
    Manager::CallLater(
        *this, [this, window, closing] { HideStep(window, closing); }, time + ACTION_DELAY);
  }
  // With no panel to move there is no tween to lift the lock, so it is lifted here. The close step
  // is already scheduled by now and does not need the panel.
  if (!windowRoot) {
    if (in) locked = false;
    return;
  }
  if (in) windowRoot->SetLocalPosition(start);
  auto tween = Tweens().LocalPosition(*windowRoot, in ? finish : start, time);
  tween->SetEase(in ? engine::Ease::InSine : engine::Ease::OutSine)
      .SetTimeBase(engine::TimeBase::GameClock);
  if (in) {
    tween->OnComplete([this, window] {
      // If another window has been shown since, the lock belongs to its own slide and must stay.
      if (window == window_) locked = false;
    });
  }
}

// The confirm runs before the window number is compared, for two reasons: a window that was
// replaced still gets its confirm, and if the callback itself shows a window, the raised number
// keeps this step from closing it.
void MessageWindow::HideStep(int window, Once closing) {
  if (closing && *closing) RunOnce(*closing);
  // A later window has been shown meanwhile: it is not this step's to close.
  if (window != window_) return;
  // When two close steps are under way, the second finds the object already off and stops, so the
  // UI manager is told once.
  if (active || !gameObject().activeSelf()) return;
  gameObject().SetActive(false);
  if (UIManager* u = Manager::ui()) u->OnMessageWindowClose();
}

// The close step without slide or delay. As in any HideStep, the object stays on while active is
// still true.
void MessageWindow::Hide() {
  HideStep(window_, TakeConfirm());
}

// ---------------------------------------------------------------------------------------------
// Paging and the buttons

void MessageWindow::NextMessage(int window) {
  // A delayed page turn that belongs to an earlier window is dropped.
  if (window != window_) return;
  if (messageIndex >= static_cast<int>(messages.size())) {
    // A second quick tap past the last page: the window is still up and waits for its own
    // close, so nothing is confirmed here.
    if (active) return;
    Hide();
    return;
  }
  // messageIndex points at the page to show next, not at the one on screen. With two pages, the
  // set-up shows page 0 and leaves 1; the next press shows page 1 and leaves 2.
  if (messageWindowLabel) messageWindowLabel->SetText(messages[static_cast<size_t>(messageIndex)]);
  locked = false;
  ++messageIndex;
  if (!nextSound.empty()) {
    if (AudioManager* a = Manager::audioManager())
      a->Play(AudioManager::ClipOf(nextSound), engine::Vec3(0.0f));
  }
  // Once the index equals the page count the last page is up, so the button changes to Close and
  // the next press ends the window.
  if (buttonState == MessageButtonState::Next &&
      messageIndex == static_cast<int>(messages.size())) {
    buttonState = MessageButtonState::Close;
    UpdateActionButton();
  }
  // Brings the button back to full opacity after the half fade of LockButton.
  if (ActionButtonSprite) {
    Tweens()
        .Alpha(ActionButtonSprite->gameObject(), 1.0f, 0.05f)
        ->SetTimeBase(engine::TimeBase::GameClock);
  }
}

void MessageWindow::UpdateActionButton() {
  const char* name = SpriteOf(buttonState);
  if (name && ActionButtonSprite) ActionButtonSprite->SetSpriteName(name);
}

// Next pages on after a short delay; every other state closes the window. The window number is
// taken at the press, so the delayed page turn cannot reach a window shown in between.
void MessageWindow::OnAction() {
  world().log().Infof("ON ACTION - buttonState: {}", engine::EnumToString(buttonState));
  if (locked) return;
  if (buttonState == MessageButtonState::Next) {
    const int window = window_;
    Manager::CallLater(
        *this, [this, window] { NextMessage(window); }, ACTION_DELAY);
    UpdateActionButton();
    return;
  }
  CloseWindow();
}

// Unlike OnAction this does not look at locked, so it closes the window from any page and even
// during the slide in.
void MessageWindow::OnActionCancel() {
  world().log().Infof("ON ACTION CANCEL - buttonState: {}", engine::EnumToString(buttonState));
  CloseWindow();
}

void MessageWindow::CloseWindow() {
  // Must fall before the close step runs, because HideStep leaves an active window on.
  active = false;
  const int window = window_;
  // Taken now, since a window shown during the slide would clear confirmDelegate in Show.
  Once closing = TakeConfirm();
  float duration = tweenDuration;
  if (focusActive) {
    // The camera's return and the timer in TweenPos both lead to HideStep with the same holder,
    // and whichever comes first does the closing. With lockFocus the camera is not released here
    // and the timer alone closes.
    if (!lockFocus) CameraRelease([this, window, closing] { HideStep(window, closing); });
    HideBars();
    duration = closingDuration;
  }
  TweenPos(false, tweenStart, tweenStart, duration, closing);
  // Dropped at once, so a key press during the slide out does not start a second close.
  RemoveListeners();
}

// Closes without a slide: the panel stays in place until the delayed HideStep switches it off. The
// camera gets no callback, as the delay alone drives the close.
void MessageWindow::DeactivateAndClose() {
  active = false;
  if (focusActive) {
    HideBars();
    CameraRelease({});
  }
  // This window's confirm, taken now: one shown before the step falls due keeps its own.
  const int window = window_;
  Once closing = TakeConfirm();
  Manager::CallLater(
      *this, [this, window, closing] { HideStep(window, closing); }, ACTION_DELAY);
}

// The confirm is taken out before the close, or TakeConfirm would pass it on and it would run from
// HideStep. It is called last, so a window it shows is not marked inactive by this close.
void MessageWindow::OnConfirm() {
  auto confirm = std::move(confirmDelegate);
  confirmDelegate = nullptr;
  DeactivateAndClose();
  if (confirm) confirm();
}

void MessageWindow::OnCancel() {
  world().log().Infof("$N ONCANCEL...CANCEL DELEGATE: {}",
                      engine::BoolName(static_cast<bool>(cancelDelegate)));
  auto cancel = std::move(cancelDelegate);
  cancelDelegate = nullptr;
  // Dropped before closing; otherwise the close step would run the confirm after a cancel.
  confirmDelegate = nullptr;
  DeactivateAndClose();
  if (cancel) cancel();
}

// The option is emptied before its call, so a callback that sets up another choice can store new
// options without losing them here.
void MessageWindow::OnTextButton1() {
  auto option = std::move(option1Delegate);
  option1Delegate = nullptr;
  DeactivateAndClose();
  if (option) option();
}

void MessageWindow::OnTextButton2() {
  auto option = std::move(option2Delegate);
  option2Delegate = nullptr;
  DeactivateAndClose();
  if (option) option();
}

// Keeps OnAction from acting and fades the button to half; the next page shown by NextMessage
// undoes both.
void MessageWindow::LockButton() {
  locked = true;
  if (ActionButtonSprite) {
    Tweens()
        .Alpha(ActionButtonSprite->gameObject(), 0.5f, 0.1f)
        ->SetTimeBase(engine::TimeBase::GameClock);
  }
}

// ---------------------------------------------------------------------------------------------
// The windows

void MessageWindow::SetupMessage(std::vector<std::string> pages, MessageButtonState bState,
                                 OnConfirmDelegate confirm, bool modalBG) {
  SetupLabel(messageLabelSetting);
  Show();
  AllElementsOff();
  messages = std::move(pages);
  messageIndex = 0;
  NextMessage(window_);
  // Stored after Show, which would have cleared it.
  if (confirm) confirmDelegate = std::move(confirm);
  ModalBackground(modalBG);
  SetActive(modalBG1, false);
  SetActive(messageWindowActionButton, true);
  RegisterListeners();
  SetActive(largeBG, true);
  // Set after the first page is up, so the change to Close inside NextMessage did not see this
  // state and the test is repeated here. With one page messageIndex is already 1, equal to the
  // count, and Next becomes Close.
  buttonState = bState;
  // A single page can't be paged on: its button closes.
  if (buttonState == MessageButtonState::Next && messageIndex >= static_cast<int>(messages.size()))
    buttonState = MessageButtonState::Close;
  UpdateActionButton();
  TweenPos(true, tweenStart, tweenEnd, tweenDuration);
}

void MessageWindow::SetupFocusMessage(std::vector<std::string> pages, MessageButtonState bState,
                                      OnConfirmDelegate confirm, const FocusParameters& focus,
                                      bool zoom) {
  SetupLabel(messageLabelSetting);
  SetupFocusAssets(focus.direction);
  SetActive(messageWindowActionButton, true);
  SetActive(largeBG, true);
  messages = std::move(pages);
  messageIndex = 0;
  NextMessage(window_);
  if (confirm) confirmDelegate = std::move(confirm);
  RegisterListeners();
  buttonState = bState;
  if (buttonState == MessageButtonState::Next && messageIndex >= static_cast<int>(messages.size()))
    buttonState = MessageButtonState::Close;
  UpdateActionButton();
  // Without a focal point the bars frame the world origin.
  const engine::Vec3 at = focus.focalPoint ? focus.focalPoint->position() : engine::Vec3(0.0f);
  ShowFocusBars(focus.direction, ViewportPoint(at), focus.width, focus.duration, true);
  // Both ends use the whole part of tweenStart.y, so the panel slides level: a start y of -110.7
  // gives -110 at either end, and tweenEnd.y plays no part.
  TweenPos(true, {tweenStart.x, std::trunc(tweenStart.y), tweenStart.z},
           {tweenEnd.x, std::trunc(tweenStart.y), tweenEnd.z}, focus.duration);
  if (zoom) CameraFocus(focus, {}, {});
  // Read by CloseWindow to decide whether the camera is released.
  lockFocus = focus.lockFocus;
}

void MessageWindow::ShowDialogueWindow(const DialogueEntry& dialogue, OnConfirmDelegate confirm,
                                       const FocusParameters& focus) {
  SetupLabel(dialogLabelSetting);
  SetupFocusAssets(focus.direction);
  SetActive(messageWindowActionButton, true);
  RegisterListeners();
  SetActive(largeBG, true);
  // Set before NextMessage, unlike in the message set-ups, so a caption of one page turns the
  // button to Close there and needs no test afterwards.
  buttonState = MessageButtonState::Next;
  messages = dialogue.caption;
  messageIndex = 0;
  UpdateActionButton();
  NextMessage(window_);
  if (confirm) confirmDelegate = std::move(confirm);
  // An entry without an image name keeps the picture the sprite already has.
  if (!dialogue.imageName.empty() && npcSprite) npcSprite->SetSpriteName(dialogue.imageName);
  SetActive(npcSprite, true);
  const engine::Vec3 at = focus.focalPoint ? focus.focalPoint->position() : engine::Vec3(0.0f);
  ShowFocusBars(focus.direction, ViewportPoint(at), focus.width, focus.duration, true);
  TweenPos(true, {tweenStart.x, std::trunc(tweenStart.y), tweenStart.z},
           {tweenEnd.x, std::trunc(tweenStart.y), tweenEnd.z}, focus.duration);
  CameraFocus(focus, {}, {});
}

void MessageWindow::ShowDialogueWindow(const std::vector<DialogueEntry>& dialogue,
                                       OnConfirmDelegate confirm, engine::Vec3 cameraFocusPosition,
                                       float cameraDistance) {
  // Returns before anything on screen changes; front() below needs at least one entry.
  if (dialogue.empty()) return;
  // The camera has no transform to fly to here: only the bars frame the point.
  FocusParameters focus;
  focus.distance = cameraDistance;
  SetupLabel(dialogLabelSetting);
  SetupFocusAssets(focus.direction);
  SetActive(messageWindowActionButton, true);
  RegisterListeners();
  SetActive(largeBG, true);
  buttonState = MessageButtonState::Next;
  messages = dialogue.front().caption;
  messageIndex = 0;
  UpdateActionButton();
  NextMessage(window_);
  if (confirm) confirmDelegate = std::move(confirm);
  if (!dialogue.front().imageName.empty() && npcSprite)
    npcSprite->SetSpriteName(dialogue.front().imageName);
  SetActive(npcSprite, true);
  ShowFocusBars(focus.direction, ViewportPoint(cameraFocusPosition), focus.width, focus.duration,
                true);
  // Slides between the points as they stand, with each end keeping its own y.
  TweenPos(true, tweenStart, tweenEnd, focus.duration);
}

void MessageWindow::SetupFocusConfirmation(const std::string& message, OnConfirmDelegate confirm,
                                           OnCancelDelegate cancel, const FocusParameters& focus) {
  SetupLabel(messageLabelSetting);
  if (windowRoot) windowRoot->SetLocalPosition({0.0f, -110.0f, 0.0f});
  Show();
  AllElementsOff();
  SetActive(modalBG1, true);
  SetActive(modalBG2, true);
  SetActive(messageWindowActionButton, false);
  SetActive(messageWindowConfirmButton, true);
  SetActive(messageWindowCancelButton, true);
  if (messageWindowConfirmButton)
    messageWindowConfirmButton->transform().SetLocalPosition(okButtonPositionB);
  if (messageWindowCancelButton)
    messageWindowCancelButton->transform().SetLocalPosition(cancelButtonPositionB);
  if (messageWindowLabel) messageWindowLabel->SetText(message);
  // Both callbacks are stored after Show, which clears them.
  if (confirm) confirmDelegate = std::move(confirm);
  if (cancel) cancelDelegate = std::move(cancel);
  SizeBars(focus.direction);
  // barsOffset moves the point the bars are placed around, away from the focal point itself.
  const engine::Vec3 at =
      (focus.focalPoint ? focus.focalPoint->position() : engine::Vec3(0.0f)) + focus.barsOffset;
  ShowFocusBars(focus.direction, ViewportPoint(at), focus.width, focus.duration, true);
  // This panel uses the second pair of points and so comes in from the right, where the message
  // panels come from the left.
  TweenPos(true, tweenBStart, tweenBEnd, focus.duration);
  CameraFocus(focus, {}, {});
}

// The anchors from 0 to 1 stretch the backdrop over its whole parent. The fade takes 0.01 seconds,
// so modalOpacity is reached practically at once.
void MessageWindow::ModalBackground(bool on) {
  SetActive(modalBG1, on);
  if (!on || !modalBG1) return;
  modalBG1->anchored = true;
  modalBG1->anchorMin = {0.0f, 0.0f};
  modalBG1->anchorMax = {1.0f, 1.0f};
  Tweens()
      .Alpha(modalBG1->gameObject(), modalOpacity, 0.01f)
      ->SetTimeBase(engine::TimeBase::GameClock);
}

void MessageWindow::SetupConfirmation(const std::string& message, OnConfirmDelegate confirm,
                                      OnCancelDelegate cancel, bool modalBG) {
  SetupLabel(confirmationLabelSetting);
  // There is no slide here, so the panel is put straight at its end position.
  if (windowRoot) windowRoot->SetLocalPosition(tweenEnd);
  Show();
  AllElementsOff();
  SetActive(modalBG2, false);
  ModalBackground(modalBG);
  if (confirm) confirmDelegate = std::move(confirm);
  if (cancel) cancelDelegate = std::move(cancel);
  // An empty message falls back to a general question.
  if (messageWindowLabel) messageWindowLabel->SetText(message.empty() ? "Are you sure?" : message);
  SetActive(smallBG, true);
  SetActive(messageWindowConfirmButton, true);
  SetActive(messageWindowCancelButton, true);
  SetActive(messageWindowActionButton, false);
  // No slide in means no tween to lift a lock left by an earlier window, so it is lifted by hand.
  locked = false;
}

// Built like the plain confirmation, in place and without a slide, but with two text buttons whose
// callbacks are kept apart from confirm and run by OnTextButton1 and OnTextButton2.
void MessageWindow::SetupOption(const std::string& message, const std::string& option1Text,
                                OnConfirmDelegate option1, const std::string& option2Text,
                                OnConfirmDelegate option2, OnCancelDelegate cancel, bool modalBG) {
  SetupLabel(confirmationLabelSetting);
  if (windowRoot) windowRoot->SetLocalPosition(tweenEnd);
  Show();
  AllElementsOff();
  if (option1) option1Delegate = std::move(option1);
  if (option2) option2Delegate = std::move(option2);
  if (cancel) cancelDelegate = std::move(cancel);
  SetActive(modalBG2, false);
  ModalBackground(modalBG);
  if (messageWindowLabel)
    messageWindowLabel->SetText(message.empty() ? "What would you like to do?" : message);
  SetActive(optionPopupCloseButton, true);
  SetActive(smallBG, true);
  SetActive(textButton1, true);
  SetActive(textButton2, true);
  if (textButton1Label) textButton1Label->SetText(option1Text);
  if (textButton2Label) textButton2Label->SetText(option2Text);
  SetActive(messageWindowActionButton, false);
  // Lifted by hand for the same reason as in SetupConfirmation.
  locked = false;
}

}  // namespace vorlane
