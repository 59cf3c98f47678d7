/*
 * Reads the user's preferences into the game settings and checks what is accepted, corrected or
 * ignored. Volumes and the touch sensitivity are stored as percentages and held as fractions,
 * while flags are stored as text. The accessors return references, so a test can set a starting
 * value, call Load and see whether the preference replaced it. The last two tests cover the lookup
 * of the scene's instance and the tables indexed by gun and ammunition type.
 */
#include "game/core/Settings.h"

#include <gtest/gtest.h>

#include "engine/data/Prefs.h"
#include "engine/testing/TestWorld.h"

namespace vorlane {
namespace {

using SettingsTest = engine::testing::TestWorld;

// Other tests here build on these start values: a kept music volume, for one, is recognised by its
// 0.4.
TEST_F(SettingsTest, EveryWorldStartsFromTheInitialUserSettings) {
  EXPECT_FLOAT_EQ(Settings::masterVolume(), 1.0f);
  EXPECT_FLOAT_EQ(Settings::musicVolume(), 0.4f);
  EXPECT_FLOAT_EQ(Settings::soundFxVolume(), 1.0f);
  EXPECT_FLOAT_EQ(Settings::forceTouchSensitivity(), 0.5f);
  EXPECT_FALSE(Settings::forceTouchEnabled());
  EXPECT_TRUE(Settings::showEnemyHealth());
  EXPECT_TRUE(Settings::showDamageNumbers());
  EXPECT_TRUE(Settings::EnableEnemies());
  EXPECT_FLOAT_EQ(Settings::MIN_FORCE_SHOOT_VALUE(), 0.95f);
}

// A stored 75 becomes 0.75. A setting whose key is missing keeps the value it had before Load, not
// its initial one, and the values in use are then logged.
TEST_F(SettingsTest, LoadTakesPercentagesAndLeavesMissingKeys) {
  world().prefs().SetFloat("MusicVolume", 40.0f);
  world().prefs().SetFloat("MasterVolume", 75.0f);
  Settings::soundFxVolume() = 0.3f;
  Settings::Load();
  EXPECT_FLOAT_EQ(Settings::musicVolume(), 0.4f);
  EXPECT_FLOAT_EQ(Settings::masterVolume(), 0.75f);
  EXPECT_FLOAT_EQ(Settings::soundFxVolume(), 0.3f);  // no key: kept
  for (const char* line : {"SETTINGS:", "Master Volume: 0.75", "Music Volume: 0.4", "Sound FX Volume: 0.3",
                           "Force Touch Enabled: False", "Force Touch Sensitivity: 0.5", "Enable Enemies: True",
                           "Show Enemy Health: True", "Show DamageNumbers: True"}) {
    EXPECT_TRUE(Logged(line)) << line;
  }
}

TEST_F(SettingsTest, OnlyTheExactTextTrueSwitchesAFlagOn) {
  struct Case {
    const char* stored;
    bool expected;
  };
  for (const Case& c : {Case{"true", true}, Case{"false", false}, Case{"False", false}, Case{"0", false},
                        Case{"True", false}, Case{"", false}}) {
    // Starting from the opposite value makes a Load that changes nothing fail.
    Settings::EnableEnemies() = !c.expected;
    world().prefs().SetString("EnemiesEnabled", c.stored);
    Settings::Load();
    EXPECT_EQ(Settings::EnableEnemies(), c.expected) << '"' << c.stored << '"';
  }
  // The three flags start as false, true and true, so each has to change here; "no" switches off
  // like any other text that isn't "true".
  world().prefs().SetString("ForceTouchEnabled", "true");
  world().prefs().SetString("EnemyHealthEnabled", "no");
  world().prefs().SetString("DamageNumbersEnabled", "false");
  Settings::Load();
  EXPECT_TRUE(Settings::forceTouchEnabled());
  EXPECT_FALSE(Settings::showEnemyHealth());
  EXPECT_FALSE(Settings::showDamageNumbers());
}

TEST_F(SettingsTest, MalformedPercentageKeepsTheSetting) {
  world().prefs().SetString("MasterVolume", "loud");
  // NaN has the right type but compares false with both limits, so a range check made of
  // comparisons would let it through.
  world().prefs().SetFloat("MusicVolume", std::numeric_limits<float>::quiet_NaN());
  Settings::Load();
  EXPECT_FLOAT_EQ(Settings::masterVolume(), 1.0f);
  EXPECT_FLOAT_EQ(Settings::musicVolume(), 0.4f);
  EXPECT_TRUE(Logged("[Warning] Settings: the preference \"MasterVolume\" is not a number"));
  EXPECT_TRUE(Logged("[Warning] Settings: the preference \"MusicVolume\" is not a number"));
}

TEST_F(SettingsTest, PercentagesOutsideTheirRangeAreClampedWithTheKeyNamed) {
  struct Case {
    float stored, read;
  };
  // The limits 0 and 100 belong to the range and must not be logged, whereas 100.5 is cut to 1 and
  // must be.
  for (const Case& c : {Case{1e30f, 1.0f}, Case{-500.0f, 0.0f}, Case{100.5f, 1.0f}, Case{0.0f, 0.0f},
                        Case{100.0f, 1.0f}}) {
    // The searched text doesn't hold the value, so a warning from an earlier case would otherwise
    // count for the cases that expect none.
    log().ClearCaptured();
    world().prefs().SetFloat("MusicVolume", c.stored);
    world().prefs().SetFloat("ForceTouchSensitivity", c.stored);
    Settings::Load();
    EXPECT_FLOAT_EQ(Settings::musicVolume(), c.read) << c.stored;
    EXPECT_FLOAT_EQ(Settings::forceTouchSensitivity(), c.read) << c.stored;
    // Turning the result back into a percentage shows whether it was clamped: 1 gives 100, which
    // differs from 100.5 but equals 100.
    EXPECT_EQ(Logged("the preference \"MusicVolume\" is"), c.read * 100.0f != c.stored)
        << c.stored;
  }
}

TEST_F(SettingsTest, AFlagStoredAsAnotherTypeKeepsTheSetting) {
  Settings::showEnemyHealth() = true;
  // The stored 0 and 1.0 are the opposite of the settings, so converting them to a flag instead of
  // rejecting them would show.
  world().prefs().SetInt("EnemyHealthEnabled", 0);
  world().prefs().SetFloat("EnemiesEnabled", 1.0f);
  Settings::EnableEnemies() = false;
  Settings::Load();
  EXPECT_TRUE(Settings::showEnemyHealth());
  EXPECT_FALSE(Settings::EnableEnemies());
  EXPECT_TRUE(Logged("[Warning] Settings: the preference \"EnemyHealthEnabled\" is not a text"));
}

TEST_F(SettingsTest, InstanceIsFoundOnceAndMissingOneIsLoggedAtEveryRead) {
  EXPECT_EQ(Settings::Instance(), nullptr);
  EXPECT_EQ(Settings::Instance(), nullptr);
  // Both failed lookups are logged, and neither may be remembered, since the instance made next
  // has to be found.
  EXPECT_EQ(log().Count("An instance of Settings is needed in the scene, but there is none."), 2);
  Settings* s = MakeWith<Settings>("Settings");
  EXPECT_EQ(Settings::Instance(), s);
}

// The tables are indexed by the enum's number, so an enum and its tables must keep the same order;
// these samples catch a shift in one of them.
TEST_F(SettingsTest, TablesFollowTheGunAndAmmunitionOrder) {
  EXPECT_EQ(Settings::MAX_AMMO_CAPACITY[static_cast<int>(AmmoType::Shotgun)], 45);
  EXPECT_EQ(Settings::AMMO_BOX_COUNT_BY_TYPE[static_cast<int>(AmmoType::Sniper)], 6);
  EXPECT_FLOAT_EQ(Settings::WEAPON_TURNING_SPEEDS[static_cast<int>(GunType::LMG)], 1.5f);
  EXPECT_FLOAT_EQ(Settings::CRITICAL_DAMAGE_MULTIPLIERS_BY_TYPE[static_cast<int>(GunType::Pistol)], 3.0f);
  EXPECT_FLOAT_EQ(Settings::BASE_HEADSHOT_LOCK_TIMES_BY_TYPE[static_cast<int>(GunType::Sniper)], 1.4f);
  EXPECT_FLOAT_EQ(Settings::LIMB_DETACHMENT_CHANCE_BY_TYPE[static_cast<int>(GunType::LMG)], 0.07f);
}

}  // namespace
}  // namespace vorlane
