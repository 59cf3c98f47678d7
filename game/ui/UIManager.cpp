/*
 * Runs the screens around the game: the title hub with its save slots, the loading and story
 * screens, the confirmation window and the in-game pause. Awake prepares the widgets and starts
 * the controller watch, Init brings the windows to their closed state, and button presses come in
 * by name through ReceiveMessage. Choices that change the game are handed to Manager, often as
 * callbacks that run once a window is answered or a screen has gone. Work that waits carries a
 * request number where a later request may overtake it. Most widget references may be unset and
 * are checked before use.
 */
#include "game/world/InteractiveState.h"
#include "game/ui/UIManager.h"
#include "game/world/puzzles/Keypad.h"
#include "game/world/puzzles/Piano.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include <fmt/format.h>

#include "engine/physics/LayerMask.h"
#include "engine/addons/BackgroundBlur.h"
#include "engine/addons/DeviceServices.h"
#include "engine/addons/ModalWindow.h"
#include "engine/anim/Animator.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/input/Input.h"
#include "engine/scene/Message.h"
#include "engine/scene/World.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WidgetGroup.h"
#include "engine/ui/tween/Tweens.h"
#include "game/core/Settings.h"
#include "game/player/PlayerManager.h"
#include "game/ui/EnemyInfoHUD.h"
#include "game/ui/CooldownButton.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/LootWindow.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(UIManager)

