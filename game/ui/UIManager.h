#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/ui/PauseMenuState.h"
#include "engine/base/Color.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/ActionList.h"
#include "game/core/Manager.h"
#include "game/items/GameItem.h"
#include "game/ui/MessageWindow.h"
#include "game/ui/NPCWindow.h"

namespace engine {
class Animator;
class BackgroundBlur;
class Image;
class Label;
class ModalWindow;
class TouchStick;
}  // namespace engine

namespace vorlane {

class EnemyInfoHUD;
class LoadingScreen;
class LootWindow;
class PlayerData;

enum class TouchType { Force = 0, Radius = 1, Basic = 2 };
enum class MainMenuState { Home = 0, PlayGame = 1, Settings = 2 };
enum class ForceTouchState { Available = 0, Unavailable = 1, Unknown = 2, IncompatibleOS = 3 };

// Everything on screen outside the 3D world, on the game manager's object: the title hub,
// the loading and story screens, the window requests that pause the game around every
// window, and the in-game pause handshake behind them.
class UIManager : public engine::Component {
  VORLANE_COMPONENT(UIManager)

 public:
  static constexpr float IN_GAME_PAUSE_DELAY = 0.25f;
  static constexpr float IN_GAME_RESUME_CONTROLS_DELAY = 0.05f;
  static constexpr float SAVING_ANIMATION_SECONDS = 4.0f;
  static constexpr float GAMEPAD_FOCUS_DELAY = 0.1f;

  void Read(engine::Fields& f) override;
  void Awake() override;
  // The hub's and the windows' buttons reach these by name.
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  // --- Start-up and settings ---
  void Init();
  void ApplySettings();
  void OnLoad();
  // The overlay's controls on or off; on is ignored while an intro plays.
  void EnableGUI(bool enable);
  void EnableSticks(bool enable);
  // Brings the overlay up (over `duration` seconds once it is drawn), intro or not.
  void ShowHUD(float duration);
  void ShowPauseMenu();
  void HidePauseMenu();
  void ActivateMelee();
  // The special-melee button in place of the plain melee one (false: the plain one, at once).
  void ShowSpecialMeleeButton(bool show);
  bool specialMeleeButtonShown() const { return specialMeleeShown_; }
  void RefreshStatWindow();

  // --- The title hub ---
  void InitMainMenu();
  void InitPlayGameScreen();
  void InitMainMenuState(MainMenuState newState);
  // Fills and shows the hub: one slot button per summary present, and one marked damaged per
  // slot whose files are on disk but can't be loaded.
  void LoadGameHub(const std::optional<Manager::SaveInfo>& autoSaveInfo,
                   const std::optional<Manager::SaveInfo>& manualSaveInfo,
                   bool autoSaveDamaged = false, bool manualSaveDamaged = false);
  void ShowGameHub();
  void HideGameHub();
  void OnNewGamePress();
  void OnLoadAutoSavePress();
  void OnLoadManualSavePress();
  void OnDeleteSave();
  void OnGuidePress();
  // The themed yes/no window with a header; without one, the message window asks instead.
  void ShowConfirmationWindow(const std::string& header, const std::string& message,
                              std::function<void()> onConfirm, std::function<void()> onCancel);
  void ShowAwakeSuccess();
  void ShowStartSuccess();
  void ShowLoadSuccess();
  void ShowPlayerDataLoadSuccess();
  void BlurIn();
  void BlurOut();

  // --- Loading, saving and story screens ---
  void ShowLoadingScreen(bool showBG);
  void RemoveLoadingScreen(std::function<void()> callback);
  void ShowSavingAnimation();
  void ShowStory(const std::vector<std::string>& text, std::function<void()> callback);
  void ShowPhaseScreens(const std::vector<std::string>& text, std::function<void()> callback);

