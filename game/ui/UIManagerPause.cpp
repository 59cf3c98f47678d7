// The pause menu's frame and its Character, Journal and Settings tabs.
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/data/Fields.h"
#include "engine/data/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Message.h"
#include "engine/scene/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/WidgetCollider.h"
#include "game/combat/Health.h"
#include "game/core/AmmoType.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/PlayerData.h"
#include "game/core/Settings.h"
#include "game/fx/AudioManager.h"
#include "game/items/BaseItem.h"
#include "game/items/ItemManager.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/AttributeButton.h"
#include "game/ui/EnemyInfoHUD.h"
#include "game/ui/ItemUISlot.h"
#include "game/ui/LootWindow.h"
#include "game/ui/MenuTab.h"
#include "game/ui/SelectionBoxIcon.h"
#include "game/ui/UIManager.h"
#include "game/world/InteractiveObject.h"

namespace vorlane {

namespace {

// Skips an unset reference, so callers can pass optional scene objects without testing them first.
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// Plays a state of the object's animator; an object without one is skipped.
void PlayState(engine::GameObject* go, const std::string& state) {
  if (!go) return;
  if (auto* a = go->GetComponent<engine::Animator>()) a->Play(state);
}

// Only the collider is switched; the object stays active and keeps its look. SwitchPauseMenu uses
// this on the tab buttons.
void SetPressable(engine::GameObject* go, bool on) {
  if (!go) return;
  if (auto* c = go->GetComponent<engine::WidgetCollider>()) c->SetEnabled(on);
}

// The text is written only when the label is shown. A hidden label keeps its old text, so callers
// may pass anything along with false.
void ShowLabel(const engine::Ref<engine::Label>& label, bool on, const std::string& text = {}) {
  if (!label) return;
  label->gameObject().SetActive(on);
  if (on) label->SetText(text);
}

// The numeric value of the state is the index, so panels and tabButtons must be listed in the
// order of PauseMenuState. A state past the end of the list gives null, and so does a negative
// one, because the cast wraps it to a huge index. Callers must therefore expect null.
engine::GameObject* At(const std::vector<engine::Ref<engine::GameObject>>& list,
                       PauseMenuState state) {
  const auto i = static_cast<size_t>(state);
  return i < list.size() ? list[i].Get() : nullptr;
}

void Sound(UISoundType type) {
  if (AudioManager* a = Manager::audioManager()) a->PlayUISound(type);
}

// Preferences keep percentages and the texts "true" and "false".
void StorePercent(std::string_view key, float fraction) {
  engine::World* w = engine::World::Current();
  if (!w) return;
  // The fraction is clamped first, then rounded to a whole percentage: 0.256 becomes 25.6 and is
  // kept as 26, while 1.3 is cut to 1 and kept as 100.
  w->prefs().SetFloat(key, std::round(std::clamp(fraction, 0.0f, 1.0f) * 100.0f));
  if (!w->prefs().Save())
    w->log().Errorf("Settings: \"{}\" could not be stored; it lasts until the game ends", key);
}

void StoreFlag(std::string_view key, bool on) {
  engine::World* w = engine::World::Current();
  if (!w) return;
  // The flag is kept as text, not as a number, so whatever reads this key has to compare it with
  // these two words.
  w->prefs().SetString(key, on ? "true" : "false");
  if (!w->prefs().Save())
    w->log().Errorf("Settings: \"{}\" could not be stored; it lasts until the game ends", key);
}

}  // namespace

void UIManager::MapMark::Read(engine::Fields& f) {
  f.field("type", type).field("prefab", prefab);
}

// Pairs each pause-menu member with a key of the same name. Single object references go through
// ref, while plain values and lists go through field.
void UIManager::ReadPauseMenu(engine::Fields& f) {
  f.field("inventorySlots", inventorySlots)
      .field("equipSlots", equipSlots)
      .ref("slotHighlight", slotHighlight)
      .ref("bgHolder", bgHolder)
      .ref("selectionBoxBG", selectionBoxBG)
      .ref("selectionNameLabel", selectionNameLabel)
      .ref("selectionIcon", selectionIcon)
      .ref("selectionDescription", selectionDescription)
      .ref("selectionColumn1Label", selectionColumn1Label)
      .ref("selectionColumn2Label", selectionColumn2Label)
      .field("selectionStatIcons", selectionStatIcons)
      .field("gunIconStats", gunIconStats)
      .field("equipmentIconStats", equipmentIconStats)
      .ref("selectionValueLabel", selectionValueLabel)
      .ref("sellOnlyLabel", sellOnlyLabel)
      .field("upgradeSlots", upgradeSlots)
      .field("upgradeStars", upgradeStars)
      .ref("equipButton", equipButton)
      .ref("equipButtonSprite", equipButtonSprite)
      .ref("pauseMenuRoot", pauseMenuRoot)
      .field("defaultPauseMenuState", defaultPauseMenuState)
      .field("panels", panels)
      .field("tabButtons", tabButtons)
      .ref("statsPanel", statsPanel)
      .ref("bottomBarPanel", bottomBarPanel)
      .field("panelFadeIn", panelFadeIn)
      .field("panelFadeOut", panelFadeOut)
      .field("buttonFadeIn", buttonFadeIn)
      .field("buttonFadeOut", buttonFadeOut)
      .field("menuTabs", menuTabs)
      .ref("characterTabNotify", characterTabNotify)
      .ref("characterTabNotifyLabel", characterTabNotifyLabel)
      .ref("statWindowLabel", statWindowLabel)
      .ref("remainingPointsLabel", remainingPointsLabel)
      .ref("aimAttributeButton", aimAttributeButton)
      .ref("movementAttributeButton", movementAttributeButton)
      .ref("strengthAttributeButton", strengthAttributeButton)
      .ref("pistolAmmoLabel", pistolAmmoLabel)
      .ref("rifleAmmoLabel", rifleAmmoLabel)
      .ref("shotgunAmmoLabel", shotgunAmmoLabel)
      .ref("sniperAmmoLabel", sniperAmmoLabel)
      .ref("creditsLabel", creditsLabel)
      .field("keyItemSlots", keyItemSlots)
      .ref("selectedKeyItemSprite", selectedKeyItemSprite)
      .ref("selectedKeyItemName", selectedKeyItemName)
      .ref("selectedKeyItemLabel", selectedKeyItemLabel)
      .ref("journalObjectiveLabel", journalObjectiveLabel)
      .ref("masterVolumeSlider", masterVolumeSlider)
      .ref("musicVolumeSlider", musicVolumeSlider)
      .ref("soundFxVolumeSlider", soundFxVolumeSlider)
      .ref("sensitivitySlider", sensitivitySlider)
      .ref("forceTouchToggle", forceTouchToggle)
      .ref("enemyHealthToggle", enemyHealthToggle)
      .ref("damageNumbersToggle", damageNumbersToggle)
      .ref("enemiesToggle", enemiesToggle)
      .ref("mapWindowRoot", mapWindowRoot)
      .ref("mapObject", mapObject)
      .ref("noMapLabel", noMapLabel)
      .ref("mapPlayerMarker", mapPlayerMarker)
      .ref("mapScroller", mapScroller)
      .field("worldSize", worldSize)
      .field("mapSize", mapSize)
      .field("playerMarkerOffset", playerMarkerOffset)
      .field("mapMarks", mapMarks);
}

bool UIManager::ReceivePauseMenuMessage(std::string_view name, const engine::MessageArg& arg) {
  // The table is built on the first call and then shared by all instances, which works because it
  // holds member pointers and receives the object at Dispatch. OnSelectSlot needs the cast to pick
  // its int overload.
  static const auto table =
      engine::MessageTable<UIManager>()
          .On("OnCharacterPress", &UIManager::OnCharacterPress)
          .On("OnInventoryPress", &UIManager::OnInventoryPress)
          .On("OnMapPress", &UIManager::OnMapPress)
          .On("OnJournalPress", &UIManager::OnJournalPress)
          .On("OnSettingsPress", &UIManager::OnSettingsPress)
          .On("OnDeselectKeyItem", &UIManager::OnDeselectKeyItem)
          .On("OnSelectItem", &UIManager::OnSelectItem)
          .On("OnDeselectItem", &UIManager::OnDeselectItem)
          .On("OnMoveHighlight", &UIManager::OnMoveHighlightMessage)
          .On("OnSelectSlot", static_cast<void (UIManager::*)(int)>(&UIManager::OnSelectSlot))
          .On("OnDeselectSlot", &UIManager::OnDeselectSlot)
          .On("OnEquip", &UIManager::OnEquip)
          .On("OnDestroyItem", &UIManager::OnDestroyItem)
          .On("OnSelectKeyItem", &UIManager::OnSelectKeyItemMessage)
          .On("OnSensitivitySliderChange", &UIManager::OnSensitivitySliderChange)
          .On("OnMasterVolumeChange", &UIManager::OnMasterVolumeChange)
          .On("OnMusicVolumeChange", &UIManager::OnMusicVolumeChange)
          .On("OnSoundFxVolumeChange", &UIManager::OnSoundFxVolumeChange)
          .On("OnForceTouchChange", &UIManager::OnForceTouchChange)
          .On("OnEnemyHealthChange", &UIManager::OnEnemyHealthChange)
          .On("OnDamageNumbersChange", &UIManager::OnDamageNumbersChange)
          .On("OnEnemiesChange", &UIManager::OnEnemiesChange);
  return table.Dispatch(*this, name, arg);
}

// The cast gives null for a null argument or for an object that is not an ItemUISlot, and
// OnSelectKeyItem treats null as clearing the selection.
void UIManager::OnSelectKeyItemMessage(engine::Object* slot) {
  OnSelectKeyItem(dynamic_cast<ItemUISlot*>(slot));
}

// ---------------------------------------------------------------------------------------------
// The frame

void UIManager::ShowPauseMenu() {
  // An open loot window closes through its container, which would otherwise stay open.
  if (lootWindow && lootWindow->open()) lootWindow->OnClose();
  // Runs in either case, also when no loot window was open.
  CloseLootWindow();
  // Camera and GUI go off here and come back in InitGamePlay once the menu is hidden, so an exit
  // that bypasses SwitchPauseMenu would leave both off.
  if (CameraManager* c = Manager::cam()) c->EnableMainCamera(false);
  EnableGUI(false);
  SetupPauseMenu();
}

void UIManager::SetupPauseMenu() {
  RemoveNotification();
  SetActive(pauseMenuRoot, true);
  PlayState(pauseMenuRoot.Get(), panelFadeIn);
  if (!disableFloatingHud && enemyHUD) enemyHUD->OnPause(true);
  // Opens the default tab through the same path as a tab press, so its content, bars, badge and
  // slots are all set up there.
  SwitchPauseMenu(defaultPauseMenuState);
  UpdateBottomBar();
  if (!_blockEvents) ClearInventorySelection();
}

// Hiding is a switch to the Hidden state, which means leaving the Settings tab this way still
// invokes OnSettingsExit, and an open menu still reaches InitGamePlay.
void UIManager::HidePauseMenu() {
  world().log().Info("hide pause menu!");
  ItemUISlot::CloseMenu();
  if (!disableFloatingHud && enemyHUD) enemyHUD->OnPause(false);
  SwitchPauseMenu(PauseMenuState::Hidden);
}

// Only deactivates the root. pauseMenuState keeps its value and no tab is left properly, so the
// work tied to leaving the menu belongs to HidePauseMenu.
void UIManager::ClosePauseMenu() {
  SetActive(pauseMenuRoot, false);
}

// The centre of the menu. It records the new state, fills the tab that opens, then updates the
// badge, slots, panels and buttons. The state is stored before anything else because
// RefreshStatWindow and SelectMenuTab read pauseMenuState and must see the new value; the old one
// survives in last.
void UIManager::SwitchPauseMenu(PauseMenuState state) {
  const PauseMenuState last = pauseMenuState;
  pauseMenuState = state;
  world().log().Infof("last: {} current: {}", static_cast<int>(last), static_cast<int>(state));
  // Fires on leaving Settings for another tab or for Hidden, but not when Settings is selected
  // again.
  if (last == PauseMenuState::Settings && state != PauseMenuState::Settings) OnSettingsExit.Invoke();

  engine::GameObject* newPanel = At(panels, state);
  engine::GameObject* newButton = At(tabButtons, state);
  engine::GameObject* lastPanel = At(panels, last);
  engine::GameObject* lastButton = At(tabButtons, last);
  // The button of the open tab stops taking presses, and the one left behind takes them again.
  // Either may be null, for instance when the state has no entry in tabButtons.
  SetPressable(newButton, false);
  SetPressable(lastButton, true);

  // The animation name also decides visibility: panelFadeIn shows the bottom bar and the stats
  // panel, any other name deactivates them.
  const auto bars = [this](const std::string& anim) {
    PlayState(bottomBarPanel.Get(), anim);
    PlayState(statsPanel.Get(), anim);
    const bool shown = anim == panelFadeIn;
    SetActive(bottomBarPanel, shown);
    SetActive(statsPanel, shown);
  };
  switch (state) {
    case PauseMenuState::Character:
      RemoveMapMarkers();
      bars(panelFadeIn);
      // Has an effect only because pauseMenuState is already Character; the method returns at once
      // on tabs other than Character and Inventory.
      RefreshStatWindow();
      InitCharacterScreen();
      break;
    case PauseMenuState::Inventory:
      RemoveMapMarkers();
      world().log().Info("$N switched state in INVENTORY ");
      bars(panelFadeIn);
      InitInventoryTab();
      RefreshStatWindow();
      // A negative count hides the remaining-points label, which InitCharacterScreen shows again
      // with the real number.
      SetRemainingPoints(-1);
      break;
    // The map shows only if the player holds the "Map" quest item and the current area is "Area1";
    // otherwise noMapLabel takes its place. Markers are created just for this tab, which is why
    // the other cases call RemoveMapMarkers.
    case PauseMenuState::Map: {
      bars(panelFadeOut);
      PlayerData* record = PlayerManager::playerData();
      const bool hasMap = record && record->HasQuestItem("Map") && Manager::areaName() == "Area1";
      if (hasMap) SetMapMarkers();
      SetActive(noMapLabel, !hasMap);
      SetActive(mapObject, hasMap);
      break;
    }
    case PauseMenuState::Journal:
      RemoveMapMarkers();
      bars(panelFadeOut);
      SetRemainingPoints(-1);
      InitJournal();
      break;
    case PauseMenuState::Settings:
      RemoveMapMarkers();
      bars(panelFadeOut);
      SetRemainingPoints(-1);
      InitSettingsTab();
      break;
    case PauseMenuState::Hidden:
      PlayState(pauseMenuRoot.Get(), panelFadeOut);
      SetActive(pauseMenuRoot, false);
      // A menu that was not open has nothing to close (the start-up and the title hub hide it
      // too).
      if (last != PauseMenuState::Hidden) InitGamePlay();
      RemoveMapMarkers();
      break;
  }

  // The badge reminds of unspent points on tabs other than Character. With 3 points the Inventory
  // tab shows "3", with 12 it shows "!", since only one digit is written. With 0 points, or
  // without pd, it is hidden.
  if (characterTabNotify) {
    const int points = pd ? pd->attributePoints : 0;
    const bool badge = state != PauseMenuState::Character && points >= 1;
    characterTabNotify->SetActive(badge);
    if (badge && characterTabNotifyLabel)
      characterTabNotifyLabel->SetText(points < 10 ? std::to_string(points) : std::string("!"));
  }
  // Slots are enabled only while their own tab is open, so a switch to Hidden disables both
  // groups.
  EnableInventorySlots(state == PauseMenuState::Inventory);
  EnableQuestItemSlots(state == PauseMenuState::Journal);

  // A panel shows while its tab is open (and only then), whether or not it has an animator
  // to fade it.
  if (lastPanel && lastPanel != newPanel) PlayState(lastPanel, panelFadeOut);
  for (const engine::Ref<engine::GameObject>& panel : panels)
    if (panel) panel->SetActive(panel.Get() == newPanel);
  if (newPanel) PlayState(newPanel, panelFadeIn);
  // The old button fades before the new one. If the same state is selected again both are one
  // object, and the fade-in, played last, decides its look.
  if (lastButton) {
    world().log().Infof("previous tab: {}", lastButton->name());
    PlayState(lastButton, buttonFadeOut);
  }
  if (newButton) {
    world().log().Infof("current tab: {}", newButton->name());
    PlayState(newButton, buttonFadeIn);
  }
  // The tabs show which one is open.
  SelectMenuTab();
}

// Returns from the menu to the game. SwitchPauseMenu calls it when a menu that was really open
// gets hidden. The camera is enabled only once it is initialized, and the GUI only in the Play
// state, so other game states keep it off. The enemy text is cleared as well.
void UIManager::InitGamePlay() {
  Sound(UISoundType::WindowClose);
  if (CameraManager* c = Manager::cam(); c && c->initialized) c->EnableMainCamera(true);
  if (Manager::state() == GameState::Play) EnableGUI(true);
  SetEnemyText("", 0);
  if (!disableFloatingHud) DeSelectEnemy();
}

void UIManager::UpdateBottomBar() {
  // Uses pd when set and otherwise asks PlayerManager; without either record the labels keep their
  // old text.
  PlayerData* record = pd ? pd : PlayerManager::playerData();
  if (!record) return;
  const auto pools = record->bulletArray();
  // Each pool into the label of its own name.
  const auto show = [&](const engine::Ref<engine::Label>& label, AmmoType type) {
    // The numeric value of AmmoType is the index into the pools, so the enum order has to agree
    // with the order of bulletArray.
    if (label) label->SetText(std::to_string(pools[static_cast<size_t>(type)]));
  };
  show(pistolAmmoLabel, AmmoType::Pistol);
  show(rifleAmmoLabel, AmmoType::Rifle);
  show(shotgunAmmoLabel, AmmoType::Shotgun);
  show(sniperAmmoLabel, AmmoType::Sniper);
  if (creditsLabel) creditsLabel->SetText(std::to_string(record->credits));
}

// Compares each tab's own menuState with pauseMenuState, so menuTabs may be in any order, unlike
// panels and tabButtons. The open tab shows its selected look and is disabled.
void UIManager::SelectMenuTab() {
  for (const engine::Ref<MenuTab>& tab : menuTabs) {
    if (!tab) continue;
    const bool selected = tab->menuState == pauseMenuState;
    if (tab->selectedState) tab->selectedState->SetEnabled(selected);
    if (tab->deselectedState) tab->deselectedState->SetEnabled(!selected);
    tab->Enable(!selected);
  }
}

// Finds the tab by its state, not its position, and stops at the first match.
void UIManager::EnableJournalTab(bool doEnable) {
  for (const engine::Ref<MenuTab>& tab : menuTabs) {
    if (tab && tab->menuState == PauseMenuState::Journal) {
      EnableMenuTab(*tab, doEnable);
      return;
    }
  }
}

// The tab takes its deselected look in both cases; a disabled one is told apart by half opacity.
void UIManager::EnableMenuTab(MenuTab& tab, bool doEnable) {
  if (tab.selectedState) tab.selectedState->SetEnabled(false);
  if (tab.deselectedState) {
    tab.deselectedState->SetEnabled(true);
    tab.deselectedState->color.a = doEnable ? 1.0f : 0.5f;
  }
  tab.Enable(doEnable);
}

// ---------------------------------------------------------------------------------------------
// Character tab

void UIManager::InitCharacterScreen() {
  // Each button receives its level and the points left. OnAttributeLevel calls this again after a
  // spend, so that all three buttons learn of the lower count, not just the one pressed.
  PlayerData* record = pd ? pd : PlayerManager::playerData();
  if (!record) return;
  const int points = record->attributePoints;
  SetRemainingPoints(points);
  if (aimAttributeButton) aimAttributeButton->Setup(record->aim(), points);
  if (movementAttributeButton) movementAttributeButton->Setup(record->movement(), points);
  if (strengthAttributeButton) strengthAttributeButton->Setup(record->strength(), points);
}

void UIManager::OnAttributeLevel(BaseStatType type) {
  PlayerData* record = pd ? pd : PlayerManager::playerData();
  if (!record) return;
  // Any type other than Aim and Movement is read as strength.
  const int level = type == BaseStatType::Aim        ? record->aim()
                    : type == BaseStatType::Movement ? record->movement()
                                                     : record->strength();
  // The buttons offer a spend only then; a call from elsewhere never overdraws the points.
  if (record->attributePoints <= 0 || level >= Settings::MAX_ATTRIBUTE_LEVEL) {
    world().log().Warningf("[Warning] No point spent on {}: {} points, level {}",
                           engine::EnumToString(type), record->attributePoints, level);
    return;
  }
  // Spend first, refresh second: both calls below read the record again and would otherwise show
  // the old points and stats.
  record->SpendAttributePoint(type);
  InitCharacterScreen();
  RefreshStatWindow();
}

// Zero is still shown as "0"; only a negative number hides the label.
void UIManager::SetRemainingPoints(int numPoints) {
  ShowLabel(remainingPointsLabel, numPoints >= 0, std::to_string(numPoints));
}

// Rounds to one decimal of a percent: 0.1234 times 1000 is 123.4, which rounds to 123, and
// dividing by 10 gives 12.3. No percent sign is added.
std::string UIManager::FormatCritPercent(double crit) {
  // Halves go to the even neighbour (the default rounding mode).
  return fmt::format("{}", std::nearbyint(crit * 1000.0) / 10.0);
}

// Does more than display: it may also lower the player's health. Tabs other than Character and
// Inventory return before either happens.
void UIManager::RefreshStatWindow() {
  if (pauseMenuState != PauseMenuState::Character && pauseMenuState != PauseMenuState::Inventory)
    return;
  PlayerData* record = pd ? pd : PlayerManager::playerData();
  if (!record) return;
  Health* h = PlayerManager::playerHealth();
  int health = h ? h->health() : 0;
  const int max = record->maxHealth();
  // A lowered maximum (equipment taken off) cuts the current health.
  if (h && max < health) {
    // With health 120 and a new maximum of 100, the player's health is really set to 100 and the
    // window shows 100/100. The local copy must follow, or the label would still read 120.
    h->SetHealth(max);
    health = max;
  }
  // The crit is kept as a float: its shortest decimal is the value meant (0.2555, not
  // 0.25549999), so the halves round as written.
  const double crit = std::stod(fmt::format("{}", record->crit));
  // The values are placed by position alone, with a blank line between them: health and maximum,
  // armor, dps, melee damage, crit. Their order must fit any captions beside the label.
  if (statWindowLabel)
    statWindowLabel->SetText(fmt::format("{}/{}\n\n{}\n\n{}\n\n{}\n\n{}", health, max,
                                         record->armor, record->dps(), record->meleeDamage,
                                         FormatCritPercent(crit)));
}

// ---------------------------------------------------------------------------------------------
// Journal tab

void UIManager::InitJournal() {
  ItemManager* items = ItemManager::instance();
  const std::vector<GameItemPtr> keyItems = items ? items->GetKeyItems() : std::vector<GameItemPtr>{};
  // Every slot is set up, not just the filled ones, so stale items disappear. With 5 slots and 2
  // key items, slots 0 and 1 get items and slots 2 to 4 get null. Items beyond the last slot are
  // not shown.
  for (size_t i = 0; i < keyItemSlots.size(); ++i) {
    if (ItemUISlot* slot = keyItemSlots[i].Get())
      slot->InitKeySlot(i < keyItems.size() ? keyItems[i] : GameItemPtr{});
  }
  // Clears the earlier selection and its details first. If there are no key items, this is what
  // leaves the details hidden; otherwise the first slot is selected next.
  OnSelectKeyItem(nullptr);
  if (!keyItems.empty() && !keyItemSlots.empty() && keyItemSlots[0])
    OnSelectKeyItem(keyItemSlots[0].Get());
  if (journalObjectiveLabel) {
    // Without an objective manager an empty text goes through the same formatting, so an old
    // objective does not linger.
    ObjectiveManager* om = PlayerManager::objectives();
    journalObjectiveLabel->SetText(
        InteractiveObject::FormatMessageBlack(om ? om->GetShortDescription() : std::string()));
  }
}

// The previous slot gets its light grey back before the reference is replaced, since afterwards it
// could no longer be reached. Selecting the same slot twice therefore ends with the dark colour.
// An empty slot becomes the selection too, but is not darkened and hides the details. Null just
// deselects.
void UIManager::OnSelectKeyItem(ItemUISlot* slot) {
  if (ItemUISlot* previous = _selectedKeyItem.Get())
    previous->SetColor(engine::Color(0.85f, 0.85f, 0.85f, 1.0f));
  _selectedKeyItem.Reset(slot);
  if (slot && slot->gameItem()) slot->SetColor(engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
  SetKeyItemInfo(slot ? slot->gameItem() : GameItemPtr{});
}

// A null item hides the name, the description and the icon. The name comes from the item itself,
// the description and icon from its base item; without a base the description is empty.
void UIManager::SetKeyItemInfo(const GameItemPtr& gItem) {
  const BaseItem* base = gItem ? gItem->baseItem().get() : nullptr;
  ShowLabel(selectedKeyItemName, gItem != nullptr, gItem ? gItem->name() : std::string());
  ShowLabel(selectedKeyItemLabel, gItem != nullptr, base ? base->description : std::string());
  if (selectedKeyItemSprite) {
    selectedKeyItemSprite->gameObject().SetActive(gItem != nullptr);
    if (base) {
      selectedKeyItemSprite->SetSpriteName(base->iconName);
      // Must follow the name change, so that it works on the new icon and not the previous one.
      selectedKeyItemSprite->MakePixelPerfect();
    }
  }
}

void UIManager::EnableQuestItemSlots(bool doEnable) {
  for (const engine::Ref<ItemUISlot>& slot : keyItemSlots)
    if (slot) slot->SetEnabled(doEnable);
}

// ---------------------------------------------------------------------------------------------
// Settings tab

void UIManager::InitSettingsTab() {
  // The controls show what is stored; setting them writes nothing.
  settingsInitialising_ = true;
  // The guard covers only change handlers that run inside these SetValue calls. A handler running
  // later would find the flag cleared and store the value.
  if (masterVolumeSlider) masterVolumeSlider->SetValue(Settings::masterVolume());
  if (musicVolumeSlider) musicVolumeSlider->SetValue(Settings::musicVolume());
  if (soundFxVolumeSlider) soundFxVolumeSlider->SetValue(Settings::soundFxVolume());
  if (sensitivitySlider) sensitivitySlider->SetValue(Settings::forceTouchSensitivity());
  if (forceTouchToggle) forceTouchToggle->SetValue(Settings::forceTouchEnabled());
  if (enemyHealthToggle) enemyHealthToggle->SetValue(Settings::showEnemyHealth());
  if (damageNumbersToggle) damageNumbersToggle->SetValue(Settings::showDamageNumbers());
  if (enemiesToggle) enemiesToggle->SetValue(Settings::EnableEnemies());
  // Has to be cleared on every way out; if it stayed set, the player's later changes would no
  // longer be stored.
  settingsInitialising_ = false;
}

// Higher sensitivity means a lower threshold, hence the 1 - s. At s = 1 the threshold is the
// minimum, at s = 0 the maximum, and at s = 0.25 the minimum plus three quarters of the range.
// Running and shooting get the same value. For a touch type other than Radius or Force no
// threshold changes.
void UIManager::OnSensitivitySliderChange(float newSensitivity) {
  const float s = std::clamp(newSensitivity, 0.0f, 1.0f);
  if (touchType == TouchType::Radius) {
    const float r = Settings::SETTINGS_MIN_RADIUS +
                    (1.0f - s) * (Settings::SETTINGS_MAX_RADIUS - Settings::SETTINGS_MIN_RADIUS);
    Settings::MIN_TOUCH_RADIUS_RUN_VALUE() = r;
    Settings::MIN_TOUCH_RADIUS_SHOOT_VALUE() = r;
  } else if (touchType == TouchType::Force) {
    const float f = Settings::SETTINGS_MIN_FORCE +
                    (1.0f - s) * (Settings::SETTINGS_MAX_FORCE - Settings::SETTINGS_MIN_FORCE);
    Settings::MIN_FORCE_RUN_VALUE() = f;
    Settings::MIN_FORCE_SHOOT_VALUE() = f;
  }
  world().log().Infof("new sensitivity value: {}", newSensitivity);
  // Only the storing is skipped during setup. The thresholds above are still applied, so showing
  // the stored sensitivity also puts it into effect.
  if (!settingsInitialising_) StorePercent("ForceTouchSensitivity", s);
}

// The volume handlers only store the value and apply nothing to the sound themselves. StorePercent
// does the clamping, so the raw slider value can be passed on.
void UIManager::OnMasterVolumeChange(float value) {
  if (!settingsInitialising_) StorePercent("MasterVolume", value);
}

void UIManager::OnMusicVolumeChange(float value) {
  if (!settingsInitialising_) StorePercent("MusicVolume", value);
}

void UIManager::OnSoundFxVolumeChange(float value) {
  if (!settingsInitialising_) StorePercent("SoundFxVolume", value);
}

// The toggles report their state as a float: zero is off, any other value is on. The handlers
// below follow the same rule, each with its own key.
void UIManager::OnForceTouchChange(float on) {
  if (!settingsInitialising_) StoreFlag("ForceTouchEnabled", on != 0.0f);
}

void UIManager::OnEnemyHealthChange(float on) {
  if (!settingsInitialising_) StoreFlag("EnemyHealthEnabled", on != 0.0f);
}

void UIManager::OnDamageNumbersChange(float on) {
  if (!settingsInitialising_) StoreFlag("DamageNumbersEnabled", on != 0.0f);
}

void UIManager::OnEnemiesChange(float on) {
  if (!settingsInitialising_) StoreFlag("EnemiesEnabled", on != 0.0f);
}

}  // namespace vorlane
