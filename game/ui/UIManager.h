#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/ui/PauseMenuState.h"
#include "engine/base/Color.h"
#include "engine/base/Random.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/combat/StatusEffect.h"
#include "game/core/ActionList.h"
#include "game/core/GunType.h"
#include "game/core/Manager.h"
#include "game/items/GameItem.h"
#include "game/items/ItemEnums.h"
#include "game/items/ItemStat.h"
#include "game/ui/MessageWindow.h"
#include "game/ui/HUDText.h"
#include "game/ui/MapType.h"
#include "game/ui/NoteType.h"
#include "game/ui/NPCWindow.h"
#include "game/ui/UIPlayerEvent.h"
#include "game/ui/UIWindowInfo.h"
#include "game/world/MapMarkType.h"

namespace engine {
class Animator;
class BackgroundBlur;
class ScrollView;
class Slider;
class Toggle;
class GameObject;
class Image;
class Label;
class ModalWindow;
class Sprite;
class TouchStick;
class Transform;
class Widget;
class Tween;
class TweenGroup;
template <typename T>
class ValueTween;
}  // namespace engine

namespace vorlane {

class AttributeButton;
class CooldownButton;
class ItemUISlot;
class MenuTab;
class SelectionBoxIcon;
struct ObjectiveData;
class EnemyInfoHUD;
class ITargetable;
class Keypad;
class Piano;
struct KeypadSkin;
class LoadingScreen;
class LootContainer;
class LootWindow;
class ObjectiveButton;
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

  // --- The vendor slots' messages, passed on to the vendor window ---
  void OnSelectSlot(engine::Object* slot);
  void OnSelectEquipSlot(engine::Object* slot);
  void OnDeselectNPCItem();

  // --- Start-up and settings ---
  void Init();
  void ApplySettings();
  void OnLoad();
  // The overlay's controls on or off; on is ignored while an intro plays.
  void EnableGUI(bool enable);
  void EnableSticks(bool enable);
  // Brings the overlay up (over `duration` seconds once it is drawn), intro or not.
  void ShowHUD(float duration);
  void HideHUD(float duration);

  // --- The pause menu and its tabs (UIManagerPause*.cpp) ---
  // Opened by the game manager when it pauses: loot window shut, main camera and overlay off.
  void ShowPauseMenu();
  void SetupPauseMenu();
  // Closed by the game manager when it unpauses (and once at start-up).
  void HidePauseMenu();
  void ClosePauseMenu();
  void SwitchPauseMenu(PauseMenuState state);
  void OnCharacterPress() { SwitchPauseMenu(PauseMenuState::Character); }
  void OnInventoryPress() { SwitchPauseMenu(PauseMenuState::Inventory); }
  void OnMapPress() { SwitchPauseMenu(PauseMenuState::Map); }
  void OnJournalPress() { SwitchPauseMenu(PauseMenuState::Journal); }
  void OnSettingsPress() { SwitchPauseMenu(PauseMenuState::Settings); }
  void InitGamePlay();
  void UpdateBottomBar();
  // The open tab's look on its tab, the others pressable.
  void SelectMenuTab();
  void EnableJournalTab(bool doEnable);
  void EnableMenuTab(MenuTab& tab, bool doEnable);
  // Character tab.
  void InitCharacterScreen();
  // An attribute button spends a point on its attribute.
  void OnAttributeLevel(BaseStatType type);
  void SetRemainingPoints(int numPoints);
  // The stat window, on the Character and Inventory tabs only.
  void RefreshStatWindow();
  // The critical chance as the stat window shows it: one decimal at most, halves to even.
  static std::string FormatCritPercent(double crit);
  // Journal tab.
  void InitJournal();
  void OnSelectKeyItem(ItemUISlot* slot);
  void OnDeselectKeyItem() { OnSelectKeyItem(nullptr); }
  void SetKeyItemInfo(const GameItemPtr& gItem);
  void EnableQuestItemSlots(bool doEnable);
  // Settings tab: each control writes its user setting to the stored preferences at once;
  // the game reads them back on the next switch to play.
  void InitSettingsTab();
  void OnSensitivitySliderChange(float newSensitivity);
  void OnMasterVolumeChange(float value);
  void OnMusicVolumeChange(float value);
  void OnSoundFxVolumeChange(float value);
  void OnForceTouchChange(float on);
  void OnEnemyHealthChange(float on);
  void OnDamageNumbersChange(float on);
  void OnEnemiesChange(float on);
  // Inventory tab and its selection box (UIManagerPauseInventory.cpp).
  void InitInventoryTab();
  void ClearInventorySelection();
  void EnableInventorySlots(bool doEnable);
  void OnSelectItem(const GameItemPtr& item);
  void OnDeselectItem();
  void OnMoveHighlight(engine::Transform* t);
  void OnSelectSlot(int slotNum);
  void OnDeselectSlot();
  void OnEquip() { RefreshSelectionBox(); }
  // The destroy button: the item of the slot the selection came from goes, without asking.
  void OnDestroyItem();
  void EnableEquipButton(bool doEnable);
  ItemUISlot* selectedSlot() const { return _selectedSlot.Get(); }
  void SetSelectedSlot(ItemUISlot* slot);
  const GameItemPtr& selectedItem() const { return _selectedItem; }
  void SetSelectedItem(const GameItemPtr& item);
  void RefreshSelectionBox();
  void SetStatString(int entryNum, const std::string& amount);
  void SetStatLabel();
  static void ResetStringArray(std::array<std::string, 6>& array);
  void DisableSelectionIcons();
  void RefreshUpgradeSlots(const GameItemPtr& item);
  void ResetUpgradeSlots();
  static engine::Color GetLowerValue(engine::Color col) { return col; }
  void SelectedItemDetails();

