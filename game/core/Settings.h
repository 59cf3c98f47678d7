/*
 * Holds the game's balance numbers as compile-time constants and declares the way to the few
 * settings that change at run time. Constants are built into the code that uses them, so a new
 * value takes effect only after everything including this header is rebuilt. Tables by gun or
 * ammunition type are plain arrays whose columns follow the order of the enum, which the compiler
 * does not check. The accessors return references into shared state, so writing through one
 * changes the setting for every later reader.
 */
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/base/Color.h"
#include "engine/data/EnumNames.h"
#include "engine/scene/Component.h"
#include "game/core/AmmoType.h"
#include "game/core/GunType.h"

namespace vorlane {

// The game's tuning table. Constants are read as Settings::NAME from anywhere; the eight user
// settings and the four touch thresholds live in the running World (see SettingsValues) and
// are reached through the accessors below. One Settings component sits in the root tree and
// carries the fonts of the floating texts.
class Settings : public engine::Component {
  VORLANE_COMPONENT(Settings)

 public:
  // The array takes its length from the enum's count. Too many values fail to compile, but too few
  // are filled up with zeros without an error, so a new gun type needs a column in every table
  // below.
  template <typename T>
  using ByGun = std::array<T, GUN_TYPE_COUNT>;
  // The same zero filling applies here when an ammunition type is added without a value.
  template <typename T>
  using ByAmmo = std::array<T, AMMO_TYPE_COUNT>;

  // The numbers rise with quality, so settings can be compared by value, and the gaps leave room
  // for steps in between. They are not indexes: an array cannot be sized or addressed by them
  // directly.
  enum class QualitySetting { Lowest = 100, Poor = 190, Low = 200, Medium = 210, High = 300, Highest = 500 };

  void Read(engine::Fields& f) override;

  // The scene's Settings component; null (with an error line, at every read) when there is none.
  static Settings* Instance();
  // Refreshes the user settings from the stored preferences.
  static void Load();

  // Both names are filled by Read from the component's data and are empty until then.
  std::string hudTextFont;
  std::string criticalFont;

  // --- User settings (Load) ---
  static float& masterVolume();
  static float& musicVolume();
  static float& soundFxVolume();
  // A fraction like the volumes: Load divides the stored percentage by 100, so 50 is held as 0.5.
  // Code that writes the preference has to multiply again.
  static float& forceTouchSensitivity();
  // Assigning to one of these references changes the running value only; storing it in the
  // preferences is a separate step for the caller.
  static bool& forceTouchEnabled();
  static bool& showEnemyHealth();
  static bool& showDamageNumbers();
  static bool& EnableEnemies();

  // --- Touch thresholds written by the sensitivity slider ---
  static float& MIN_FORCE_RUN_VALUE();
  // These come back as plain references with no range check, so the writer must keep them within
  // sensible limits.
  static float& MIN_FORCE_SHOOT_VALUE();
  static float& MIN_TOUCH_RADIUS_RUN_VALUE();
  static float& MIN_TOUCH_RADIUS_SHOOT_VALUE();

  // --- Options ---
  static constexpr bool enableCameraEffects = true;
  // Static constexpr members are implicitly inline, so they can be bound to a reference without a
  // definition in Settings.cpp.
  static constexpr float objectiveWordDisplayTime = 0.45f;
  static constexpr bool environmentInterface = true;
  static constexpr bool DebugMode = false;
  static constexpr float HUD_TEXT_DURATION = 0.1f;
  static constexpr float SMALL_FONT_MULTIPLIER = 0.5f;
  static constexpr float MEDIUM_FONT_MULTIPLIER = 0.75f;
  static constexpr float LARGE_FONT_MULTIPLIER = 1.0f;

  // --- Save files ---
  static constexpr std::string_view playerDataSaveFile = "PlayerData.txt";
  // The name includes a folder. Standard file streams do not create folders, so "Auto" must exist
  // before a file is opened there for writing.
  static constexpr std::string_view playerDataAutoSaveFile = "Auto/PlayerData.txt";
  static constexpr std::string_view newPlayerDataSaveFile = "DefaultPD.bytes";