namespace {

constexpr float CONTROLLER_WATCH_PERIOD = 1.0f;
constexpr float HUB_FADE_SECONDS = 0.3f;

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// The characters go through unsigned char because std::toupper is undefined for negative values,
// which a plain char can hold. Lower does the same.
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

void UIManager::Read(engine::Fields& f) {
  f.ref("mainMenuRoot", mainMenuRoot)
      .ref("mainMenuHome", mainMenuHome)
      .ref("mainMenuPlayGame", mainMenuPlayGame)
      .ref("playGameGO", playGameGO)
      .ref("newGameGO", newGameGO)
      .ref("autoSaveGO", autoSaveGO)
      .ref("manualSaveGO", manualSaveGO)
      .ref("autoSaveGameDescription", autoSaveGameDescription)
      .ref("autoSaveGameActTitle", autoSaveGameActTitle)
      .ref("autoSaveDateTime", autoSaveDateTime)
      .ref("manualSaveGameDescription", manualSaveGameDescription)
      .ref("manualSaveGameActTitle", manualSaveGameActTitle)
      .ref("manualSaveDateTime", manualSaveDateTime)
      .ref("autoSaveGameBG", autoSaveGameBG)
      .ref("manualSaveGameBG", manualSaveGameBG)
      .ref("awakeSuccessGO", awakeSuccessGO)
      .ref("startSuccessGO", startSuccessGO)
      .ref("loadSuccessGO", loadSuccessGO)
      .ref("playerDataLoadSuccessGO", playerDataLoadSuccessGO)
      .ref("betaInfoPanel", betaInfoPanel)
      .ref("enemyToggleSwitch", enemyToggleSwitch)
      .ref("loadingScreen", loadingScreen)
      .field("loadingScreenHideDelay", loadingScreenHideDelay)
      .ref("messageWindow", messageWindow)
      .ref("npcWindow", npcWindow)
      .ref("lootWindow", lootWindow)
      .ref("keypad", keypad)
      .ref("piano", piano)
      .ref("enemyHUD", enemyHUD)
      .field("disableFloatingHud", disableFloatingHud)
      .ref("modalWindow", modalWindow)
      .ref("blur", blur)
      .ref("deathWindow", deathWindow)
      .ref("respawnButton", respawnButton)
      .ref("touchSticks", touchSticks)
      .ref("moveStickObject", moveStickObject)
      .ref("fireStickObject", fireStickObject)
      .ref("overlayPanel", overlayPanel)
      .ref("meleeButton", meleeButton)
      .field("meleeSprite", meleeSprite)
      .field("specialMeleeSprite", specialMeleeSprite)
      .field("pushAwaySprite", pushAwaySprite)
      .ref("reloadButton", reloadButton)
      .ref("reloadProgressSprite", reloadProgressSprite)
      .ref("healthbar", healthbar)
      .ref("healthPreviewBar", healthPreviewBar)
      .ref("healthBGBar", healthBGBar)
      .field("healthTransition", healthTransition)
      .field("decreaseColor", decreaseColor)
      .field("increaseColor", increaseColor)
      .field("ammoTypeIcons", ammoTypeIcons)
      .ref("ammoIcon", ammoIcon)
      .ref("ammoLabel", ammoLabel)
      .ref("totalAmmoLabel", totalAmmoLabel)
      .ref("notificationGO", notificationGO)
      .ref("notificationLabel", notificationLabel)
      .field("notificationTime", notificationTime)
      .ref("objectiveButtonGO", objectiveButtonGO)
      .ref("hudObjectivesDisplay", hudObjectivesDisplay)
      .field("objectivesDisplayDuration", objectivesDisplayDuration)
      .field("objectivesFadeDuration", objectivesFadeDuration)
      .field("cursorTemplate", cursorTemplate)
      .field("cursorColorEnd", cursorColorEnd)
      .field("cursorDistanceFromPlayer", cursorDistanceFromPlayer)
      .field("cursorScale", cursorScale)
      .ref("movementDebugLabel", movementDebugLabel)
      .ref("moveDebugLabel", moveDebugLabel)
      .ref("fireDebugLabel", fireDebugLabel)
      .field("enabledButtonColor", enabledButtonColor)
      .field("disabledButtonColor", disabledButtonColor)
      .field("alphaRange", alphaRange)
      .field("keyWordFontColor", keyWordFontColor)
      .field("messageColor", messageColor)
      .field("enabledEnvironmentButtonColor", enabledEnvironmentButtonColor)
      .field("disabledEnvironmentButtonColor", disabledEnvironmentButtonColor)
      .field("guidePageAddress", guidePageAddress);
  // The pause menu's fields are bound by their own method, from the same data.
  ReadPauseMenu(f);
}

bool UIManager::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  // Built once, on the first message. The casts choose one overload where a method has several. A
  // name this table does not handle goes on to the pause menu's messages, so a name present in
  // both is taken here.
  static const auto table = engine::MessageTable<UIManager>()
                                .On("InitMainMenu", &UIManager::InitMainMenu)
                                .On("InitPlayGameScreen", &UIManager::InitPlayGameScreen)
                                .On("OnNewGamePress", &UIManager::OnNewGamePress)
                                .On("OnLoadAutoSavePress", &UIManager::OnLoadAutoSavePress)
                                .On("OnLoadManualSavePress", &UIManager::OnLoadManualSavePress)
                                .On("OnDeleteSave", &UIManager::OnDeleteSave)
                                .On("OnGuidePress", &UIManager::OnGuidePress)
                                .On("OnTextButton1", &UIManager::OnTextButton1)
                                .On("OnTextButton2", &UIManager::OnTextButton2)
                                .On("CloseMessageWindow", &UIManager::CloseMessageWindow)
                                .On("CloseNote", static_cast<void (UIManager::*)()>(
                                                     &UIManager::CloseNote))
                                .On("CloseKeypad", static_cast<void (UIManager::*)()>(
                                                       &UIManager::CloseKeypad))
                                .On("ClosePiano", static_cast<void (UIManager::*)()>(
                                                      &UIManager::ClosePiano))
                                .On("OnPause", &UIManager::OnPause)
                                .On("RespawnPlayer", &UIManager::RespawnPlayer)
                                .On("OnPushBack", &UIManager::OnPushBack)
                                .On("OnMelee", &UIManager::OnMelee)
                                .On("OnSpecialMelee", &UIManager::OnSpecialMelee)
                                .On("DisableReloadProgressSprite",
                                    &UIManager::DisableReloadProgressSprite)
                                .On("OnSelectSlot", static_cast<void (UIManager::*)(engine::Object*)>(
                                                        &UIManager::OnSelectSlot))
                                .On("OnSelectEquipSlot", &UIManager::OnSelectEquipSlot)
                                .On("OnDeselectNPCItem", &UIManager::OnDeselectNPCItem);
  return table.Dispatch(*this, name, arg) || ReceivePauseMenuMessage(name, arg);
}

// ---------------------------------------------------------------------------------------------
// Creation, start-up and settings

