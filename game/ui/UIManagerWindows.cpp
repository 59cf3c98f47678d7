/*
 * Passes requests for messages, focus shots, dialogue, loot and vendors on to the window that
 * shows them, and adds the sound and the pause. Requests shown by the message window also set
 * _blockEvents, which makes the inventory's selection handlers ignore presses until
 * OnMessageWindowClose clears it. The loot and vendor windows leave that flag alone and have
 * closing methods of their own. The pause starts through InGamePaused or as the "InGamePause"
 * routine, and several requests skip it while the pause menu is up.
 */
#include "engine/scene/World.h"
#include "game/fx/AudioManager.h"
#include "game/player/PlayerAction.h"
#include "game/player/PlayerManager.h"
#include "game/ui/LootWindow.h"
#include "game/world/LootContainer.h"
#include "game/ui/UIManager.h"

// The window requests: every window that interrupts play opens and closes here, with its
// sound and the in-game pause around it.

namespace vorlane {

namespace {

// Without an audio manager the request is silently dropped, so windows still open and close.
void Sound(UISoundType type) {
  if (AudioManager* a = Manager::audioManager()) a->PlayUISound(type);
}

}  // namespace

void UIManager::ShowMessageWindow(std::vector<std::string> messages, MessageButtonState bState,
                                  OnConfirmDelegate confirm, bool modalBG) {
  if (messageWindow)
    messageWindow->SetupMessage(std::move(messages), bState, std::move(confirm), modalBG);
  Sound(UISoundType::WindowOpen);
  _blockEvents = true;
  // With the pause menu up no pause is started here, and OnMessageWindowClose likewise ends none
  // in that state.
  if (pauseMenuState == PauseMenuState::Hidden) InGamePaused(true);
}

// Unlike ShowMessageWindow, this asks for the pause whatever state the pause menu is in.
void UIManager::ShowFocusWindow(std::vector<std::string> messageArray, MessageButtonState bState,
                                OnConfirmDelegate confirm, const FocusParameters& focus) {
  if (messageWindow)
    messageWindow->SetupFocusMessage(std::move(messageArray), bState, std::move(confirm), focus);
  Sound(UISoundType::WindowOpen);
  _blockEvents = true;
  InGamePaused(true);
}

// Wraps the single message in a list; the sound, the event block and the pause come from the other
// overload, so they happen once.
void UIManager::ShowFocusWindow(const std::string& message, MessageButtonState bState,
                                OnConfirmDelegate confirm, const FocusParameters& focus) {
  ShowFocusWindow(std::vector<std::string>{message}, bState, std::move(confirm), focus);
}

// Differs from ShowFocusWindow only in the final false passed to SetupFocusMessage.
void UIManager::ShowFocusWindowNoZoom(std::vector<std::string> messageArray,
                                      MessageButtonState bState, OnConfirmDelegate confirm,
                                      const FocusParameters& focus) {
  if (messageWindow)
    messageWindow->SetupFocusMessage(std::move(messageArray), bState, std::move(confirm), focus,
                                     false);
  Sound(UISoundType::WindowOpen);
  _blockEvents = true;
  InGamePaused(true);
}

void UIManager::ShowFocusWindowNoZoom(const std::string& message, MessageButtonState bState,
                                      OnConfirmDelegate confirm, const FocusParameters& focus) {
  ShowFocusWindowNoZoom(std::vector<std::string>{message}, bState, std::move(confirm), focus);
}

// Adds a cancel callback to the focus window and pauses through the routine, again without looking
// at pauseMenuState.
void UIManager::ShowFocusConfirmation(const std::string& message, OnConfirmDelegate confirm,
                                      OnCancelDelegate cancel, const FocusParameters& focus) {
  if (messageWindow)
    messageWindow->SetupFocusConfirmation(message, std::move(confirm), std::move(cancel), focus);
  Sound(UISoundType::WindowOpen);
  _blockEvents = true;
  StartRoutine(InGamePause(true), "InGamePause");
}

void UIManager::ShowConfirmationWindow(const std::string& message, OnConfirmDelegate yesCallback,
                                       OnCancelDelegate noCallback, bool modalBG) {
  world().log().Infof("Confirmation Window..message: {}", message);
  if (messageWindow)
    messageWindow->SetupConfirmation(message, std::move(yesCallback), std::move(noCallback),
                                     modalBG);
  Sound(UISoundType::WindowOpen);
  _blockEvents = true;
  if (pauseMenuState == PauseMenuState::Hidden) StartRoutine(InGamePause(true), "InGamePause");
}

// Each option has its own text and callback, with cancel as a third way out. The callbacks are
// moved into the message window, so they can't be used here after the setup.
void UIManager::ShowOptionWindow(const std::string& message, const std::string& option1Text,
                                 OnConfirmDelegate option1, const std::string& option2Text,
                                 OnConfirmDelegate option2, OnCancelDelegate cancel, bool modalBG) {
  if (messageWindow)
    messageWindow->SetupOption(message, option1Text, std::move(option1), option2Text,
                               std::move(option2), std::move(cancel), modalBG);
  Sound(UISoundType::WindowOpen);
  _blockEvents = true;
  if (pauseMenuState == PauseMenuState::Hidden) InGamePaused(true);
}

// The one message window request here that plays no opening sound. The two callbacks are handed
// over for the focus moving in and out.
void UIManager::ShowFocusScene(const FocusParameters& focus, float openDuration,
                               MessageWindow::OnFocusComplete focusInCallback,
                               MessageWindow::OnFocusComplete focusOutCallback) {
  if (messageWindow)
    messageWindow->ShowFocusWindow(focus, openDuration, std::move(focusInCallback),
                                   std::move(focusOutCallback));
  _blockEvents = true;
  if (pauseMenuState == PauseMenuState::Hidden) StartRoutine(InGamePause(true), "InGamePause");
}

void UIManager::ShowDialogue(const MessageWindow::DialogueEntry& dialogue,
                             OnConfirmDelegate confirm, const FocusParameters& focus) {
  if (messageWindow) messageWindow->ShowDialogueWindow(dialogue, std::move(confirm), focus);
  Sound(UISoundType::WindowOpen);
  _blockEvents = true;
  if (pauseMenuState == PauseMenuState::Hidden) InGamePaused(true);
}

// Takes several entries, and a camera position and distance in place of the FocusParameters that
// ShowDialogue uses.
void UIManager::ShowComplexDialogue(const std::vector<MessageWindow::DialogueEntry>& dialogue,
                                    OnConfirmDelegate confirm, engine::Vec3 cameraFocusPosition,
                                    float cameraDistance) {
  if (messageWindow)
    messageWindow->ShowDialogueWindow(dialogue, std::move(confirm), cameraFocusPosition,
                                      cameraDistance);
  Sound(UISoundType::WindowOpen);
  _blockEvents = true;
  if (pauseMenuState == PauseMenuState::Hidden) StartRoutine(InGamePause(true), "InGamePause");
}

void UIManager::OpenLootWindow(LootContainer& container) {
  const std::vector<GameItemPtr>& loot = container.loot();
  if (messageWindow) {
    // One row per item and one more, at least three; the window shows four rows at most, and
    // the opening can't be wider than the screen.
    const int rows = std::max(std::min(static_cast<int>(loot.size()), 4) + 1, 3);
    // An empty container counts as 3 rows and gives 0.6, three items give 4 rows and 0.8, and four
    // or more give 5 rows and the full 1.0.
    const float width = std::min(0.2f * static_cast<float>(rows), 1.0f);
    messageWindow->ShowFocusBars(FocusDirection::Vertical, {0.5f, 0.5f, 0.0f}, width, 0.25f, false);
  }
  if (lootWindow) lootWindow->Init(container);
  InGamePaused(true);
  Sound(UISoundType::WindowOpen);
}

void UIManager::OpenNPCWindow(NPCWindow::OnCloseDelegate onCloseDel) {
  if (npcWindow) npcWindow->Open(std::move(onCloseDel));
  Sound(UISoundType::WindowOpen);
  InGamePaused(true);
}

void UIManager::CloseLootWindow() {
  // Without an open loot window nothing happens: no closing sound is played, and a pause that
  // belongs to another window isn't ended.
  if (!lootWindow || !lootWindow->open()) return;
  // Ends the focus bars that OpenLootWindow started through the message window.
  if (messageWindow) messageWindow->EndFocus();
  lootWindow->gameObject().SetActive(false);
  Sound(UISoundType::WindowClose);
  InGamePaused(false);
}

// Plays the sound and ends the pause only; npcWindow itself isn't touched here.
void UIManager::CloseNPCWindow() {
  Sound(UISoundType::WindowClose);
  StartRoutine(InGamePause(false), "InGamePause");
}

// Only hides the window. The event block and the pause are undone in OnMessageWindowClose.
void UIManager::CloseMessageWindow() {
  if (messageWindow) messageWindow->Hide();
}

void UIManager::OnMessageWindowClose() {
  // Cleared before the early returns below, so presses count again whether the window closed over
  // play, the pause menu or the main menu.
  _blockEvents = false;
  world().log().Info("Message Window Close");
  // A window closed over the pause menu leaves the game paused and plays no closing sound.
  if (pauseMenuState != PauseMenuState::Hidden) return;
  Sound(UISoundType::WindowClose);
  // In the main menu the sound is still heard, but there is no in-game pause or player action to
  // end.
  if (Manager::state() == GameState::MainMenu) return;
  InGamePaused(false);
  PlayerManager::EndPlayerAction(PlayerAction::Inspect);
}

void UIManager::OnTextButton1() {
  if (messageWindow) messageWindow->OnTextButton1();
}

void UIManager::OnTextButton2() {
  if (messageWindow) messageWindow->OnTextButton2();
}

void UIManager::PlayWindowOpen() {
  world().log().Info("WINDOW OPEN SOUND");
  Sound(UISoundType::WindowOpen);
}

void UIManager::PlayWindowClose() {
  Sound(UISoundType::WindowClose);
}

void UIManager::OnPause() {
  Sound(UISoundType::HUDInteract);
  // The opening sound follows the HUD sound after IN_GAME_PAUSE_DELAY instead of playing on top of
  // it.
  Manager::CallLater(
      *this, [this] { PlayWindowOpen(); }, IN_GAME_PAUSE_DELAY);
}

}  // namespace vorlane