  // --- Inventory and economy ---
  static constexpr int defaultInventorySize = 15;
  // A fraction in spite of its name: 0.6 stands for 60 %, so it multiplies a price without a
  // division by 100.
  static constexpr float SELL_ITEM_PERCENTAGE = 0.6f;
  // Valid indexes are 0 to 2. Indexing a std::array with [] is not checked, so a caller has to
  // stop after the third upgrade.
  static constexpr std::array<int, 3> WEAPON_UPGRADE_COSTS_CREDIT = {100, 200, 300};
  static constexpr int MAX_ATTRIBUTE_LEVEL = 5;

  // --- Ammunition by AmmoType: Pistol, Rifle, Shotgun, Sniper ---
  static constexpr ByAmmo<int> MAX_AMMO_CAPACITY = {99, 120, 45, 30};
  // The columns match the capacities above: 45 against 5 for Shotgun is nine boxes' worth, 120
  // against 20 for Rifle is six.
  static constexpr ByAmmo<int> AMMO_BOX_COUNT_BY_TYPE = {15, 20, 5, 6};

  // --- Tables by GunType: None, Pistol, SMG, Shotgun, Sniper, AutoRifle, LMG ---
  static constexpr ByGun<float> WEAPON_MOVEMENT_BONUSES = {1, 1, 0.98f, 0.97f, 0.96f, 0.97f, 0.96f};
  static constexpr ByGun<float> WEAPON_MOVEMENT_RELOADING = {1, 0.96f, 0.95f, 0.99f, 0.93f, 0.94f, 0.93f};
  // To read a row, count columns from None at 0: Sniper is 4 and gives 0.25, half the 0.5 of None
  // and the lowest here.
  static constexpr ByGun<float> WEAPON_MOVEMENT_SPEEDS = {0.5f, 0.65f, 0.62f, 0.6f, 0.25f, 0.5f, 0.4f};
  static constexpr ByGun<float> WEAPON_ACCELERATION_SPEEDS = {7.5f, 7, 6.9f, 6.8f, 6.55f, 6.7f, 6.05f};
  static constexpr ByGun<float> WEAPON_TURNING_SPEEDS = {8, 18, 18, 17, 13.5f, 15.5f, 1.5f};
  static constexpr ByGun<float> STUN_STRENGTH_PER_SHOT_BY_TYPE = {0, 7, 18, 10, 9, 6, 8};
  static constexpr ByGun<float> BASE_ZOOM_VALUE_BY_TYPE = {1, 1, 1, 1, 1.46f, 1.13f, 1.13f};
  // The None column carries a real value in this table, so having no gun is not the same as a
  // factor of 1 or 0.
  static constexpr ByGun<float> CRITICAL_DAMAGE_MULTIPLIERS_BY_TYPE = {1.5f, 3, 2.35f, 2, 2, 2.65f, 1.75f};
  static constexpr ByGun<float> DAMAGE_RANGE_BY_TYPE = {0.5f, 0.35f, 0.45f, 0.45f, 0.2f, 0.3f, 0.4f};
  // The largest base time, 1.4 for Sniper, is below the 2 seconds of FIGHT_LOCK_PATIENCE in
  // ScriptProbes.cpp. A lock that takes longer than that wait would see the scripted aim go to
  // full push before it is complete.
  static constexpr ByGun<float> BASE_HEADSHOT_LOCK_TIMES_BY_TYPE = {0, 0.4f, 0.43f, 0, 1.4f, 0.45f, 0};
  // Chances in this and the next two tables are fractions of one: 0.04 is 4 in 100, and 0 rules
  // the effect out for that gun.
  static constexpr ByGun<float> HEAD_EXPLOSION_DEATH_CHANCE_BY_TYPE = {0, 0.04f, 0.04f, 0.04f, 0, 0.05f, 0.08f};
  static constexpr ByGun<float> CRIPPLE_CHANCE_BY_TYPE = {0, 0.02f, 0.03f, 0.06f, 0, 0.04f, 0.05f};
  static constexpr ByGun<float> LIMB_DETACHMENT_CHANCE_BY_TYPE = {0, 0, 0, 0, 0.05f, 0, 0.07f};
  static constexpr ByGun<float> WEAPON_MELEE_COOLDOWN = {2.5f, 2.5f, 2.85f, 2.8f, 3.5f, 3.25f, 3.8f};

