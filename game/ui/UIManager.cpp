#include "game/ui/UIManager.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/core/Settings.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(UIManager)

void UIManager::Init() {
  ApplySettings();
  HidePauseMenu();
}

void UIManager::InitMainMenu() {
  ++mainMenuInits_;
}

void UIManager::ApplySettings() {
  Settings::Load();
}

void UIManager::EnableGUI(bool enable) {
  if (enable && playingIntro) return;
  guiEnabled_ = enable;
}

void UIManager::ShowPauseMenu() {
  EnableGUI(false);
  pauseMenuVisible_ = true;
}

void UIManager::HidePauseMenu() {
  pauseMenuVisible_ = false;
}

void UIManager::LoadGameHub(const std::optional<Manager::SaveInfo>& autoSaveInfo,
                            const std::optional<Manager::SaveInfo>& manualSaveInfo) {
  hubAutoSave_ = autoSaveInfo;
  hubManualSave_ = manualSaveInfo;
  gameHubVisible_ = true;
  world().log().Info("SHOW MAIN MENU");
}

void UIManager::HideGameHub() {
  gameHubVisible_ = false;
  world().log().Info("HIDE MAIN MENU");
}

void UIManager::ActivateMelee() {
  ++meleePresses_;
}

void UIManager::RefreshStatWindow() {}

void UIManager::InGamePaused(bool doPause) {
  // Each request supersedes the one before, so a window closed within the pause delay
  // cancels the pause instead of freezing the game after it has gone.
  const int request = ++inGamePauseRequest_;
  if (doPause) {
    Manager::SetPausing(true);
    EnableGUI(false);
    Manager::CallLater(
        *this,
        [this, request] {
          if (request != inGamePauseRequest_) return;
          // The pause menu came first: it froze the game itself and leaves by its own path.
          if (Manager::state() != GameState::Play) {
            Manager::SetPausing(false);
            return;
          }
          Manager::SwitchTo(GameState::InGamePause);
        },
        IN_GAME_PAUSE_DELAY);
    return;
  }
  Manager::SetPausing(false);
  Manager::SwitchTo(GameState::Play);
  Manager::CallLater(
      *this,
      [this, request] {
        if (request == inGamePauseRequest_) EnableGUI(true);
      },
      IN_GAME_RESUME_CONTROLS_DELAY);
}

void UIManager::OnNewGamePress() {
  Manager::OnNewGame(hubAutoSave_.has_value());
}

void UIManager::ShowLoadingScreen(bool /*showBG*/) {
  if (!storyShowing_) loadingScreenVisible_ = true;
  ++loadingScreenRequest_;
  EnableSticks(false);
}

void UIManager::RemoveLoadingScreen(std::function<void()> callback) {
  const int request = loadingScreenRequest_;
  Manager::CallLater(
      *this,
      [this, request, callback = std::move(callback)] {
        // A newer load took the screen over; its own removal follows.
        if (request != loadingScreenRequest_) return;
        loadingScreenVisible_ = false;
        if (callback) callback();
      },
      loadingScreenHideDelay);
}

void UIManager::ShowStory(const std::vector<std::string>& text, std::function<void()> callback) {
  world().log().Info("ShowStory");
  storyShowing_ = true;
  loadingScreenVisible_ = false;
  EnableSticks(false);
  const float duration = STORY_PAGE_SECONDS * static_cast<float>(text.size());
  Manager::CallLater(
      *this,
      [this, callback = std::move(callback)] {
        storyShowing_ = false;
        if (callback) callback();
      },
      duration);
}

void UIManager::ShowSavingAnimation() {
  loadingScreenVisible_ = true;
  const int request = ++loadingScreenRequest_;
  Manager::CallLater(
      *this,
      [this, request] {
        if (request == loadingScreenRequest_) loadingScreenVisible_ = false;
      },
      SAVING_ANIMATION_SECONDS);
}

void UIManager::EnableSticks(bool enable) {
  if (enable && playingIntro) return;
  sticksEnabled_ = enable;
}

}  // namespace vorlane