  engine::Ref<engine::Sprite> slotHighlight, bgHolder, selectionBoxBG, selectionIcon;
  engine::Ref<engine::Label> selectionNameLabel, selectionDescription, selectionColumn1Label,
      selectionColumn2Label, selectionValueLabel, sellOnlyLabel;
  std::vector<engine::Ref<SelectionBoxIcon>> selectionStatIcons;
  std::vector<ItemStat::Identifier> gunIconStats, equipmentIconStats;
  std::vector<engine::Ref<engine::Sprite>> upgradeSlots, upgradeStars;
  engine::Ref<engine::GameObject> equipButton;
  engine::Ref<engine::Sprite> equipButtonSprite;
  std::array<std::string, 6> selectionBoxStats;
  // Map tab (UIManagerPauseMap.cpp).
  struct MapMark {
    MapMarkType type = MapMarkType::None;
    std::string prefab;
    void Read(engine::Fields& f);
  };
  void SetMapMarkers();
  void RemoveMapMarkers();
  // The template of the first mark of that type; empty (with a warning) when there is none.
  std::string GetMapMarkPrefab(MapMarkType type);
  void AddObjectiveMarker(const ObjectiveData& objective);
  engine::Vec3 GetMapPosition(const engine::Transform& tr) const;
  engine::Vec3 GetMapPosition(engine::Vec3 position) const;

