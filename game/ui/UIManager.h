#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/Manager.h"

namespace vorlane {

// The user interface manager, on the game manager's object.
class UIManager : public engine::Component {
  VORLANE_COMPONENT(UIManager)

 public:
  static constexpr float IN_GAME_PAUSE_DELAY = 0.25f;
  static constexpr float IN_GAME_RESUME_CONTROLS_DELAY = 0.05f;

  // Once before the first frame: applies the user settings and hides the pause menu.
  void Init();
  // The title menu in its home state.
  void InitMainMenu();
  // Reloads the user settings from the stored preferences.
  void ApplySettings();
  // The overlay's controls on or off; on is ignored while an intro plays.
  void EnableGUI(bool enable);
  void ShowPauseMenu();
  void HidePauseMenu();
  // Shows the title hub with one slot panel per summary present.
  void LoadGameHub(const std::optional<Manager::SaveInfo>& autoSaveInfo,
                   const std::optional<Manager::SaveInfo>& manualSaveInfo);
  void HideGameHub();
  // Presses the overlay's melee button.
  void ActivateMelee();
  void RefreshStatWindow();
  // The in-game pause behind the game's windows: pausing switches state a moment later, so
  // the controls can fade; resuming cancels a pause still waiting to happen.
  void InGamePaused(bool doPause);

  // --- The title hub's buttons ---
  // New game: without an auto slot at once; with one the player confirms that it will be
  // overwritten (until the confirmation window exists, the press counts as confirmed).
  void OnNewGamePress();

  // --- Loading, saving and story screens ---
  // Shown when an area load begins; the sticks go off.
  void ShowLoadingScreen(bool showBG);
  // Hides the loading screen after loadingScreenHideDelay, then runs the callback.
  void RemoveLoadingScreen(std::function<void()> callback);
  // The timed story pages, then the callback; the sticks go off.
  void ShowStory(const std::vector<std::string>& text, std::function<void()> callback);
  void ShowSavingAnimation();
  void EnableSticks(bool enable);

  float loadingScreenHideDelay = 1.5f;
  // How long the story screen shows each page.
  static constexpr float STORY_PAGE_SECONDS = 4.0f;
  static constexpr float SAVING_ANIMATION_SECONDS = 4.0f;

  bool loadingScreenVisible() const { return loadingScreenVisible_; }
  bool storyShowing() const { return storyShowing_; }
  bool sticksEnabled() const { return sticksEnabled_; }

  bool gameplayEnabled = false;
  bool playingIntro = false;
  bool controllerConnected = false;

  bool guiEnabled() const { return guiEnabled_; }
  bool pauseMenuVisible() const { return pauseMenuVisible_; }
  bool gameHubVisible() const { return gameHubVisible_; }
  int mainMenuInits() const { return mainMenuInits_; }
  int meleePresses() const { return meleePresses_; }
  const std::optional<Manager::SaveInfo>& hubAutoSave() const { return hubAutoSave_; }
  const std::optional<Manager::SaveInfo>& hubManualSave() const { return hubManualSave_; }

 private:
  bool guiEnabled_ = false;
  bool loadingScreenVisible_ = false;
  bool storyShowing_ = false;
  bool sticksEnabled_ = false;
  int loadingScreenRequest_ = 0;
  bool pauseMenuVisible_ = false;
  bool gameHubVisible_ = false;
  int mainMenuInits_ = 0;
  int meleePresses_ = 0;
  int inGamePauseRequest_ = 0;
  std::optional<Manager::SaveInfo> hubAutoSave_;
  std::optional<Manager::SaveInfo> hubManualSave_;
};

}  // namespace vorlane