void UIManager::Awake() {
  // The loading screen and the message window are switched on here; Init later sets both up and
  // switches the message window off again.
  if (loadingScreen) loadingScreen->gameObject().SetActive(true);
  if (messageWindow) messageWindow->gameObject().SetActive(true);
  // Kept for FadeHub, which plays the hub's fades on it.
  if (mainMenuRoot) mainMenuAnimator = mainMenuRoot->GetComponent<engine::Animator>();
  StartRoutine(ControllerWatch(), "ControllerWatch");
  SetActive(betaInfoPanel, false);
  SetActive(enemyToggleSwitch, false);
  // The sticks stay off until ShowTouchSticks finds that they are wanted.
  SetActive(touchSticks, false);
  // With touch controls the action icons are touch targets themselves, in the interface's
  // tints.
  if (touchSticks) {
    InteractiveState& icons = world().System<InteractiveState>();
    icons.usingEnvironmentButtons = Settings::environmentInterface;
    icons.enabledColor = enabledEnvironmentButtonColor;
    icons.disabledColor = disabledEnvironmentButtonColor;
    if (icons.usingEnvironmentButtons) {
      const int layer = engine::LayerMask::NameToLayer("Interactive");
      // The check matters because a shift by a negative number is undefined. The bit is added to
      // the mask, so layers already pressable stay so: layer 9 adds 1 << 9 = 512.
      if (layer >= 0) world().System<engine::UiSystem>().worldPressLayers |= 1u << layer;
    }
  }
  if (notificationGO) {
    const engine::Vec3 p = notificationGO->transform().localPosition();
    // The resting place is read before anything moves the notification.
    defaultNotificationPosition_ = engine::Vec2(p.x, p.y);
    notificationGO->SetActive(false);
  }
  SetupCursor();
}

engine::Routine UIManager::ControllerWatch() {
  // Polls once a second and acts just on a change between no controller and some, so a second
  // controller changes nothing. The wait is in real time, so plugging one in is noticed while the
  // game clock stands still.
  for (;;) {
    const size_t names = world().System<engine::DeviceServices>().GetJoystickNames().size();
    if (!controllerConnected && names > 0) {
      controllerConnected = true;
      world().log().Info("Connected");
      ShowTouchSticks();
    } else if (controllerConnected && names == 0) {
      controllerConnected = false;
      world().log().Info("Disconnected");
      ShowTouchSticks();
    }
    co_await engine::WaitForSecondsRealtime{CONTROLLER_WATCH_PERIOD};
  }
}

void UIManager::Init() {
  // The windows below are closed whatever state they were left in, so this leaves the same
  // starting screen each time.
  pd = PlayerManager::playerData();
  touchType = TouchType::Basic;
  ApplySettings();
  CloseLootWindow();
  HidePauseMenu();
  if (messageWindow) {
    // The window is set up while its object is still on, and switched off afterwards.
    messageWindow->Init();
    messageWindow->gameObject().SetActive(false);
  }
  if (npcWindow) npcWindow->OnClose();
  SetActive(respawnButton, false);
  SetActive(deathWindow, false);
  if (loadingScreen) loadingScreen->Init();
  if (enemyHUD) {
    // With the floating display disabled, enemyHUD is switched off and its Init is not run.
    if (disableFloatingHud) {
      enemyHUD->Enable(false);
    } else {
      enemyHUD->Init();
    }
  }
}

void UIManager::ApplySettings() {
  Settings::Load();
  if (enemyHUD) enemyHUD->ActivateHealthComponents(Settings::showEnemyHealth());
  world().log().Infof(
      "FORCE TOUCH SUPPORT: {}",
      engine::BoolName(world().System<engine::DeviceServices>().touchPressureSupported));
  touchType = TouchType::Basic;
}

// Clears what a previous death left behind, so that the loaded game does not start under the death
// window. Gameplay stays marked as off here.
void UIManager::OnLoad() {
  gameplayEnabled = false;
  playerDead_ = false;
  SetActive(deathWindow, false);
}

// The sticks need all three: they are enabled, the device has a touch screen, and no controller is
// connected. It has to be called again whenever one of these changes, as ControllerWatch does.
void UIManager::ShowTouchSticks() {
  const bool touch = world().System<engine::DeviceServices>().touchScreen;
  SetActive(touchSticks, sticksEnabled_ && touch && !controllerConnected);
}

// ---------------------------------------------------------------------------------------------
// The title hub

void UIManager::InitMainMenu() {
  ++mainMenuInits_;
  InitMainMenuState(MainMenuState::Home);
}

