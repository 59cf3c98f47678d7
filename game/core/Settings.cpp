/*
 * Keeps the player's settings in the running World and refreshes them from the stored preferences.
 * Load passes each key through a checking helper that writes straight into the World's
 * SettingsValues, and the static accessors hand out references to those same values. Without a
 * current World the accessors fall back on one shared copy, Load does nothing and Instance gives
 * null.
 */
#include "game/core/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/data/Prefs.h"
#include "engine/scene/World.h"
#include "game/core/SettingsValues.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(Settings)

namespace {

// Values read before any World exists (tools, static set-up) come from a copy that keeps the
// initial values; the running game always has a World.
UserSettingValues& Values() {
  // The World is looked up at each call, so the reference belongs to the one current now and must
  // not be held past that World's end.
  if (engine::World* w = engine::World::Current()) return w->System<SettingsValues>();
  // A write made with no World lands in this copy, and nothing here carries it into a World that
  // starts later.
  static UserSettingValues detached;
  return detached;
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// Preferences keep percentages; the table keeps fractions. A value that is not a finite
// number (or is stored as another type) is refused and the setting kept; one outside
// 0..100 % is brought into that range.
void LoadPercent(engine::Prefs& prefs, std::string_view key, float& out) {
  if (!prefs.HasKey(key)) return;
  // With NaN as the fallback, the one test below catches a value of another type as well as a
  // stored NaN or infinity.
  const float stored = prefs.GetFloat(key, std::numeric_limits<float>::quiet_NaN());
  if (!std::isfinite(stored)) {
    engine::Log::Current().Warningf("[Warning] Settings: the preference \"{}\" is not a number; kept {}",
                                    key, out);
    return;
  }
  const float kept = std::clamp(stored, 0.0f, 100.0f);
  if (kept != stored) {
    engine::Log::Current().Warningf(
        "[Warning] Settings: the preference \"{}\" is {}, outside 0..100; read as {}", key,
        stored, kept);
  }
  // A stored 35 becomes 0.35; a stored 150 was clamped to 100 and becomes 1.0.
  out = kept / 100.0f;
}

// Only the text "true" is on. A value stored as another type is refused and the setting kept.
void LoadFlag(engine::Prefs& prefs, std::string_view key, bool& out) {
  if (!prefs.HasKey(key)) return;
  // The leading control character keeps this marker apart from any text a preference would
  // normally hold.
  constexpr std::string_view NOT_TEXT = "\x01(not a text)";
  const std::string stored = prefs.GetString(key, NOT_TEXT);
  if (stored == NOT_TEXT) {
    engine::Log::Current().Warningf(
        "[Warning] Settings: the preference \"{}\" is not a text; kept {}", key, TrueFalse(out));
    return;
  }
  if (stored != "true" && stored != "false") {
    engine::Log::Current().Warningf(
        "[Warning] Settings: the preference \"{}\" is \"{}\", neither true nor false; read as off",
        key, stored);
  }
  // The match is exact, so "True" or "1" gets the warning above and switches the setting off
  // instead of keeping it.
  out = stored == "true";
}

}  // namespace

void Settings::Read(engine::Fields& f) {
  f.field("hudTextFont", hudTextFont).field("criticalFont", criticalFont);
}

Settings* Settings::Instance() {
  engine::World* w = engine::World::Current();
  if (!w) return nullptr;
  SettingsValues& v = w->System<SettingsValues>();
  // The service lookup runs only while the cached reference is empty, so a missing component is
  // searched for, and logged, again at each call.
  if (!v.instance) v.instance.Reset(w->Service<Settings>());
  if (!v.instance) {
    w->log().Errorf("An instance of {} is needed in the scene, but there is none.", kTypeName);
  }
  return v.instance.Get();
}

// A key that is absent leaves its setting as it stands, so loading again does not bring back
// initial values. The touch thresholds are not loaded here.
void Settings::Load() {
  engine::World* w = engine::World::Current();
  if (!w) return;
  SettingsValues& v = w->System<SettingsValues>();
  engine::Prefs& prefs = w->prefs();
  LoadPercent(prefs, "MasterVolume", v.masterVolume);
  LoadPercent(prefs, "MusicVolume", v.musicVolume);
  LoadPercent(prefs, "SoundFxVolume", v.soundFxVolume);
  LoadPercent(prefs, "ForceTouchSensitivity", v.forceTouchSensitivity);
  LoadFlag(prefs, "ForceTouchEnabled", v.forceTouchEnabled);
  LoadFlag(prefs, "EnemyHealthEnabled", v.showEnemyHealth);
  LoadFlag(prefs, "DamageNumbersEnabled", v.showDamageNumbers);
  LoadFlag(prefs, "EnemiesEnabled", v.enableEnemies);
  // Volumes and sensitivity print as fractions, 80 % as 0.8. The arguments must follow the order
  // of the placeholders.
  w->log().Infof(
      "SETTINGS:\nMaster Volume: {}\nMusic Volume: {}\nSound FX Volume: {}\nForce Touch Enabled: {}"
      "\nForce Touch Sensitivity: {}\nEnable Enemies: {}\nShow Enemy Health: {}\nShow DamageNumbers: {}",
      v.masterVolume, v.musicVolume, v.soundFxVolume, TrueFalse(v.forceTouchEnabled),
      v.forceTouchSensitivity, TrueFalse(v.enableEnemies), TrueFalse(v.showEnemyHealth),
      TrueFalse(v.showDamageNumbers));
}

float& Settings::masterVolume() { return Values().masterVolume; }
float& Settings::musicVolume() { return Values().musicVolume; }
float& Settings::soundFxVolume() { return Values().soundFxVolume; }
float& Settings::forceTouchSensitivity() { return Values().forceTouchSensitivity; }
bool& Settings::forceTouchEnabled() { return Values().forceTouchEnabled; }
bool& Settings::showEnemyHealth() { return Values().showEnemyHealth; }
bool& Settings::showDamageNumbers() { return Values().showDamageNumbers; }
bool& Settings::EnableEnemies() { return Values().enableEnemies; }

float& Settings::MIN_FORCE_RUN_VALUE() { return Values().minForceRunValue; }
float& Settings::MIN_FORCE_SHOOT_VALUE() { return Values().minForceShootValue; }
float& Settings::MIN_TOUCH_RADIUS_RUN_VALUE() { return Values().minTouchRadiusRunValue; }
float& Settings::MIN_TOUCH_RADIUS_SHOOT_VALUE() { return Values().minTouchRadiusShootValue; }

std::string Settings::iPhonePath() {
  // A null pointer must not reach the path constructor; with HOME unset the result is the relative
  // path "Documents".
  const char* home = std::getenv("HOME");
  return (std::filesystem::path(home ? home : "") / "Documents").string();
}

}  // namespace vorlane
