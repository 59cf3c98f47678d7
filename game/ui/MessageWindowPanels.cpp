/*
 * Each panel comes up in two steps. A Show method puts the window at its slide start, shows it,
 * starts the camera focus and registers a cancel listener; the matching Open method runs after a
 * delay or once the focus completes, switches on the panel's own parts and slides the window in.
 * window_ may have moved on to another window in between, so the pending step compares the number
 * it was given and does nothing when that is out of date. Cancel input goes to the UI manager,
 * while CloseNote and CloseKeys share ClosePanel and differ in the slide position they pass.
 */
#include <memory>

#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/core/Manager.h"
#include "game/ui/MessageWindow.h"
#include "game/ui/UIManager.h"
#include "game/world/puzzles/Keypad.h"
#include "game/world/puzzles/Piano.h"

// The note, picture, map, keypad and piano panels of the message window: full panels the player reads while
// the camera looks at the object behind them.

namespace vorlane {

namespace {

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// A ref to a GameObject takes the overload above, since a non-template match wins. This one takes
// refs to components and switches the whole object they sit on, not just the component.
template <typename W>
void SetActive(const engine::Ref<W>& w, bool on) {
  if (w) w->gameObject().SetActive(on);
}

// Continues behind the inserted text, so a replacement that contains the searched text is not
// replaced again. The searched text must not be empty: find would match at every step and the loop
// would never end. With <br> and a line break, "a<br><br>b" is changed at index 1, then at index
// 2.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  size_t at = 0;
  while ((at = s.find(from, at)) != std::string::npos) {
    s.replace(at, from.size(), to);
    at += to.size();
  }
}

}  // namespace

void MessageWindow::ReadPanels(engine::Fields& f) {
  f.ref("scrollableNote", scrollableNote)
      .ref("noteCloseButton", noteCloseButton)
      .ref("noteImage", noteImage)
      .field("cleanPaperSprite", cleanPaperSprite)
      .field("dirtyPaperSprite", dirtyPaperSprite)
      .ref("noteLabel", noteLabel)
      .ref("scrollableImageObject", scrollableImageObject)
      .ref("scrollableImage", scrollableImage)
      .field("townMapSprite", townMapSprite)
      .field("sewerMapSprite", sewerMapSprite)
      .ref("mapPosition", mapPosition)
      .field("townMapName", townMapName)
      .field("sewersMapName", sewersMapName)
      .ref("keypad", keypad)
      .ref("piano", piano);
}

// The text comes in by value, so the caller's string keeps its markers. The second and third
// passes look for a backslash followed by a letter, two characters in the stored text, and put one
// real line break or tab in their place.
std::string MessageWindow::NoteText(std::string text) {
  ReplaceAll(text, "<br>", "\n");
  ReplaceAll(text, "\\n", "\n");
  ReplaceAll(text, "\\t", "\t");
  return text;
}

// noteCloseButton serves both the note and the picture, so it goes off with them. mapPosition is
// not touched here; ShowScrollableImage sets it for each picture.
void MessageWindow::PanelsOff() {
  SetActive(scrollableNote, false);
  SetActive(noteCloseButton, false);
  SetActive(scrollableImageObject, false);
  SetActive(keypad, false);
  SetActive(piano, false);
}

// What every panel shows besides its own: the bars, no text, no other window's parts.
void MessageWindow::PanelSetup() {
  SetActive(npcSprite, false);
  if (messageWindowLabel) messageWindowLabel->SetText("");
  SetActive(modalBG1, true);
  SetActive(modalBG2, true);
  SetActive(messageWindowActionButton, false);
  SetActive(optionPopupCloseButton, false);
  SetActive(textButton1, false);
  SetActive(textButton2, false);
  SetActive(largeBG, false);
  SetActive(smallBG, false);
  SetActive(messageWindowConfirmButton, false);
  SetActive(messageWindowCancelButton, false);
  // This takes down the panel parts as well, so an Open method must switch on its own parts after
  // PanelSetup, not before.
  PanelsOff();
}

void MessageWindow::BeginPanel(engine::Vec3 start, const FocusParameters& focus,
                               OnFocusComplete focusIn) {
  if (windowRoot) windowRoot->SetLocalPosition(start);
  Show();
  CameraFocus(focus, std::move(focusIn), {});
  StartRoutine(UpdateMovingFocus(focus), "UpdateMovingFocus");
}

// An empty cancelDel leaves the delegate already stored in place. The old listener is removed
// before the new one is added because panelCancelHandle_ holds a single handle: overwriting it
// would leave the first listener registered with no way to remove it.
void MessageWindow::StorePanelCancel(OnCancelDelegate cancelDel, std::function<void()> listener) {
  if (cancelDel) cancelDelegate = std::move(cancelDel);
  RemovePanelListener();
  panelCancelHandle_ = Manager::OnCancelEvent().Add(std::move(listener));
}

