/*
 * Opens the pause menu over a player in play and checks what its tabs show, change and store.
 * SetUp gives UIManager plain widgets in place of a laid-out menu, so a test can read back the
 * text, active state or sprite that a tab wrote. Tests put values into the player record or call
 * the UI handlers, and Pause() opens and closes the menu around them. Some effects wait for such a
 * transition: the settings tab raises its exit event on leaving, and changed preferences apply
 * when play resumes.
 */
#include <gtest/gtest.h>

#include "engine/data/Prefs.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/WidgetCollider.h"
#include "game/combat/Health.h"
#include "game/core/AmmoType.h"
#include "game/core/Settings.h"
#include "game/ui/AttributeButton.h"
#include "game/ui/MenuTab.h"
#include "tests/game/player/PlayerFixture.h"

namespace vorlane {
namespace {

// The pause menu over a player in play, with the widgets the tabs write to.
class PauseMenuTest : public testing::PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    UIManager& u = ui();
    u.characterTabNotify = Make("Badge");
    u.characterTabNotifyLabel = MakeWith<engine::Label>("BadgeText");
    u.statWindowLabel = MakeWith<engine::Label>("Stats");
    u.remainingPointsLabel = MakeWith<engine::Label>("Points");
    // Separate label objects, so that a value written to the wrong field shows up as a wrong text.
    for (auto* l : {&u.pistolAmmoLabel, &u.rifleAmmoLabel, &u.shotgunAmmoLabel,
                    &u.sniperAmmoLabel, &u.creditsLabel})
      *l = MakeWith<engine::Label>("Bar");
    u.aimAttributeButton = Attribute(BaseStatType::Aim);
    u.strengthAttributeButton = Attribute(BaseStatType::Strength);
    u.pauseMenuRoot = Make("PauseMenu");
    // Emptied before the loop refills them, because position in the list has to match the numeric
    // value of PauseMenuState.
    u.panels.clear();
    u.menuTabs.clear();
    u.tabButtons.clear();
    // Panel i and tab i belong to the state with value i. The tab test relies on this when it
    // compares a panel's index with the open state.
    for (int i = 0; i <= static_cast<int>(PauseMenuState::Settings); ++i) {
      u.panels.emplace_back(Make("Panel" + std::to_string(i)));
      const auto state = static_cast<PauseMenuState>(i);
      u.menuTabs.emplace_back(Tab(state));
    }
    // Opening on a tab other than Character matters for the badge, which goes away as soon as that
    // tab opens.
    u.defaultPauseMenuState = PauseMenuState::Inventory;
    pd().attributePoints = 0;
  }
  AttributeButton* Attribute(BaseStatType type) {
    engine::GameObject* go = Make(std::string(engine::EnumToString(type)));
    go->AddComponent<engine::WidgetCollider>();
    auto* b = go->AddComponent<AttributeButton>();
    b->attributeType = type;
    b->pointLabel = MakeWith<engine::Label>("Level");
    return b;
  }
  MenuTab* Tab(PauseMenuState state) {
    engine::GameObject* go = Make("Tab");
    go->AddComponent<engine::WidgetCollider>();
    auto* tab = go->AddComponent<MenuTab>();
    tab->menuState = state;
    tab->selectedState = MakeWith<engine::Sprite>("Selected");
    tab->deselectedState = MakeWith<engine::Sprite>("Deselected");
    return tab;
  }
  // A reference to the live record, so what a test assigns here is what the menu reads.
  PlayerData& pd() { return hub().record; }
  // A toggle: called in play it opens the menu, called again it closes it. Tests have to keep
  // these calls paired to know which state they are in.
  void Pause() {
    Manager::OnPause();
    Step();
  }
  std::string Text(const engine::Ref<engine::Label>& l) { return l->text(); }
};