  // --- The in-game pause: each request supersedes the one before, so a window closed within
  // the pause delay cancels the pending switch instead of freezing the game ---
  engine::Routine InGamePause(bool doPause);
  void InGamePaused(bool doPause);
  void DoInGamePause();
  void DisablePause();

  // --- Window requests ---
  using OnConfirmDelegate = MessageWindow::OnConfirmDelegate;
  using OnCancelDelegate = MessageWindow::OnCancelDelegate;
  void ShowMessageWindow(std::vector<std::string> messages, MessageButtonState bState,
                         OnConfirmDelegate confirm, bool modalBG);
  void ShowFocusWindow(std::vector<std::string> messageArray, MessageButtonState bState,
                       OnConfirmDelegate confirm, const FocusParameters& focus);
  void ShowFocusWindow(const std::string& message, MessageButtonState bState,
                       OnConfirmDelegate confirm, const FocusParameters& focus);
  void ShowFocusWindowNoZoom(std::vector<std::string> messageArray, MessageButtonState bState,
                             OnConfirmDelegate confirm, const FocusParameters& focus);
  void ShowFocusWindowNoZoom(const std::string& message, MessageButtonState bState,
                             OnConfirmDelegate confirm, const FocusParameters& focus);
  void ShowFocusConfirmation(const std::string& message, OnConfirmDelegate confirm,
                             OnCancelDelegate cancel, const FocusParameters& focus);
  void ShowConfirmationWindow(const std::string& message, OnConfirmDelegate yesCallback,
                              OnCancelDelegate noCallback, bool modalBG = true);
  void ShowOptionWindow(const std::string& message, const std::string& option1Text,
                        OnConfirmDelegate option1, const std::string& option2Text,
                        OnConfirmDelegate option2, OnCancelDelegate cancel, bool modalBG);
  void ShowFocusScene(const FocusParameters& focus, float openDuration,
                      MessageWindow::OnFocusComplete focusInCallback,
                      MessageWindow::OnFocusComplete focusOutCallback);
  void ShowDialogue(const MessageWindow::DialogueEntry& dialogue, OnConfirmDelegate confirm,
                    const FocusParameters& focus);
  void ShowComplexDialogue(const std::vector<MessageWindow::DialogueEntry>& dialogue,
                           OnConfirmDelegate confirm, engine::Vec3 cameraFocusPosition,
                           float cameraDistance);
  void OpenLootWindow(std::vector<GameItemPtr> loot);
  void OpenNPCWindow(NPCWindow::OnCloseDelegate onCloseDel);
  void CloseLootWindow();
  void CloseNPCWindow();
  void CloseMessageWindow();
  void OnMessageWindowClose();
  void OnTextButton1();
  void OnTextButton2();
  void PlayWindowOpen();
  void PlayWindowClose();
  void OnPause();

  // Do nothing.
  void InitSettingsScreen() {}
  void ActivateNewUIState() {}
  void SelectFirstVisibleElement() {}
  void ScreenFlash() {}