  std::vector<engine::Ref<ItemUISlot>> inventorySlots, equipSlots;
  engine::Ref<engine::GameObject> pauseMenuRoot;
  PauseMenuState defaultPauseMenuState = PauseMenuState::Inventory;
  // One panel and one tab button per tab, by the tab's number.
  std::vector<engine::Ref<engine::GameObject>> panels;
  std::vector<engine::Ref<engine::GameObject>> tabButtons;
  engine::Ref<engine::GameObject> statsPanel, bottomBarPanel;
  std::string panelFadeIn = "Panel In", panelFadeOut = "Panel Out";
  std::string buttonFadeIn = "Hover to Pressed", buttonFadeOut = "Pressed to Normal";
  std::vector<engine::Ref<MenuTab>> menuTabs;
  engine::Ref<engine::GameObject> characterTabNotify;
  engine::Ref<engine::Label> characterTabNotifyLabel;
  engine::Ref<engine::Label> statWindowLabel, remainingPointsLabel;
  engine::Ref<AttributeButton> aimAttributeButton, movementAttributeButton,
      strengthAttributeButton;
  engine::Ref<engine::Label> pistolAmmoLabel, rifleAmmoLabel, shotgunAmmoLabel, sniperAmmoLabel,
      creditsLabel;
  std::vector<engine::Ref<ItemUISlot>> keyItemSlots;
  engine::Ref<engine::Sprite> selectedKeyItemSprite;
  engine::Ref<engine::Label> selectedKeyItemName, selectedKeyItemLabel;
  engine::Ref<engine::Label> journalObjectiveLabel;
  engine::Ref<ItemUISlot> _selectedKeyItem;
  engine::Ref<engine::Slider> masterVolumeSlider, musicVolumeSlider, soundFxVolumeSlider,
      sensitivitySlider;
  engine::Ref<engine::Toggle> forceTouchToggle, enemyHealthToggle, damageNumbersToggle,
      enemiesToggle;
  engine::Ref<engine::Transform> mapWindowRoot;
  engine::Ref<engine::GameObject> mapObject, noMapLabel;
  engine::Ref<engine::Transform> mapPlayerMarker;
  engine::Ref<engine::ScrollView> mapScroller;
  engine::Vec2 worldSize{1.0f, 1.0f};
  engine::Vec2 mapSize{1.0f, 1.0f};
  engine::Vec2 playerMarkerOffset{0.0f, 0.0f};
  std::vector<MapMark> mapMarks;
  std::vector<engine::Ref<engine::Transform>> mapMarkers;
  // The overlay's fades, bars and buttons tween in this group.
  static constexpr const char* OVERLAY_TWEEN_GROUP = "Overlay";

  // --- The overlay's weapon controls ---
  enum class WeaponSet { Melee = 0, Ranged = 1 };
  void SwitchWeaponSet(WeaponSet w);
  // The current weapon's melee cooldown; a gun brings the fire stick and the ranged set.
  void InitMelee(GunType gType, float cooldown);
  void EnableMelee();
  void EnableMeleeImmediately();
  void AllowMelee(bool doEnable);
  void EnableMeleeButton(bool doEnable);
  void EnableReloadMelee(bool doEnable);
  // Presses the melee button as if touched.
  void ActivateMelee();
  void OnMelee();
  void EnablePushBack();
  void OnPushBack();
  void EnableSpecialMelee();
  void OnSpecialMelee();
  // The special-melee button in place of the plain melee one (false: the plain one, at once).
  void ShowSpecialMeleeButton(bool show);
  bool specialMeleeButtonShown() const { return specialMeleeShown_; }
  // Offers the special melee while an activated stun event lasts; at most one watch runs.
  void ShowStunEvent();
  void OnReload(float reloadTime);
  void CancelReload();
  void DisableReloadProgressSprite();

  // --- Health and ammunition ---
  enum class HealthQuadrant { First = 0, Second = 1, Third = 2, Fourth = 3 };
  void OnDamage(float amt, float total, bool isPlayer);
  void SetHealth(float newValue);
  void OnHealthUpdate(float amt, float total);
  void OnEnemyHealthUpdate(float healthRatio);
  // A body died: the player's empties the health bar, an enemy's marks the panel dead.
  void OnDeath(engine::GameObject& go);
  static HealthQuadrant GetQuadrant(float amt);
  static float GetQuadrantFill(HealthQuadrant q);
  static void ChangeAlpha(engine::Image* sprite, float a);
  void UpdateGunType(GunType type);
  void UpdateAmmo(const std::string& numBullets, const std::string& extraBullets);

  // --- The death window ---
  // The player died: sticks off and the overlay fades out.
  void OnDeath();
  void ShowDeathMessage();
  void RespawnPlayer();