void UIManager::InitPlayGameScreen() {
  InitMainMenuState(MainMenuState::PlayGame);
}

// The reference is captured by value and tested again when the call fires, since the object may be
// gone by then.
void UIManager::FocusButton(engine::Ref<engine::GameObject> go) {
  Manager::CallLater(
      *this,
      [this, go] {
        if (go) world().System<engine::UiSystem>().SetSelected(go.Get());
      },
      GAMEPAD_FOCUS_DELAY);
}

// Home and PlayGame switch both panels, so either can follow the other. Settings records the state
// and leaves the panels as they are. A button is focused for controller users alone, since they
// have no pointer to choose with.
void UIManager::InitMainMenuState(MainMenuState newState) {
  mainMenuState_ = newState;
  switch (newState) {
    case MainMenuState::Home:
      HidePauseMenu();
      SetActive(mainMenuHome, true);
      SetActive(mainMenuPlayGame, false);
      world().log().Infof("init main menu - controller: {}", engine::BoolName(controllerConnected));
      if (controllerConnected) FocusButton(playGameGO);
      break;
    case MainMenuState::PlayGame:
      SetActive(mainMenuHome, false);
      SetActive(mainMenuPlayGame, true);
      // The auto-save is offered first when its slot is shown; otherwise its button is off and New
      // Game takes the focus.
      if (controllerConnected) FocusButton(autoSaveExists ? autoSaveGO : newGameGO);
      break;
    case MainMenuState::Settings:
      break;
  }
}

std::string UIManager::SlotDescription(const Manager::SaveInfo& info) {
  return Upper(info.spawnPointName) + ".";
}

// Breaks the title after its first dash: "Act 1 - Arrival" becomes "Act 1 -", a line break and "
// Arrival", the space staying. A title without a dash gets the break in front, so it still takes
// two lines.
std::string UIManager::SlotActTitle(const Manager::SaveInfo& info) {
  std::string title = info.chapterName;
  const size_t dash = title.find('-');
  title.insert(dash == std::string::npos ? 0 : dash + 1, "\n");
  return title;
}

std::string UIManager::SlotDate(const Manager::SaveInfo& info, bool autoSave) {
  // The short date and time pattern: month/day/year and the hour on the 12-hour clock.
  const auto days = std::chrono::floor<std::chrono::days>(info.timeStamp);
  // The time stamp is split into whole days and the rest of the day. It is printed as stored, with
  // no change of time zone.
  const std::chrono::year_month_day ymd{days};
  const std::chrono::hh_mm_ss hms{info.timeStamp - days};
  const int h24 = static_cast<int>(hms.hours().count());
  // Hours 0 and 12 both print as 12: 00:05 gives "12:05 AM", 12:05 gives "12:05 PM" and 13:30
  // gives "1:30 PM".
  const int h12 = h24 % 12 == 0 ? 12 : h24 % 12;
  std::string date = fmt::format("{}/{}/{} {}:{:02} {}", static_cast<unsigned>(ymd.month()),
                                 static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()),
                                 h12, hms.minutes().count(), h24 < 12 ? "AM" : "PM");
  if (autoSave) date += "\n<color=red>(Auto-save)";
  return date;
}

// Both slots have the same four widgets; the references pick one set, so the code below is shared.
void UIManager::FillSlot(const Manager::SaveInfo& info, bool autoSave) {
  auto& description = autoSave ? autoSaveGameDescription : manualSaveGameDescription;
  auto& act = autoSave ? autoSaveGameActTitle : manualSaveGameActTitle;
  auto& date = autoSave ? autoSaveDateTime : manualSaveDateTime;
  auto& bg = autoSave ? autoSaveGameBG : manualSaveGameBG;
  if (description) description->SetText(SlotDescription(info));
  if (act) act->SetText(SlotActTitle(info));
  if (date) date->SetText(SlotDate(info, autoSave));
  // The resource names are in lower case: a point called "Old Harbour" is looked for as
  // "Sprites/old harbour".
  const std::string path = "Sprites/" + Lower(info.spawnPointName);
  // The save points' pictures are in the slot image's atlas under their resource names.
  const bool found = bg && bg->atlas() && bg->atlas()->Has(path);
  world().log().Infof("looking for checkpoint image: {} - sprite: {}", path, found ? path : "null");
  // An empty name is set when the picture is not found, so the slot does not keep the picture of
  // an earlier save.
  if (bg) bg->SetSpriteName(found ? path : std::string());
}