TEST_F(PauseMenuTest, TheCharacterBadgeCountsWaitingPointsUntilTheCharacterTabOpens) {
  struct Case {
    int points;
    bool shown;
    const char* text;
  };
  // A small count is shown as a number (3 gives "3"), a two-digit one as "!" (12), and with no
  // points the badge is hidden, so its text is not checked.
  for (const Case& c : {Case{3, true, "3"}, Case{12, true, "!"}, Case{0, false, ""}}) {
    pd().attributePoints = c.points;
    Pause();
    EXPECT_EQ(ui().pauseMenuState, PauseMenuState::Inventory);
    EXPECT_EQ(ui().characterTabNotify->activeSelf(), c.shown) << c.points;
    if (c.shown) EXPECT_EQ(Text(ui().characterTabNotifyLabel), c.text);
    ui().OnCharacterPress();
    EXPECT_FALSE(ui().characterTabNotify->activeSelf());
    // Closing puts the state back to Hidden, so the next case opens the menu afresh with its own
    // number of points.
    Pause();  // back to play
    EXPECT_EQ(ui().pauseMenuState, PauseMenuState::Hidden);
  }
}

TEST_F(PauseMenuTest, TabsShowTheOpenOneWhichAloneCannotBePressedAndItsPanelAlone) {
  Pause();
  // The tabs are switched without closing the menu in between, so each round also checks that the
  // previous tab was deselected and its panel hidden.
  for (PauseMenuState open : {PauseMenuState::Map, PauseMenuState::Journal,
                              PauseMenuState::Character}) {
    ui().SwitchPauseMenu(open);
    for (const auto& tab : ui().menuTabs) {
      const bool selected = tab->menuState == open;
      EXPECT_EQ(tab->selectedState->enabled(), selected);
      EXPECT_EQ(tab->deselectedState->enabled(), !selected);
      EXPECT_EQ(tab->pressable(), !selected);
    }
    for (size_t i = 0; i < ui().panels.size(); ++i)
      EXPECT_EQ(ui().panels[i]->activeSelf(), i == static_cast<size_t>(open)) << i;
  }
  Pause();
  EXPECT_FALSE(ui().pauseMenuRoot->activeSelf());
}

TEST_F(PauseMenuTest, LeavingTheSettingsTabRaisesItsEventOnce) {
  int raised = 0;
  ui().OnSettingsExit.Add([&raised] { ++raised; });
  Pause();
  ui().OnSettingsPress();
  EXPECT_EQ(raised, 0);
  ui().OnJournalPress();
  EXPECT_EQ(raised, 1);
  // Pressing Settings while it is already open is not leaving it, so the second press must not
  // raise the event.
  ui().OnSettingsPress();
  ui().OnSettingsPress();
  EXPECT_EQ(raised, 1);
  Pause();  // closing the menu leaves the tab too
  EXPECT_EQ(raised, 2);
}

TEST_F(PauseMenuTest, SpendingAPointRaisesTheAttributeRefreshesTheSheetAndIsSaved) {
  pd().attributePoints = 1;
  // Kept from before the spend, because the checks below compare with aim + 1 and do not depend on
  // the fixture's starting value.
  const int aim = pd().aim();
  Pause();
  ui().OnCharacterPress();
  EXPECT_EQ(Text(ui().remainingPointsLabel), "1");
  const std::string before = Text(ui().statWindowLabel);
  ui().aimAttributeButton->OnClick();
  EXPECT_EQ(pd().aim(), aim + 1);
  EXPECT_EQ(pd().attributePoints, 0);
  EXPECT_EQ(Text(ui().remainingPointsLabel), "0");
  EXPECT_EQ(Text(ui().aimAttributeButton->pointLabel), std::to_string(aim + 1));
  // The last point is spent, so the button locks itself against further presses.
  EXPECT_FALSE(ui().aimAttributeButton->pressable());
  EXPECT_NE(Text(ui().statWindowLabel), before);
  // No point left: a second spend is refused.
  ui().OnAttributeLevel(BaseStatType::Strength);
  // A refused spend must leave the count at 0 and not take it to -1.
  EXPECT_EQ(pd().attributePoints, 0);

  ASSERT_TRUE(pd().Save(PlayerData::Slot::Manual));
  // A fresh record, so the raised aim and the spent point can only come from what Save stored.
  PlayerData loaded;
  ASSERT_TRUE(loaded.Load(PlayerData::Slot::Manual));
  EXPECT_EQ(loaded.aim(), aim + 1);
  EXPECT_EQ(loaded.attributePoints, 0);
}