  // --- Per-gun values ---
  static constexpr float pistolSpreadCoefficient = 0.04f;
  static constexpr float smgSpreadCoefficient = 0.04f;
  static constexpr float rifleSpreadCoefficient = 0.03f;
  static constexpr float autoRifleSpreadCoefficient = 0.06f;
  static constexpr float shotgunSpreadCoefficient = 0.01f;
  static constexpr float lmgSpreadCoefficient = 0.07f;

  // Unlike the tables above, these groups are separate constants chosen by name. A new gun type
  // causes no compile error here, so the code that picks among them has to be extended by hand.
  static constexpr float pistolMovementAccuracyPenalty = 1.1f;
  static constexpr float smgMovementAccuracyPenalty = 1.25f;
  static constexpr float rifleMovementAccuracyPenalty = 3.0f;
  static constexpr float autoRifleMovementAccuracyPenalty = 1.4f;
  static constexpr float shotgunMovementAccuracyPenalty = 1.1f;
  static constexpr float lmgMovementAccuracyPenalty = 1.75f;

  // The set of names differs from the spread group: this one has SNIPER and RIFLE, that one rifle
  // and autoRifle. Don't pair them by name alone.
  static constexpr float PISTOL_FIRE_DELAY = 0.3f;
  static constexpr float SMG_FIRE_DELAY = 0.3f;
  static constexpr float SNIPER_FIRE_DELAY = 0.45f;
  static constexpr float RIFLE_FIRE_DELAY = 0.5f;
  static constexpr float SHOTGUN_FIRE_DELAY = 0.35f;
  static constexpr float LMG_FIRE_DELAY = 0.65f;

  static constexpr float PISTOL_LOCK_DISTANCE = 2.4f;
  static constexpr float SMG_LOCK_DISTANCE = 2.4f;
  static constexpr float SNIPER_LOCK_DISTANCE = 3.7f;
  static constexpr float RIFLE_LOCK_DISTANCE = 2.6f;
  static constexpr float SHOTGUN_LOCK_DISTANCE = 2.0f;
  static constexpr float LMG_LOCK_DISTANCE = 2.6f;

  // Three guns have 0 here, so a reader must handle zero before dividing by the burst or counting
  // down from it.
  static constexpr int EFFICIENT_PISTOL_BURST = 0;
  static constexpr int EFFICIENT_SMG_BURST = 6;
  static constexpr int EFFICIENT_SNIPER_BURST = 0;
  static constexpr int EFFICIENT_RIFLE_BURST = 4;
  static constexpr int EFFICIENT_SHOTGUN_BURST = 0;
  static constexpr int EFFICIENT_LMG_BURST = 7;

  static constexpr float MAX_SHOTGUN_DAMAGE_RANGE_RATIO = 0.25f;
  static constexpr float SHOTGUN_AUDIBLE_RANGE = 4.5f;