  // --- Scene values ---
  engine::Ref<engine::GameObject> mainMenuRoot;
  engine::Ref<engine::Animator> mainMenuAnimator;
  // The hub's two screens: home (Play, Guide) and the slots (New game, Continue, Load, Delete).
  engine::Ref<engine::GameObject> mainMenuHome, mainMenuPlayGame;
  engine::Ref<engine::GameObject> playGameGO, newGameGO, autoSaveGO, manualSaveGO;
  engine::Ref<engine::Label> autoSaveGameDescription, autoSaveGameActTitle, autoSaveDateTime;
  engine::Ref<engine::Label> manualSaveGameDescription, manualSaveGameActTitle, manualSaveDateTime;
  engine::Ref<engine::Image> autoSaveGameBG, manualSaveGameBG;
  engine::Ref<engine::GameObject> awakeSuccessGO, startSuccessGO, loadSuccessGO,
      playerDataLoadSuccessGO, betaInfoPanel, enemyToggleSwitch;
  engine::Ref<LoadingScreen> loadingScreen;
  float loadingScreenHideDelay = 3.0f;
  engine::Ref<MessageWindow> messageWindow;
  engine::Ref<NPCWindow> npcWindow;
  engine::Ref<LootWindow> lootWindow;
  engine::Ref<EnemyInfoHUD> enemyHUD;
  bool disableFloatingHud = true;
  engine::Ref<engine::ModalWindow> modalWindow;
  engine::Ref<engine::BackgroundBlur> blur;
  engine::Ref<engine::GameObject> deathWindow, respawnButton;
  // The on-screen move and fire sticks: shown while the sticks are enabled on a touch screen
  // without a controller.
  engine::Ref<engine::GameObject> touchSticks;
  engine::Color keyWordFontColor = engine::Color::white;
  engine::Color messageColor = engine::Color::white;
  engine::Color enabledEnvironmentButtonColor{1.0f, 0.92f, 0.016f, 1.0f};
  engine::Color disabledEnvironmentButtonColor = engine::Color::red;
  std::string guidePageAddress = "file:docs/guide.html";

  // --- State ---
  PlayerData* pd = nullptr;
  TouchType touchType = TouchType::Force;
  bool controllerConnected = false;
  ForceTouchState forceTouchState = ForceTouchState::Unknown;
  bool saveExists = false;
  bool autoSaveExists = false;
  bool saveDamaged = false;
  bool autoSaveDamaged = false;
  PauseMenuState pauseMenuState = PauseMenuState::Hidden;
  bool _blockEvents = false;
  bool gameplayEnabled = false;
  bool controlsEnabled = false;
  bool playingIntro = false;
  ActionList OnSettingsExit;

  bool guiEnabled() const { return guiEnabled_; }
  bool sticksEnabled() const { return sticksEnabled_; }
  // The overlay's two on-screen sticks, by the names the touch controls bind them to.
  engine::TouchStick* moveStick() const;
  engine::TouchStick* fireStick() const;
  bool pauseMenuVisible() const { return pauseMenuState != PauseMenuState::Hidden; }
  bool gameHubVisible() const { return gameHubVisible_; }
  bool loadingScreenVisible() const;
  bool storyShowing() const;
  int mainMenuInits() const { return mainMenuInits_; }
  int meleePresses() const { return meleePresses_; }
  MainMenuState mainMenuState() const { return mainMenuState_; }
  const std::optional<Manager::SaveInfo>& hubAutoSave() const { return hubAutoSave_; }
  const std::optional<Manager::SaveInfo>& hubManualSave() const { return hubManualSave_; }

  // The hub's texts for a slot: description, act title and date.
  static std::string SlotDescription(const Manager::SaveInfo& info);
  static std::string SlotActTitle(const Manager::SaveInfo& info);
  static std::string SlotDate(const Manager::SaveInfo& info, bool autoSave);
  static constexpr const char* DAMAGED_SLOT_TEXT = "DAMAGED SAVE.";

 private:
  engine::Routine ControllerWatch();
  void ShowTouchSticks();
  void FillSlot(const Manager::SaveInfo& info, bool autoSave);
  void FillDamagedSlot(bool autoSave);
  void FadeHub(bool in);
  void FocusButton(engine::Ref<engine::GameObject> go);

  bool guiEnabled_ = false;
  bool sticksEnabled_ = false;
  bool gameHubVisible_ = false;
  int mainMenuInits_ = 0;
  int meleePresses_ = 0;
  bool specialMeleeShown_ = false;
  int inGamePauseRequest_ = 0;
  int savingRequest_ = 0;
  MainMenuState mainMenuState_ = MainMenuState::Home;
  std::optional<Manager::SaveInfo> hubAutoSave_;
  std::optional<Manager::SaveInfo> hubManualSave_;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::TouchType, {"Force", 0}, {"Radius", 1}, {"Basic", 2})