  // --- Combat feedback ---
  using OnUpdateValueDelegate = std::function<void(float)>;
  void SelectEnemy(ITargetable* enemy);
  void DeSelectEnemy();
  void SetEnemyText(const std::string& enemyName, int level = 0);
  // False when the floating panel is off, follows no enemy or plays its fire animation.
  bool StartTargetLock(float lockTime, OnUpdateValueDelegate onUpdate,
                       std::function<void()> callback);
  void ReticleFire();
  void StopTargetLock();
  void UpdateStunDisplay(float stunRatio);
  // Floating texts over the selected enemy, or over t; nothing while damage numbers are off.
  void SpawnFloatingText(const std::string& str);
  void SpawnFloatingText(const std::string& str, engine::Color c);
  void SpawnFloatingText(const std::string& str, engine::Color c, engine::Transform* t);
  void SpawnFloatingNumbers(int val, HUDText::EntryType type);
  void SpawnFloatingNumbers(int val, HUDText::EntryType type, engine::Transform* t);
  void SpawnStatusEffectText(StatusEffectType type);
  void SpawnStatusEffectText(StatusEffectType type, engine::Transform* t);
  void Notify(UIPlayerEvent e);
  void ShowNotificationIcon(UIPlayerEvent e, const std::string& arg);
  void RemoveNotification();

  // --- Objective messages ---
  void EnableObjectiveButton(bool doEnable);
  // The current objective's text on the button (with the start delay when asked).
  void DisplayObjective();
  void DisplayObjective(bool defaultDelay);
  // DisplayObjective() after `delay` seconds of the game clock.
  void DisplayObjective(float delay);
  // A line for the button, after what is showing and queued before it.
  void QueueObjectiveMessage(const std::string& str);
  // A line in place of what is showing.
  void ForceObjectiveMessage(const std::string& str);
  void HideObjective();
  void LoadNewObjectives(const std::vector<std::string>& objDescriptions);
  void DisplayNewObjectives();

  // --- World cursor, follower and debug read-outs ---
  void SetupCursor();
  void HandleCursorAlignment(engine::Vec3 pos);
  engine::Routine FollowTarget(engine::Transform* target, engine::Transform* follower);
  void FollowWorldPosition(engine::Transform& target, engine::Transform& follower);
  void SendStickDebugInfo(const std::string& stickName, int touchId, float force);
  void PrintDebug(const std::string& input);
  void PrintSecondaryDebug(const std::string& input);
  void PrintSecondaryDebug2(const std::string& input);

  // --- Widget fades, colour ramps and easing (routines on this component, game time) ---
  enum class EaseType { None = 0, In = 1, Out = 2, InOut = 3 };
  using Callback = std::function<void()>;
  void FadeOut(engine::Widget* spr, engine::Color fadeFrom, float duration, Callback callback);
  void FadeOut(engine::Widget* spr, float duration);
  void FadeOut(engine::Widget* spr, engine::Color fadeFrom, float duration);
  void FadeOut(engine::Widget* spr, float duration, Callback callback);
  void FadeIn(engine::Widget* spr, engine::Color fadeTo, float duration, Callback callback);
  void FadeIn(engine::Widget* spr, float duration);
  void FadeIn(engine::Widget* spr, engine::Color fadeTo, float duration);
  void FadeIn(engine::Widget* spr, float duration, Callback callback);
  engine::Routine Fade(engine::Ref<engine::Widget> spr, float start, float end, float timer,
                       Callback callback, EaseType easeType = EaseType::None);
  engine::Routine Colors(engine::Ref<engine::Widget> spr, engine::Color start, engine::Color end,
                         float timer, EaseType easeType = EaseType::None);
  engine::Routine Colors(engine::Ref<engine::Widget> spr, std::vector<engine::Color> colorRange,
                         float timer, bool repeat);
  static float Ease(float t, EaseType easeType);
  std::shared_ptr<engine::ValueTween<engine::Color>> ChangeColor(engine::Widget& target,
                                                                 engine::Color c, float duration);
  std::shared_ptr<engine::ValueTween<float>> ChangeAlpha(engine::Widget& target, float a,
                                                         float duration);
  static void SetColor(engine::Widget* item, engine::Color c);
  static void SetSpriteColor(engine::Sprite* spr, engine::Color c, bool removeIfTransparent);
  void EnableButtonIcon(engine::GameObject* go, bool enable);
  void Flicker(engine::Sprite* sprite);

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