  // --- Damage, stun, critical, armour, melee ---
  static constexpr float STUN_DAMAGE_BONUS = 1.3f;
  static constexpr float FORCE_TO_STUN_STRENGTH = 0.28f;
  static constexpr float CRITICAL_HIT_STUN_MULTIPLIER = 2.0f;
  static constexpr float DEFAULT_STUN_DURATION = 8.0f;
  static constexpr float CRITICAL_SHOT_FORCE_MULTIPLIER = 2.5f;
  static constexpr float STATUS_EFFECT_MODIFIER_PER_AIM = 0.1f;
  static constexpr float BASE_CRIT_CHANCE = 0.25f;
  static constexpr float AIM_TO_CRIT_CHANCE_COEFFICIENT = 0.015f;
  static constexpr float AIM_TO_CRIT_CHANCE_COEFFICIENT_BONUS = 0.000175f;
  static constexpr float STRENGTH_TO_ARMOR_COEFFICIENT = 0.67f;
  static constexpr float STRENGTH_TO_ARMOR_POWER_COEFFICIENT = 1.5f;
  // An int among float coefficients: a sum with them is a float, and storing it in an int again
  // cuts the fraction off.
  static constexpr int BASE_MELEE_DAMAGE = 35;
  static constexpr float STRENGTH_TO_MELEE_DAMAGE_COEFFICIENT = 2.0f;
  static constexpr float BASE_MELEE_KNOCKBACK_COOLDOWN = 2.9f;
  static constexpr float STRENGTH_TO_MELEE_COOLDOWN_RATIO = 0.011f;
  static constexpr float ARMOR_POWER = 5.5f;

  // --- Aiming and lock-on ---
  static constexpr float LOCK_ON_ANGLE = 27.0f;
  static constexpr float BASE_LOCK_ON_ANGLE = 18.5f;
  static constexpr float MELEE_LOCK_ON_ANGLE = 90.0f;
  static constexpr float AIM_TO_LOCK_ANGLE_COEFFICIENT = 1.0f;
  static constexpr float BASE_TARGET_HOLD_COEFFICIENT = 0.66f;
  // Keep this at or above the base value of 0.66, which leaves 0.24 for bonuses to add.
  static constexpr float MAX_TARGET_HOLD_COEFFICIENT = 0.9f;
  static constexpr float AIM_TO_LOCK_ON_TIME_REDUCTION_COEFFICIENT = 0.06f;
  static constexpr float AIM_TO_SPREAD_REDUCTION_COEFFICIENT = 0.05f;
  static constexpr float MELEE_LOCK_DISTANCE = 1.35f;
  static constexpr bool SIMPLIFY_GUN_KICK = false;

  // --- Health ---
  static constexpr int BASE_HEALTH = 100;
  static constexpr float STRENGTH_TO_HEALTH_COEFFICIENT = 5.0f;
  static constexpr float BASE_HEALTH_REGEN = 0.01f;
  static constexpr float BASE_HEALTH_REGEN_DELAY = 10.0f;
  static constexpr float STRENGTH_TO_REGEN_REDUCTION_TIME = 1.0f;
  static constexpr float POISON_MOVEMENT_SPEED_PENALTY = 0.25f;

  // --- Movement and input ---
  static constexpr float BASE_MOVEMENT_SPEED = 1.8f;
  static constexpr float MAX_MOVEMENT_SPEED = 2.5f;
  // Minimum, base and maximum must stay in order, now 0.5, 1.8 and 2.5. std::clamp has undefined
  // behaviour when its lower bound is above its upper one.
  static constexpr float MIN_MOVEMENT_SPEED = 0.5f;
  static constexpr float WALK_INPUT_THRESHOLD = 0.92f;
  static constexpr float WALK_MOVEMENT_SPEED = 0.8f;
  static constexpr float BACKWARDS_MOVEMENT_RATIO = 0.78f;
  static constexpr float SIDEWAYS_MOVEMENT_RATIO = 0.816f;
  static constexpr float MOVE_INPUT_THRESHOLD = 0.025f;
  static constexpr float AIM_INPUT_THRESHOLD = 0.025f;
  // ScriptProbes.cpp takes the midpoint of this and the aim threshold as its push for aiming
  // without firing: 0.5 * (0.025 + 0.7) = 0.3625. This threshold must stay above the aim one, or
  // no push lies between them.
  static constexpr float SHOOT_INPUT_THRESHOLD = 0.7f;
  static constexpr float MIN_AIM_INPUT_ZOOM_VALUE = 0.15f;
  static constexpr float MAX_AIM_INPUT_ZOOM_VALUE = 0.6f;
  static constexpr float MOVEMENT_SPEED_POINT_VALUE = 0.06f;
  static constexpr float MOVEMENT_POINT_TO_PERCENT_PENALTY_REDUCTION = 0.01f;
  static constexpr float MOVEMENT_MAX_ACCELERATION_BONUS = 0.5f;
  static constexpr float MOVEMENT_TURNING_BONUS = 0.22f;
  static constexpr float STRENGTH_MAX_WEAPON_WEIGHT_PENALTY_REDUCTION = 0.75f;
  static constexpr float MOVEMENT_TO_EVASION_COEFFICIENT = 0.01f;