void MessageWindow::RemovePanelListener() {
  if (panelCancelHandle_) Manager::OnCancelEvent().Remove(panelCancelHandle_);
  // 0 means no listener, so a repeated call does nothing.
  panelCancelHandle_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Note

void MessageWindow::ShowNote(const std::string& noteText, NoteType type,
                             const FocusParameters& focus, OnCancelDelegate cancelDel) {
  if (windowRoot) windowRoot->SetLocalPosition(tweenBStart);
  SetActive(npcSprite, false);
  if (messageWindowLabel) messageWindowLabel->SetText("");
  SetActive(modalBG2, true);
  SetActive(largeBG, false);
  SetActive(smallBG, false);
  Show();
  // Kept for OpenNote, which picks the paper sprite only after the delay.
  nType = type;
  if (noteLabel) noteLabel->SetText(NoteText(noteText));
  CameraFocus(focus, {}, {});
  StartRoutine(UpdateMovingFocus(focus), "UpdateMovingFocus");
  // Read only now because starting the moving focus shows the window again and changes the number.
  // A copy taken earlier would not match, and the note would never open.
  const int window = window_;
  Manager::CallLater(
      *this,
      [this, window] {
        // A window shown meanwhile has the panel now.
        if (window == window_ && active) OpenNote();
      },
      NOTE_OPEN_DELAY);
  // A cancel input is the player's close: the whole panel goes and play resumes.
  StorePanelCancel(std::move(cancelDel), [] {
    if (UIManager* u = Manager::ui()) u->CloseNote();
  });
  lockFocus = false;
}

// Unlike the other Open methods, this one stops no routines, so the moving focus started by
// ShowNote is not ended here.
void MessageWindow::OpenNote() {
  PanelSetup();
  SetActive(scrollableNote, true);
  SetActive(noteCloseButton, true);
  if (noteImage)
    noteImage->SetSpriteName(nType == NoteType::Clean ? cleanPaperSprite : dirtyPaperSprite);
  TweenPos(true, tweenBStart, tweenBEnd, PANEL_SLIDE_SECONDS);
}

// ---------------------------------------------------------------------------------------------
// Picture and map

void MessageWindow::ShowScrollableImage(const std::string& imageName,
                                        const FocusParameters& focus, OnCancelDelegate cancelDel) {
  ShowScrollableImage(imageName, true, focus, std::move(cancelDel));
}

void MessageWindow::ShowScrollableImage(const std::string& imageName, bool hideStar,
                                        const FocusParameters& focus,
                                        OnCancelDelegate cancelDel) {
  if (windowRoot) windowRoot->SetLocalPosition(tweenBStart);
  world().log().Infof("Scrolling Image Name: {}", imageName);
  // A name that is neither map leaves the picture as it was.
  if (scrollableImage) {
    if (imageName == townMapName)
      scrollableImage->SetSpriteName(townMapSprite);
    else if (imageName == sewersMapName)
      scrollableImage->SetSpriteName(sewerMapSprite);
  }
  // Set on every call, so a star left on by ShowMap does not stay over a plain picture shown
  // later.
  SetActive(mapPosition, !hideStar);
  Show();
  // The moving focus shows the window once more: the number is known after it starts.
  auto window = std::make_shared<int>(0);
  // The callback is handed over before the number is known, so it holds a shared int that is
  // filled in after the routine starts. A plain copy would keep the 0.
  CameraFocus(
      focus,
      [this, window] {
        if (*window == window_ && active) OpenImage();
      },
      {});
  StartRoutine(UpdateMovingFocus(focus), "UpdateMovingFocus");
  *window = window_;
  // Pictures and maps close by the note's route, matching the tweenB positions they share with it.
  StorePanelCancel(std::move(cancelDel), [] {
    if (UIManager* u = Manager::ui()) u->CloseNote();
  });
}

// The camera has arrived by now, so the moving focus is stopped before the panel slides in.
void MessageWindow::OpenImage() {
  StopAllRoutines();
  PanelSetup();
  SetActive(scrollableImageObject, true);
  SetActive(noteCloseButton, true);
  TweenPos(true, tweenBStart, tweenBEnd, PANEL_SLIDE_SECONDS);
}

void MessageWindow::ShowMap(MapType mType, engine::Vec2 starPosition,
                            const FocusParameters& focus, OnCancelDelegate cancelDel) {
  std::string name;
  if (mType == MapType::Town)
    name = townMapName;
  else if (mType == MapType::Sewers)
    name = sewersMapName;
  world().log().Infof("SET MAP STAR: ({}, {})", starPosition.x, starPosition.y);
  // Placed before the picture is shown; the false passed below for hideStar is what makes the star
  // visible.
  if (mapPosition) mapPosition->anchoredPosition = starPosition;
  ShowScrollableImage(name, false, focus, std::move(cancelDel));
  lockFocus = false;
}

// ---------------------------------------------------------------------------------------------
// Keypad

void MessageWindow::ShowKeypad(const KeypadSkin& skin, const FocusParameters& focus,
                               OnCancelDelegate cancelDel) {
  if (windowRoot) windowRoot->SetLocalPosition(tweenCStart);
  Show();
  // The skin is applied ahead of time; the keypad's object is switched on later, in OpenKeypad.
  if (Keypad* k = keypad.Get()) k->InitAppearance(skin);
  auto window = std::make_shared<int>(0);
  CameraFocus(
      focus,
      [this, window] {
        if (*window == window_ && active) OpenKeypad();
      },
      {});
  StartRoutine(UpdateMovingFocus(focus), "UpdateMovingFocus");
  *window = window_;
  StorePanelCancel(std::move(cancelDel), [] {
    if (UIManager* u = Manager::ui()) u->CloseKeypad();
  });
}

void MessageWindow::OpenKeypad() {
  StopAllRoutines();
  PanelSetup();
  SetActive(keypad, true);
  TweenPos(true, tweenCStart, tweenCEnd, PANEL_SLIDE_SECONDS);
}

// ---------------------------------------------------------------------------------------------
// Piano and keyboard

void MessageWindow::ShowPiano(const FocusParameters& focus, OnCancelDelegate cancelDel) {
  ShowPianoPanel(false, focus, std::move(cancelDel));
}

void MessageWindow::ShowKeyBoard(const FocusParameters& focus, OnCancelDelegate cancelDel) {
  ShowPianoPanel(true, focus, std::move(cancelDel));
}

void MessageWindow::ShowPianoPanel(bool keyboard, const FocusParameters& focus,
                                   OnCancelDelegate cancelDel) {
  if (windowRoot) windowRoot->SetLocalPosition(tweenCStart);
  Show();
  // One Piano object serves as both instruments, so the type is passed to Init on every show, not
  // just the first.
  if (Piano* p = piano.Get()) {
    if (keyboard)
      p->Init(Piano::Type::Keyboard, false);
    else
      p->Init(Piano::Type::Classical);
  }
  auto window = std::make_shared<int>(0);
  CameraFocus(
      focus,
      [this, window] {
        if (*window == window_ && active) OpenPiano();
      },
      {});
  StartRoutine(UpdateMovingFocus(focus), "UpdateMovingFocus");
  *window = window_;
  StorePanelCancel(std::move(cancelDel), [] {
    if (UIManager* u = Manager::ui()) u->ClosePiano();
  });
}

void MessageWindow::OpenPiano() {
  StopAllRoutines();
  PanelSetup();
  SetActive(piano, true);
  TweenPos(true, tweenCStart, tweenCEnd, PANEL_SLIDE_SECONDS);
}

// ---------------------------------------------------------------------------------------------
// Closing

void MessageWindow::ClosePanel(bool closeFocusBars, engine::Vec3 start) {
  // A locked window ignores the close and also keeps its listener, so a later cancel input can
  // still close it.
  if (locked) return;
  StopAllRoutines();
  if (closeFocusBars) {
    // Cleared early so that a pending Show callback, which tests active, no longer opens its
    // panel.
    active = false;
    if (focusActive) {
      const int window = window_;
      // Taken once, before either movement starts: the slide and the camera release are both given
      // this same object.
      Once closing = TakeConfirm();
      HideBars();
      TweenPos(false, start, start, closingDuration, closing);
      CameraRelease([this, window, closing] { HideStep(window, closing); });
    }
    // Moved out and cleared before the call, so a second close can't run it again and a delegate
    // stored by the callback itself is not wiped afterwards. It runs whether or not focusActive
    // was set.
    auto cancel = std::move(cancelDelegate);
    cancelDelegate = nullptr;
    if (cancel) cancel();
  } else {
    // The bars, the camera and the window stay for what the close sets in motion.
    TweenPos(false, start, start, closingDuration);
  }
  // Both branches drop the listener; otherwise the next cancel input would ask to close a panel
  // that has already gone.
  RemovePanelListener();
}

void MessageWindow::CloseNote(bool closeFocusBars) {
  ClosePanel(closeFocusBars, tweenBStart);
}

// The keypad and the piano slide in from tweenCStart, the note and pictures from tweenBStart, so
// each close has to pass the start its Show method used.
void MessageWindow::CloseKeys(bool closeFocusBars) {
  ClosePanel(closeFocusBars, tweenCStart);
}

}  // namespace vorlane