void UIManager::FillDamagedSlot(bool autoSave) {
  auto& description = autoSave ? autoSaveGameDescription : manualSaveGameDescription;
  auto& act = autoSave ? autoSaveGameActTitle : manualSaveGameActTitle;
  auto& date = autoSave ? autoSaveDateTime : manualSaveDateTime;
  auto& bg = autoSave ? autoSaveGameBG : manualSaveGameBG;
  if (description) description->SetText(DAMAGED_SLOT_TEXT);
  if (act) act->SetText("IT CAN'T BE LOADED");
  // The auto-save keeps its tag; the manual slot's line is emptied, so no date of an earlier save
  // remains.
  if (date) date->SetText(autoSave ? "<color=red>(Auto-save)" : "");
  if (bg) bg->SetSpriteName(std::string());
}

// Readable save information wins over the damaged flag: with both given, the slot counts as sound
// and is filled normally. With neither, the slot's button is hidden and its texts are left alone.
// It can be called again to refill the hub after a change.
void UIManager::LoadGameHub(const std::optional<Manager::SaveInfo>& autoSaveInfo,
                            const std::optional<Manager::SaveInfo>& manualSaveInfo,
                            bool autoDamaged, bool manualDamaged) {
  hubAutoSave_ = autoSaveInfo;
  hubManualSave_ = manualSaveInfo;
  autoSaveDamaged = !autoSaveInfo && autoDamaged;
  saveDamaged = !manualSaveInfo && manualDamaged;
  // A damaged slot keeps its button, so that it is seen and a new game over it asks first.
  autoSaveExists = autoSaveInfo.has_value() || autoSaveDamaged;
  saveExists = manualSaveInfo.has_value() || saveDamaged;
  SetActive(mainMenuRoot, true);
  SetActive(manualSaveGO, saveExists);
  SetActive(autoSaveGO, autoSaveExists);
  if (autoSaveInfo) FillSlot(*autoSaveInfo, true);
  if (manualSaveInfo) FillSlot(*manualSaveInfo, false);
  if (autoSaveDamaged) FillDamagedSlot(true);
  if (saveDamaged) FillDamagedSlot(false);
  ShowGameHub();
}

void UIManager::FadeHub(bool in) {
  gameHubVisible_ = in;
  if (mainMenuAnimator) mainMenuAnimator->Play(in ? "FadeIn" : "FadeOut");
  if (!mainMenuRoot) return;
  if (auto* group = mainMenuRoot->GetComponent<engine::WidgetGroup>()) {
    // Input is switched at once, while the alpha takes 0.3 seconds, so a hub that is fading out
    // can no longer be pressed.
    group->interactable = in;
    group->blocksRaycasts = in;
    world()
        .System<engine::Tweens>()
        .toolkit()
        .Alpha(*mainMenuRoot, in ? 1.0f : 0.0f, HUB_FADE_SECONDS)
        ->SetTimeBase(engine::TimeBase::GameClock);
  }
}

void UIManager::ShowGameHub() {
  world().log().Info("SHOW MAIN MENU");
  FadeHub(true);
}

void UIManager::HideGameHub() {
  world().log().Info("HIDE MAIN MENU");
  FadeHub(false);
}

void UIManager::OnNewGamePress() {
  // What is on disk decides, not what the hub was last shown.
  if (!Manager::SlotHasFiles(Manager::SaveType::Auto)) {
    // With no auto-save files there is nothing to overwrite, so no question is asked.
    Manager::OnNewGame(false);
    return;
  }
  ShowConfirmationWindow(
      "BEGIN NEW GAME",
      "ARE YOU SURE YOU WANT TO START A NEW GAME? \nTHIS WILL OVERWRITE YOUR AUTO-SAVE FILE.",
      [] { Manager::OnNewGame(true); }, nullptr);
}

void UIManager::OnLoadAutoSavePress() {
  Manager::OnLoadGame(Manager::SaveType::Auto);
}