  // --- Touch sensitivity (the slider maps its value between these) ---
  static constexpr float SETTINGS_MIN_FORCE = 0.3f;
  // Each maximum must stay above its minimum; with equal ends the slider could not change the
  // threshold. The middle of the force range is 0.5, that of the radius range 0.6.
  static constexpr float SETTINGS_MAX_FORCE = 0.7f;
  static constexpr float SETTINGS_MIN_RADIUS = 0.4f;
  static constexpr float SETTINGS_MAX_RADIUS = 0.8f;

  // --- Reach of world actions ---
  static constexpr float MAX_DISTANCE_INSPECT = 0.75f;
  static constexpr float MAX_DISTANCE_DOOR_ACTION = 0.5f;
  static constexpr float MAX_DISTANCE_LOOT_ACTION = 0.56f;
  static constexpr float MAX_DISTANCE_SPECIAL_MELEE_ACTION = 0.7f;
  static constexpr float MAX_DISTANCE_SPECIAL_SHOT_ACTION = 5.5f;
  static constexpr int FACING_OBJECT_ANGLE_THRESHOLD = 85;

  // --- Sight of the player's fog-of-war revealer ---
  static constexpr float VISION_RANGE_DEFAULT = 2.25f;
  static constexpr float VISION_RANGE_DARK = 1.75f;
  // The three ranges are ordered dark, default, lamp; changing one alone can upset that order.
  static constexpr float VISION_RANGE_LAMP = 2.85f;

  // --- Enemies ---
  static constexpr float FORCE_INTERUPT = 6.0f;
  static constexpr int FRAMES_INTERUPT = 4;
  // These are frame counts, not seconds, so the time they cover depends on the frame rate: 6
  // frames last 0.1 s at 60 frames a second and 0.2 s at 30.
  static constexpr int FRAMES_MELEE_IMPACT = 6;
  static constexpr int FRAMES_MELEE_IMPACT_MEDIUM = 11;
  static constexpr int FRAMES_MELEE_IMPACT_HEAVY = 12;