TEST_F(PauseMenuTest, TheStatWindowCutsHealthToTheMaximumAndShowsTheCritToOneDecimal) {
  Health& h = *PlayerManager::playerHealth();
  const int max = pd().maxHealth();
  // The component's limit is raised 30 above the record's maximum so that health can exceed what
  // the record allows, which gives the stat window something to cut.
  h.SetMaxHealth(static_cast<float>(max + 30));
  h.SetHealth(max + 30);
  pd().crit = 0.2555f;
  // Opening on the map shows that the cut belongs to the character tab: health is still max + 30
  // after Pause and drops to max once that tab is pressed.
  ui().defaultPauseMenuState = PauseMenuState::Map;
  Pause();
  EXPECT_EQ(h.health(), max + 30);
  ui().OnCharacterPress();
  EXPECT_EQ(h.health(), max);
  const std::string sheet = Text(ui().statWindowLabel);
  // The sheet starts with the health line, current over maximum, and ends with the crit line; both
  // are found by the first and last line break.
  EXPECT_EQ(sheet.substr(0, sheet.find('\n')), std::to_string(max) + "/" + std::to_string(max));
  EXPECT_EQ(sheet.substr(sheet.rfind('\n') + 1), "25.6");

  struct Case {
    double crit;
    const char* shown;
  };
  // The exact halves end on the even digit: 25.45 reads 25.4 and 25.55 reads 25.6. A whole number
  // loses its decimal, so 0.1 reads "10" and not "10.0".
  for (const Case& c : {Case{0.2545, "25.4"}, Case{0.2555, "25.6"}, Case{0.2537, "25.4"},
                        Case{0.0, "0"}, Case{0.1, "10"}})
    EXPECT_EQ(UIManager::FormatCritPercent(c.crit), c.shown) << c.crit;

  // Elsewhere the sheet is left alone.
  ui().OnMapPress();
  // A value that would change the last line of the sheet if the refresh wrote to it while the map
  // is open.
  pd().crit = 0.5f;
  ui().RefreshStatWindow();
  EXPECT_EQ(Text(ui().statWindowLabel), sheet);
}

TEST_F(PauseMenuTest, TheBottomBarShowsEachPoolUnderItsOwnName) {
  // Four different numbers, in the order pistol, rifle, shotgun, sniper, so two swapped pools
  // cannot pass unnoticed.
  pd().totalBullets = {11, 22, 33, 44};
  pd().credits = 250;
  Pause();
  EXPECT_EQ(Text(ui().pistolAmmoLabel), "11");
  EXPECT_EQ(Text(ui().rifleAmmoLabel), "22");
  EXPECT_EQ(Text(ui().shotgunAmmoLabel), "33");
  EXPECT_EQ(Text(ui().sniperAmmoLabel), "44");
  EXPECT_EQ(Text(ui().creditsLabel), "250");
}