  // --- The objective button ---
  // The overlay's objective button (on objectiveButtonGO, else the one in the scenes); none,
  // with one log line, without one.
  ObjectiveButton* objectiveButton();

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
  // Opens the loot window on the container's own list.
  void OpenLootWindow(LootContainer& container);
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

  // --- The message window's panels (UIManagerPanels.cpp): each pauses play; each close plays
  // the closing sound and resumes. A cancel input closes a panel as its close control does ---
  // A note's text on its paper; the cancel callback runs when it is closed.
  void ShowNote(const std::string& noteText, NoteType noteType, const FocusParameters& focus,
                OnCancelDelegate cancelDel);
  // A picture by name (the two map pictures), without the star.
  void ShowScrollableImage(const std::string& imageName, const FocusParameters& focus,
                           OnCancelDelegate cancelDel);
  // The town or sewer map with a star where the player is.
  void ShowMap(MapType mType, engine::Vec2 starPosition, const FocusParameters& focus,
               OnCancelDelegate cancelDel);
  void CloseNote() { CloseNote(true); }
  void CloseNote(bool closeFocusBars);
  void ShowKeypad(const KeypadSkin& keypadSkin, const FocusParameters& focus,
                  OnCancelDelegate cancelDel);
  void CloseKeypad() { CloseKeypad(true); }
  // False: a solved puzzle keeps the bars and the camera for its receiver's presentation.
  void CloseKeypad(bool closeFocusBars);
  void ShowPiano(const FocusParameters& focus, OnCancelDelegate cancelDel);
  void ShowKeyBoard(const FocusParameters& focus, OnCancelDelegate cancelDel);
  void ClosePiano() { ClosePiano(true); }
  void ClosePiano(bool closeFocusBars);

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
  // The on-screen keypad and piano, shared by every keypad and piano puzzle.
  engine::Ref<Keypad> keypad;
  engine::Ref<Piano> piano;
  // How the loot window presents the container being used (the container puts its own here
  // before it asks for its loot).
  UIWindowInfo windowInfo;
  engine::Ref<EnemyInfoHUD> enemyHUD;
  bool disableFloatingHud = true;
  engine::Ref<engine::ModalWindow> modalWindow;
  engine::Ref<engine::BackgroundBlur> blur;
  // The death window (a group with alpha) and its respawn button.
  engine::Ref<engine::GameObject> deathWindow, respawnButton;
  // The whole overlay: a group with alpha, touchable and ray-blocking switches.
  engine::Ref<engine::GameObject> overlayPanel;
  // The one cooldown button that serves as melee, push-back and special-melee button.
  engine::Ref<CooldownButton> meleeButton;
  std::string meleeSprite = "melee", specialMeleeSprite = "special melee",
              pushAwaySprite = "push away";
  engine::Ref<engine::GameObject> reloadButton;
  // The reload ring; unset, it is found by the tag "ReloadProgress".
  engine::Ref<engine::Sprite> reloadProgressSprite;
  engine::Ref<engine::Image> healthbar, healthPreviewBar, healthBGBar;
  float healthTransition = 0.5f;
  engine::Color decreaseColor = engine::Color::red;
  engine::Color increaseColor = engine::Color::green;
  float enemyHealth = 1.0f;
  struct AmmoTypeIcon {
    GunType gunType = GunType::None;
    std::string sprite;
    void Read(engine::Fields& f);
  };
  std::vector<AmmoTypeIcon> ammoTypeIcons;
  engine::Ref<engine::Image> ammoIcon;
  engine::Ref<engine::Label> ammoLabel, totalAmmoLabel;
  engine::Ref<engine::GameObject> notificationGO;
  engine::Ref<engine::Label> notificationLabel;
  float notificationTime = 10.0f;
  bool showingNotification = false;
  engine::Ref<engine::GameObject> objectiveButtonGO;
  engine::Ref<engine::Label> hudObjectivesDisplay;
  float objectivesDisplayDuration = 5.0f;
  float objectivesFadeDuration = 1.5f;
  // The world cursor's template (a template name; empty: no cursor).
  std::string cursorTemplate;
  engine::Ref<engine::Transform> cursorObject;
  engine::Ref<engine::Sprite> cursorSprite;
  engine::Color cursorColorEnd{0.0f, 1.0f, 0.0f, 0.25f};
  float cursorDistanceFromPlayer = 1.0f;
  engine::Vec3 cursorScale{1.0f, 1.0f, 1.0f};
  engine::Ref<engine::Label> movementDebugLabel, moveDebugLabel, fireDebugLabel;
  engine::Color enabledButtonColor = engine::Color::white;
  engine::Color disabledButtonColor = engine::Color::white;
  engine::Vec2 alphaRange{0.9f, 1.0f};
  // The on-screen move and fire sticks: shown while the sticks are enabled on a touch screen
  // without a controller.
  engine::Ref<engine::GameObject> touchSticks;
  engine::Ref<engine::GameObject> moveStickObject, fireStickObject;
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
  // The current weapon uses the fire stick (the player controller writes it too).
  bool firestickEnabled = false;
  WeaponSet weaponSet = WeaponSet::Melee;
  float meleeCooldown = 0.0f;
  bool checkingTargets = false;
  bool reloading = false;
  HealthQuadrant healthQuadrant = HealthQuadrant::First;
  // The enemy shown in the enemy panel (written through SelectEnemy).
  ITargetable* selectedEnemy = nullptr;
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
  // The pause menu's scene values and messages (UIManagerPause.cpp).
  void ReadPauseMenu(engine::Fields& f);
  bool ReceivePauseMenuMessage(std::string_view name, const engine::MessageArg& arg);
  void OnSelectKeyItemMessage(engine::Object* slot);
  bool settingsInitialising_ = false;
  void ClearSelectionBox();
  void ShowSelectedItem(const GameItem& item, const std::string& name, float tintAlpha);
  void OnMoveHighlightMessage(engine::Object* t);
  engine::Ref<ItemUISlot> _selectedSlot;
  GameItemPtr _selectedItem;
  // Map marks draw their sizes from a stream of their own, so opening the map never shifts
  // the game's draws.
  engine::Random mapRandom_{0x4d415053u};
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
  enum class MeleeRole { None, Melee, PushBack, SpecialMelee };
  engine::TweenGroup& OverlayTweens();
  void FadeOverlay(float to, float duration);
  void CheckForQueuedObjectiveMessage();
  void SetMeleeAction(MeleeRole role, const std::string& spr, std::function<void()> cb, float cd,
                      bool startEnabled);
  engine::Routine StunWatch();
  engine::Sprite* ReloadRing();
  engine::Routine RunReloadRing(float start, float reloadTime);
  engine::Routine QuadrantChange(HealthQuadrant newQ);
  void ShowRespawnButton(int request);

  MeleeRole meleeRole_ = MeleeRole::None;
  std::shared_ptr<engine::Tween> healthTween_;
  bool playerDead_ = false;
  // Names draw from their own stream, so naming an enemy never shifts the game's draws.
  engine::Random namesRandom_{0x4e414d45u};
  int deathRequest_ = 0;
  engine::Vec2 defaultNotificationPosition_{0.0f, 0.0f};
  bool followEvent_ = false;
  engine::Ref<engine::Transform> follower_;
  engine::Ref<ObjectiveButton> objectiveButton_;
  bool objectiveButtonMissingTold_ = false;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::TouchType, {"Force", 0}, {"Radius", 1}, {"Basic", 2})
