#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/player/FocusParameters.h"
#include "game/ui/MapType.h"
#include "game/ui/MessageButtonState.h"
#include "game/ui/NoteType.h"

namespace engine {
class GameObject;
class Label;
class RichTextLabel;
class Sprite;
class Transform;
class TweenGroup;
class Widget;
}  // namespace engine

namespace vorlane {

class Keypad;
class Piano;
struct KeypadSkin;

// The one reusable window through which the world talks to the player: paged messages,
// messages over a camera focus, a character's lines, confirmations and two-choice windows,
// and the two screen bars of a focus presentation. Only the UI manager calls it.
//
// Every delay is on the game clock and every slide and bar tween ignores the time scale, so
// the window works during the in-game pause. Each window gets a number when it is shown: a
// close step still pending from an earlier window never touches a later one, and the confirm
// callback of a closing window is taken at the moment it closes and runs at most once.
class MessageWindow : public engine::Component {
  VORLANE_COMPONENT(MessageWindow)

 public:
  using OnConfirmDelegate = std::function<void()>;
  using OnCancelDelegate = std::function<void()>;
  using OnFocusComplete = std::function<void()>;
  using FocusDirection = vorlane::FocusDirection;

  struct LabelSetting {
    engine::Vec2 pos{0.0f};
    int pixelsWidth = 0;
    engine::Vec2 pivot{0.5f, 0.5f};
    void Read(engine::Fields& f);
  };

  // One character's lines: one page per caption element, and a portrait by name.
  struct DialogueEntry {
    std::vector<std::string> caption;
    std::string imageName;
    engine::Vec3 targetPosition{0.0f};
    void Read(engine::Fields& f);
  };

  static constexpr float ACTION_DELAY = 0.2f;
  static constexpr float SLIDE_TIME_FACTOR = 0.85f;
  static constexpr float BAR_TWEEN_SECONDS = 1.0f;
  static constexpr float HIDE_BARS_CALLBACK_DELAY = 0.51f;
  static constexpr const char* TWEEN_GROUP = "MessageWindow";

  void Read(engine::Fields& f) override;
  // The window's buttons reach these by name.
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  void Init();
  void SetupMessage(std::vector<std::string> pages, MessageButtonState bState,
                    OnConfirmDelegate confirm, bool modalBG);
  void SetupFocusMessage(std::vector<std::string> pages, MessageButtonState bState,
                         OnConfirmDelegate confirm, const FocusParameters& focus, bool zoom = true);
  void ShowDialogueWindow(const DialogueEntry& dialogue, OnConfirmDelegate confirm,
                          const FocusParameters& focus);
  // Shows the first entry only, framed like a focus message on the given point.
  void ShowDialogueWindow(const std::vector<DialogueEntry>& dialogue, OnConfirmDelegate confirm,
                          engine::Vec3 cameraFocusPosition, float cameraDistance);
  void SetupFocusConfirmation(const std::string& message, OnConfirmDelegate confirm,
                              OnCancelDelegate cancel, const FocusParameters& focus);
  void SetupConfirmation(const std::string& message, OnConfirmDelegate confirm,
                         OnCancelDelegate cancel, bool modalBG);
  void SetupOption(const std::string& message, const std::string& option1Text,
                   OnConfirmDelegate option1, const std::string& option2Text,
                   OnConfirmDelegate option2, OnCancelDelegate cancel, bool modalBG);

  // --- Buttons (bound in the scene) and the game manager's confirm and cancel events ---
  void OnAction();
  void OnActionCancel();
  void OnConfirm();
  void OnCancel();
  void OnTextButton1();
  void OnTextButton2();
  void LockButton();
  // The hide step: a confirm still set runs; a window no longer active goes off and the UI
  // manager hears that it closed.
  void Hide();