void UIManager::OnLoadManualSavePress() {
  // Loading the manual save replaces the auto-save, so the question depends on the auto slot's
  // files, not the manual one's.
  if (!Manager::SlotHasFiles(Manager::SaveType::Auto)) {
    Manager::OnLoadGame(Manager::SaveType::Manual);
    return;
  }
  ShowConfirmationWindow(
      "LOAD GAME", "ARE YOU SURE YOU WANT TO LOAD? \nTHIS WILL OVERWRITE YOUR AUTO-SAVE FILE.",
      [] { Manager::OnLoadGame(Manager::SaveType::Manual); }, nullptr);
}

void UIManager::OnDeleteSave() {
  // The game manager refills the hub once the slot is gone.
  Manager::OnDeleteSaveData();
}

void UIManager::OnGuidePress() {
  world().System<engine::DeviceServices>().OpenURL(guidePageAddress);
}

void UIManager::ShowConfirmationWindow(const std::string& header, const std::string& message,
                                       std::function<void()> onConfirm,
                                       std::function<void()> onCancel) {
  // The themed window is preferred, the message window is the fallback. Either way the callbacks
  // are moved into the window, so they must not be used here afterwards.
  if (modalWindow) {
    modalWindow->Show(
        header, message,
        [this, onConfirm = std::move(onConfirm)] {
          // The choice is carried out before the window's closing is handled; both answers end in
          // the same OnMessageWindowClose.
          if (onConfirm) onConfirm();
          OnMessageWindowClose();
        },
        [this, onCancel = std::move(onCancel)] {
          if (onCancel) onCancel();
          OnMessageWindowClose();
        });
  } else if (messageWindow) {
    // The plain window asks the same question and resumes the game when it closes.
    world().log().Warning("[Warning] No themed window to ask with; the message window asks");
    messageWindow->SetupConfirmation(header.empty() ? message : header + "\n" + message,
                                     std::move(onConfirm), std::move(onCancel), true);
  } else {
    // Nothing could ever answer, so nothing waits for an answer.
    world().log().Error("No window to ask with; the question is not asked");
    // Leaving here skips the blocking and the pause below, which would otherwise have no answer to
    // end them.
    return;
  }
  _blockEvents = true;
  // The game is paused just when it is running behind the window: the title hub has no game to
  // stop, and an open pause menu has already frozen it.
  if (pauseMenuState == PauseMenuState::Hidden && Manager::state() != GameState::MainMenu)
    StartRoutine(InGamePause(true), "InGamePause");
}

void UIManager::ShowAwakeSuccess() {
  SetActive(awakeSuccessGO, true);
}
void UIManager::ShowStartSuccess() {
  SetActive(startSuccessGO, true);
}
void UIManager::ShowLoadSuccess() {
  SetActive(loadSuccessGO, true);
}
void UIManager::ShowPlayerDataLoadSuccess() {
  SetActive(playerDataLoadSuccessGO, true);
}
void UIManager::BlurIn() {
  if (blur) blur->BlurIn();
}
void UIManager::BlurOut() {
  if (blur) blur->BlurOut();
}

// ---------------------------------------------------------------------------------------------
// Loading, saving and story screens

bool UIManager::loadingScreenVisible() const {
  return loadingScreen && loadingScreen->visible();
}

bool UIManager::storyShowing() const {
  return loadingScreen && loadingScreen->showingStory;
}

void UIManager::ShowLoadingScreen(bool showBG) {
  // A story on the screen is not replaced by the loading picture, but the sticks go off in both
  // cases.
  if (loadingScreen && !loadingScreen->showingStory) loadingScreen->Show(showBG);
  EnableSticks(false);
}

// The callback is what carries the game on, so each path hands it over. Without a screen it runs
// after the usual hide delay; during a story it is stored and waits for the story's end, replacing
// any callback stored there before; otherwise the hiding screen gets it.
void UIManager::RemoveLoadingScreen(std::function<void()> callback) {
  if (!loadingScreen) {
    Manager::CallLater(*this, std::move(callback), loadingScreenHideDelay);
    return;
  }
  if (loadingScreen->showingStory) {
    loadingScreen->storyEndCallback = std::move(callback);
    return;
  }
  loadingScreen->Hide(std::move(callback), loadingScreenHideDelay);
}