  // --- Values no game rule reads, kept with the table ---
  static constexpr std::string_view versionNumber = "1.0.0";
  static constexpr int maxInventorySize = 15;
  static constexpr int DEFAULT_STORAGE_SIZE = 12;
  // Three rows of five columns make the 15 of maxInventorySize and defaultInventorySize. Nothing
  // ties these numbers together, so change them as a set.
  static constexpr int MAX_INVENTORY_ROWS = 3;
  static constexpr int MAX_INVENTORY_COLS = 5;
  static constexpr int MAX_STORAGE_ROWS = 5;
  static constexpr int MAX_STORAGE_COLS = 5;
  static constexpr int INVENTORY_UPGRADE_INCREMENT = 5;
  static constexpr int STORAGE_UPGRADE_INCREMENT = 2;
  static constexpr int SKILL_POINTS_PER_LEVEL = 1;
  static constexpr int ATTRIBUTE_POINTS_PER_LEVEL = 7;
  static constexpr int EXP_TOTAL_BASE = 250;
  // Whole percentages, unlike the fractional chances above. Each of the three rows adds up to 100,
  // here 60 + 30 + 10, and an edit should keep that sum.
  static constexpr std::array<int, 6> ITEM_QUALITY_CHANCES_FROM_COMMON_CONTAINER = {60, 30, 10, 0, 0, 0};
  static constexpr std::array<int, 6> ITEM_QUALITY_CHANCES_FROM_UNCOMMON_CONTAINER = {5, 50, 30, 10, 5, 0};
  static constexpr std::array<int, 6> ITEM_QUALITY_CHANCES_FROM_RARE_CONTAINER = {0, 5, 50, 30, 10, 5};
  static constexpr float LOOT_BONUS_POINTS_TO_LOOT_PERCENT_BONUS_COEFF = 0.1f;
  // Written as whole numbers but held as floats, so a loop count or an index taken from them needs
  // a conversion.
  static constexpr float LOOT_CONTAINERS_MIN_PER_AREA = 5;
  static constexpr float LOOT_CONTAINERS_MAX_PER_AREA = 10;
  static constexpr float LUCK_TO_LOOT_CHANCE_MULTIPLIER = 0.02f;
  static constexpr float LUCK_TO_CRIT_CHANCE_COEFFICIENT = 0.02f;
  static constexpr float LUCK_TO_CRIT_CHANCE_POWER_COEFFICIENT = 1.4f;
  static constexpr float STRENGTH_TO_CRIT_DAMAGE_COEFFICIENT = 0.05f;
  static constexpr float AIM_TO_LOCK_DISTANCE_COEFFICIENT = 0.1f;
  static constexpr float MAX_MELEE_COOLDOWN_REDUCTION = 0.5f;
  static constexpr float MAX_WEAPON_STABILITY = 0.5f;
  static constexpr float GUN_SKILL_DAMAGE_RANGE_TIGHTENING_POWER = 3;
  static constexpr int DAMAGE_CHECK_INTERVAL = 50;
  static constexpr float BASE_SHOTGUN_INACCURACY = 2;
  static constexpr float COMPOSURE_TO_HEALTH_RATIO = 0.8f;
  static constexpr float BASE_INJURY_HEALTH_PERCENTAGE = 0.25f;
  static constexpr float BASE_INJURY_MOVEMENT_PENALTY = 0.4f;
  static constexpr float BASE_POISONED_MOVEMENT_PENALTY = 0.25f;
  static constexpr float ENEMY_ATTACK_COOLDOWN = 0.25f;
  static constexpr float ENEMY_RESPAWN_TIME = 1;
  static constexpr float FACING_THRESHOLD = 3.3f;
  static constexpr float MIN_FORCE_AIM_VALUE = 0;
  static constexpr float MIN_FORCE_MOVE_VALUE = 0;
  static constexpr bool USE_TOUCH_RADIUS = false;
  static constexpr float MIN_TOUCH_RADIUS_AIM_VALUE = 0.6f;
  static constexpr float MIN_TOUCH_RADIUS_MOVE_VALUE = 0.6f;
  static constexpr bool useAimingCameraPreview = true;
  static constexpr int numRainParticles = 200;
  // Separate from DebugMode above, which is false; changing one leaves the other as it is.
  static constexpr bool DEBUG = true;
  static constexpr engine::Color questItemColor{1.0f, 0.0f, 0.0f, 1.0f};
  static constexpr QualitySetting currentQuality = QualitySetting::Highest;
  // The user's documents folder joined with "Documents".
  static std::string iPhonePath();
};

}  // namespace vorlane

// The names and numbers repeat the enum by hand, so a new or renumbered quality has to be changed
// in both places. The macro stands outside the namespace and therefore takes the fully qualified
// type.
VORLANE_ENUM_NAMES(vorlane::Settings::QualitySetting, {"Lowest", 100}, {"Poor", 190}, {"Low", 200},
                   {"Medium", 210}, {"High", 300}, {"Highest", 500})
