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

void UIManager::InitMainMenu() { ++mainMenuInits_; }

void UIManager::ApplySettings() { Settings::Load(); }

void UIManager::EnableGUI(bool enable) {
  if (enable && playingIntro) return;
  guiEnabled_ = enable;
}

void UIManager::ShowPauseMenu() {
  EnableGUI(false);
  pauseMenuVisible_ = true;
}

void UIManager::HidePauseMenu() { pauseMenuVisible_ = false; }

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

void UIManager::ActivateMelee() { ++meleePresses_; }

void UIManager::RefreshStatWindow() {}

void UIManager::InGamePaused(bool doPause) {
  // Each request supersedes the one before, so a window closed within the pause delay
  // cancels the pause instead of freezing the game after it has gone.
  const int request = ++inGamePauseRequest_;
  if (doPause) {
    Manager::SetPausing(true);
    EnableGUI(false);
    Manager::CallLater(*this, [this, request] {
      if (request != inGamePauseRequest_) return;
      // The pause menu came first: it froze the game itself and leaves by its own path.
      if (Manager::state() != GameState::Play) {
        Manager::SetPausing(false);
        return;
      }
      Manager::SwitchTo(GameState::InGamePause);
    }, IN_GAME_PAUSE_DELAY);
    return;
  }
  Manager::SetPausing(false);
  Manager::SwitchTo(GameState::Play);
  Manager::CallLater(*this, [this, request] {
    if (request == inGamePauseRequest_) EnableGUI(true);
  }, IN_GAME_RESUME_CONTROLS_DELAY);
}

}  // namespace vorlane