  // --- Focus bars and camera-focus scenes ---
  void SetupFocusAssets(FocusDirection direction);
  void SizeBars(FocusDirection direction);
  void ShowFocusBars(FocusDirection direction, engine::Vec3 focusPoint, float width, float duration,
                     bool offsetAllowed);
  void ActivateFocus(FocusDirection direction, engine::Vec3 focusPoint, float width,
                     float duration) {
    ShowFocusBars(direction, focusPoint, width, duration, true);
  }
  engine::Routine UpdateMovingFocus(FocusParameters focus);
  void HideBars(std::function<void()> callback = {});
  void ShowFocusWindow(const FocusParameters& focus, float focusTime, OnFocusComplete focusIn,
                       OnFocusComplete focusOut);
  void FocusInComplete();
  void EndFocus(bool focusOut = true);
  void EndFocus(OnFocusComplete cameraCallback);

  // --- Note, picture and map panels (MessageWindowPanels.cpp) ---
  // Each opens in two steps: the camera moves to the object with the bars following, then
  // the panel slides in (the note after NOTE_OPEN_DELAY, the others on the camera's arrival).
  static constexpr float NOTE_OPEN_DELAY = 0.5f;
  static constexpr float PANEL_SLIDE_SECONDS = 0.8f;
  void ShowNote(const std::string& noteText, NoteType type, const FocusParameters& focus,
                OnCancelDelegate cancelDel);
  // The short form hides the star.
  void ShowScrollableImage(const std::string& imageName, const FocusParameters& focus,
                           OnCancelDelegate cancelDel);
  void ShowScrollableImage(const std::string& imageName, bool hideStar,
                           const FocusParameters& focus, OnCancelDelegate cancelDel);
  void ShowMap(MapType mType, engine::Vec2 starPosition, const FocusParameters& focus,
               OnCancelDelegate cancelDel);
  // True: bars, panel and camera go and the cancel callback runs; false: only the panel
  // slides out, for the presentation that follows. Ignored while the panel slides in.
  void CloseNote(bool closeFocusBars);
  void OpenNote();
  void OpenImage();
  // The keypad with the puzzle's skin; a cancel input is the UI manager's full close.
  void ShowKeypad(const KeypadSkin& skin, const FocusParameters& focus,
                  OnCancelDelegate cancelDel);
  void OpenKeypad();
  // The piano fed to a puzzle, or the keyboard that plays freely.
  void ShowPiano(const FocusParameters& focus, OnCancelDelegate cancelDel);
  void ShowKeyBoard(const FocusParameters& focus, OnCancelDelegate cancelDel);
  void OpenPiano();
  // The keypad or piano panel (true when the player closes, false for a solved puzzle's
  // presentation).
  void CloseKeys(bool closeFocusBars);
  // A note's markup: "<br>" and backslash-n break the line, backslash-t is a tab.
  static std::string NoteText(std::string text);

  // --- Scene values ---
  engine::Ref<engine::GameObject> scrollableNote, noteCloseButton;
  engine::Ref<engine::Sprite> noteImage;
  std::string cleanPaperSprite = "paper - clean", dirtyPaperSprite = "paper - dirty";
  engine::Ref<engine::RichTextLabel> noteLabel;
  engine::Ref<engine::GameObject> scrollableImageObject;
  engine::Ref<engine::Sprite> scrollableImage;
  std::string townMapSprite = "Map", sewerMapSprite = "SewerMap";
  engine::Ref<engine::Widget> mapPosition;
  std::string townMapName = "Map", sewersMapName = "SewerMap";
  NoteType nType = NoteType::Dirty;
  engine::Ref<Keypad> keypad;
  engine::Ref<Piano> piano;