void UIManager::ShowSavingAnimation() {
  if (!loadingScreen) return;
  loadingScreen->Show(false);
  // Each save takes a new number, and the delayed call hides the screen just if its number is
  // still the latest. With saves 1 and 2 overlapping, the call of save 1 finds 2 and leaves the
  // animation to save 2.
  const int request = ++savingRequest_;
  Manager::CallLater(
      *this,
      [this, request] {
        // A story may have taken over the screen since, and must not be hidden with the saving
        // animation.
        if (request == savingRequest_ && loadingScreen && !loadingScreen->showingStory)
          loadingScreen->Hide({}, 0.0f);
      },
      SAVING_ANIMATION_SECONDS);
}

void UIManager::ShowStory(const std::vector<std::string>& text, std::function<void()> callback) {
  if (loadingScreen) {
    loadingScreen->ShowStory(text, std::move(callback));
  } else if (callback) {
    // With no screen to tell the story on, the callback runs at once, so the game does not wait
    // for an end that cannot come.
    callback();
  }
  EnableSticks(false);
}

void UIManager::ShowPhaseScreens(const std::vector<std::string>& text,
                                 std::function<void()> callback) {
  world().log().Info("show pase change screen");
  if (!loadingScreen) {
    if (callback) callback();
    return;
  }
  // The story screen is prepared first, a step ShowStory above leaves out; the sticks are not
  // touched here.
  loadingScreen->InitStoryScreen();
  loadingScreen->ShowStory(text, std::move(callback));
}

// ---------------------------------------------------------------------------------------------
// The in-game pause

engine::Routine UIManager::InGamePause(bool doPause) {
  world().log().Infof("InGame Pause: {}", engine::BoolName(doPause));
  const GameState st = Manager::state();
  // Leaving before a number is taken means that a call outside a game does not cancel a pending
  // request.
  if (st == GameState::None || st == GameState::MainMenu) co_return;
  // Shared with InGamePaused, so the newest request of either wins. If a pause takes 5 and a
  // resume takes 6 during its delay, the pause wakes, finds 6 and stops without freezing the game.
  const int request = ++inGamePauseRequest_;
  if (doPause) {
    EnableGUI(false);
    // The pausing flag and the hidden controls take effect at once, the change of state after the
    // delay.
    Manager::SetPausing(true);
    // Measured in real time, so the wait ends even if the game clock is stopped meanwhile.
    co_await engine::WaitForSecondsRealtime{IN_GAME_PAUSE_DELAY};
    if (request != inGamePauseRequest_) co_return;
    DoInGamePause();
    co_return;
  }
  Manager::SetPausing(false);
  // Play comes back first and the controls follow after the delay, unless another request has come
  // in between.
  Manager::SwitchTo(GameState::Play);
  co_await engine::WaitForSecondsRealtime{IN_GAME_RESUME_CONTROLS_DELAY};
  if (request == inGamePauseRequest_) EnableGUI(true);
}

// The same pause and resume with delayed calls in place of a routine. It does not test for the
// main menu, so the caller must know that a game is running.
void UIManager::InGamePaused(bool doPause) {
  const int request = ++inGamePauseRequest_;
  if (doPause) {
    Manager::SetPausing(true);
    EnableGUI(false);
    Manager::CallLater(
        *this,
        [this, request] {
          // DoInGamePause looks at the game's state again, because it may have changed during the
          // delay.
          if (request == inGamePauseRequest_) DoInGamePause();
        },
        IN_GAME_PAUSE_DELAY);
    return;
  }
  Manager::SetPausing(false);
  Manager::SwitchTo(GameState::Play);
  Manager::CallLater(
      *this,
      [this, request] {
        if (request == inGamePauseRequest_) DisablePause();
      },
      IN_GAME_RESUME_CONTROLS_DELAY);
}

void UIManager::DoInGamePause() {
  // The pause menu came first: it froze the game itself and leaves by its own path.
  if (Manager::state() != GameState::Play) {
    // The flag was set when the pause was requested; it is taken back because this pause will not
    // happen.
    Manager::SetPausing(false);
    return;
  }
  Manager::SwitchTo(GameState::InGamePause);
}

void UIManager::DisablePause() {
  EnableGUI(true);
}

engine::TouchStick* UIManager::moveStick() const {
  // The stick belongs to the input system and is looked up by name at each call. The result is the
  // address of a reference, so it is not null, and the caller must not delete it. fireStick works
  // the same way.
  return &world().input().Stick("moveStick");
}

engine::TouchStick* UIManager::fireStick() const {
  return &world().input().Stick("fireStick");
}

}  // namespace vorlane
