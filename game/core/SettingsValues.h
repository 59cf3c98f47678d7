#pragma once

#include "engine/scene/Ref.h"
#include "engine/scene/WorldSystem.h"

namespace vorlane {

class Settings;

// The settings that change while the game runs, with their initial values.
struct UserSettingValues {
  float masterVolume = 1.0f;
  float musicVolume = 0.4f;
  float soundFxVolume = 1.0f;
  float forceTouchSensitivity = 0.5f;
  bool forceTouchEnabled = false;
  bool showEnemyHealth = true;
  bool showDamageNumbers = true;
  bool enableEnemies = true;

  float minForceRunValue = 0.5f;
  float minForceShootValue = 0.95f;
  float minTouchRadiusRunValue = 0.6f;
  float minTouchRadiusShootValue = 0.6f;
};

// Held by the World, so that every World (every test) starts from the initial values.
class SettingsValues : public engine::WorldSystem, public UserSettingValues {
 public:
  using WorldSystem::WorldSystem;

  engine::Ref<Settings> instance;
};

}  // namespace vorlane