  engine::Ref<engine::Transform> windowRoot;
  engine::Ref<engine::Label> messageWindowLabel;
  engine::Ref<engine::GameObject> largeBG, smallBG, messageWindowActionButton;
  engine::Ref<engine::Sprite> ActionButtonSprite;
  engine::Ref<engine::GameObject> messageWindowConfirmButton, messageWindowCancelButton,
      optionPopupCloseButton, textButton1, textButton2;
  engine::Ref<engine::Label> textButton1Label, textButton2Label;
  engine::Ref<engine::Sprite> npcSprite;
  engine::Ref<engine::Widget> modalBG1, modalBG2;
  std::string nextSound;
  LabelSetting dialogLabelSetting, messageLabelSetting, confirmationLabelSetting;
  engine::Vec3 tweenStart{0.0f}, tweenEnd{0.0f}, tweenBStart{0.0f}, tweenBEnd{0.0f},
      tweenCStart{0.0f}, tweenCEnd{0.0f};
  float tweenDuration = 0.5f;
  float closeToOpenRatio = 0.65f;
  float modalOpacity = 0.25f;
  engine::Vec3 okButtonPositionB{162.0f, -52.0f, 0.0f};
  engine::Vec3 cancelButtonPositionB{-175.0f, -52.0f, 0.0f};
  float focalPointHorizontalOffset = 0.0f;

  // --- State ---
  bool active = false;
  bool locked = false;
  MessageButtonState buttonState = MessageButtonState::None;
  std::vector<std::string> messages;
  int messageIndex = 0;
  OnConfirmDelegate confirmDelegate;
  OnCancelDelegate cancelDelegate;
  OnConfirmDelegate option1Delegate, option2Delegate;
  bool focusActive = false;
  FocusDirection focusDirection = FocusDirection::Horizontal;
  float closingDuration = 0.0f;
  bool lockFocus = false;
  float _focusTime = 0.0f;
  engine::Vec3 messageLabelPos{0.0f};
  // The number of the window now shown.
  int windowNumber() const { return window_; }
  bool isOpen() const;

 private:
  using Once = std::shared_ptr<std::function<void()>>;
  engine::TweenGroup& Tweens();
  void Show();
  void SetupLabel(const LabelSetting& setting);
  void TweenPos(bool in, engine::Vec3 start, engine::Vec3 finish, float duration,
                Once closing = {});
  // The hide step of one window: runs its taken confirm, then closes if it is still the one.
  void HideStep(int window, Once closing);
  Once TakeConfirm();
  void NextMessage(int window);
  void UpdateActionButton();
  void CloseWindow();
  void DeactivateAndClose();
  void AllElementsOff();
  void ModalBackground(bool on);
  void RegisterListeners();
  void RemoveListeners();
  engine::Vec3 ViewportPoint(engine::Vec3 world) const;
  engine::Routine PopBars(FocusDirection direction, engine::Vec3 p, float width, float duration,
                          bool offsetAllowed);
  void SetBar(engine::Widget* bar, engine::Vec2 size, float duration);
  engine::Vec2 BarSize(const engine::Widget* bar) const;
  // The camera's part of a focus (CameraManager).
  void CameraFocus(const FocusParameters& focus, OnFocusComplete focusIn, OnFocusComplete focusOut);
  void CameraRelease(OnFocusComplete focusOut);
  // The panels' common parts.
  void ReadPanels(engine::Fields& f);
  void PanelsOff();
  void PanelSetup();
  void BeginPanel(engine::Vec3 start, const FocusParameters& focus, OnFocusComplete focusIn);
  void StorePanelCancel(OnCancelDelegate cancelDel, std::function<void()> listener);
  void ClosePanel(bool closeFocusBars, engine::Vec3 start);
  void RemovePanelListener();
  void ShowPianoPanel(bool keyboard, const FocusParameters& focus, OnCancelDelegate cancelDel);

  int window_ = 0;
  // Focus-out callbacks waiting for the camera to return (without a camera focus of its own).
  std::vector<OnFocusComplete> cameraOut_;
  int confirmHandle_ = 0;
  int cancelHandle_ = 0;
  int panelCancelHandle_ = 0;
};

}  // namespace vorlane