TEST_F(PauseMenuTest, SettingsAreWrittenToThePreferencesAndReadBackOnPlay) {
  Pause();
  ui().OnSettingsPress();
  // Sliders run from 0 to 1 but are stored as percentages: 0.3 becomes 30 and the sensitivity of
  // 0.25 becomes 25.
  ui().OnMasterVolumeChange(0.3f);
  ui().OnMusicVolumeChange(0.0f);
  ui().OnSoundFxVolumeChange(1.0f);
  ui().OnSensitivitySliderChange(0.25f);
  // The switches also arrive as floats; 1 is stored as the string "true" and 0 as "false".
  ui().OnForceTouchChange(1.0f);
  ui().OnEnemyHealthChange(0.0f);
  ui().OnDamageNumbersChange(0.0f);
  ui().OnEnemiesChange(1.0f);
  // On disk as the settings table reads them.
  engine::Prefs stored(world().paths());
  EXPECT_FLOAT_EQ(stored.GetFloat("MasterVolume"), 30.0f);
  EXPECT_FLOAT_EQ(stored.GetFloat("MusicVolume"), 0.0f);
  EXPECT_FLOAT_EQ(stored.GetFloat("SoundFxVolume"), 100.0f);
  EXPECT_FLOAT_EQ(stored.GetFloat("ForceTouchSensitivity"), 25.0f);
  EXPECT_EQ(stored.GetString("ForceTouchEnabled"), "true");
  EXPECT_EQ(stored.GetString("EnemyHealthEnabled"), "false");
  EXPECT_EQ(stored.GetString("DamageNumbersEnabled"), "false");
  EXPECT_EQ(stored.GetString("EnemiesEnabled"), "true");
  // Taking effect when play resumes.
  EXPECT_TRUE(Settings::showDamageNumbers());
  // Closing the menu makes Settings read the preferences again and scale them back, so the stored
  // 30 reads 0.3. Until then the old values hold, as the check just above shows.
  Pause();
  EXPECT_FLOAT_EQ(Settings::masterVolume(), 0.3f);
  EXPECT_FALSE(Settings::showDamageNumbers());
  EXPECT_FALSE(Settings::showEnemyHealth());
  EXPECT_TRUE(Settings::forceTouchEnabled());
}

TEST_F(PauseMenuTest, TheSensitivitySliderSetsTheTouchThresholdsOfItsTouchType) {
  struct Case {
    TouchType type;
    float s;
    float threshold;
  };
  // More sensitivity means a lower threshold: for Radius the slider's ends give 0.8 and 0.4, for
  // Force 0.7 and 0.3.
  for (const Case& c : {Case{TouchType::Radius, 1.0f, 0.4f}, Case{TouchType::Radius, 0.0f, 0.8f},
                        Case{TouchType::Force, 1.0f, 0.3f}, Case{TouchType::Force, 0.0f, 0.7f}}) {
    ui().touchType = c.type;
    ui().OnSensitivitySliderChange(c.s);
    const bool radius = c.type == TouchType::Radius;
    // Running and shooting share one threshold per touch type, so both are compared with the same
    // number.
    EXPECT_FLOAT_EQ(radius ? Settings::MIN_TOUCH_RADIUS_RUN_VALUE() : Settings::MIN_FORCE_RUN_VALUE(),
                    c.threshold);
    EXPECT_FLOAT_EQ(
        radius ? Settings::MIN_TOUCH_RADIUS_SHOOT_VALUE() : Settings::MIN_FORCE_SHOOT_VALUE(),
        c.threshold);
  }
  // The basic touch type changes no threshold, only the log.
  const float r = Settings::MIN_TOUCH_RADIUS_RUN_VALUE(), f = Settings::MIN_FORCE_SHOOT_VALUE();
  ui().touchType = TouchType::Basic;
  // The last case left the slider at 0, so a different value is sent here to make an unwanted
  // threshold change visible.
  ui().OnSensitivitySliderChange(0.5f);
  EXPECT_FLOAT_EQ(Settings::MIN_TOUCH_RADIUS_RUN_VALUE(), r);
  EXPECT_FLOAT_EQ(Settings::MIN_FORCE_SHOOT_VALUE(), f);
  EXPECT_TRUE(Logged("new sensitivity value: 0.5"));
}

}  // namespace
}  // namespace vorlane
