#pragma once

#include <string>

#include "engine/base/Vec.h"
#include "engine/data/Template.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/fx/WeatherTypes.h"

namespace vorlane {

// Weather objects (fog, heavy fog, rain, heavy rain, wind) taken from the shared pool,
// parented to this object and kept centred on the player's ground position. It does nothing
// until something calls Init and one of the enabling operations.
class WeatherManager : public engine::Component {
  VORLANE_COMPONENT(WeatherManager)

 public:
  void Read(engine::Fields& f) override;
  void OnDisable() override;
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  void Init();
  // Spawns the type's template into its slot (doSpawn) or returns the slot's object to the
  // pool; the object either way, null for None or an empty slot.
  engine::Transform* SpawnWeather(WeatherTypes type, bool doSpawn);
  void EnableAll();
  void EnableWeather(WeatherTypes type);
  void DisableAll();
  void ChangeWeather(WeatherTypes type);

  bool initialized() const { return _initialized; }
  bool following() const { return updateWeather; }
  engine::Transform* fogObject() const { return _fog.Get(); }
  engine::Transform* rainObject() const { return _rain.Get(); }
  engine::Transform* windObject() const { return _wind.Get(); }

  engine::Ref<engine::Transform> playerTrans;
  engine::Vec3 playerVel{0.0f};
  engine::TemplateRef wind, rain, heavyRain, fog, heavyFog;
  engine::Ref<engine::Transform> xform;
  bool enableFog = false;
  bool enableHeavyFog = false;
  bool enableWind = false;
  bool enableRain = false;
  bool enableHeavyRain = false;
  bool updateWeather = false;
  // The height the weather keeps under the player: the ground of the place it covers (0 in
  // the town; the sewers' floor lies lower).
  float groundHeight = 0.0f;

 private:
  engine::Ref<engine::Transform>* Slot(WeatherTypes type);
  const engine::TemplateRef* TemplateOf(WeatherTypes type) const;
  void StartFollowing();
  void Follow();
  engine::Routine FollowRoutine();
  // A type named by a message: its number or its name.
  void EnableWeatherByNumber(int type);
  void EnableWeatherByName(const std::string& type);
  void EnableWeatherWithoutType();
  void ChangeWeatherByNumber(int type);
  void ChangeWeatherByName(const std::string& type);

  engine::Ref<engine::Transform> _fog, _wind, _rain;
  bool _initialized = false;
  bool followRunning_ = false;
};

}  // namespace vorlane
