/*
 * Spawns pooled weather objects and moves them along with the player. Messages are turned into a
 * weather type and passed to EnableWeather or ChangeWeather; these go through SpawnWeather, which
 * fills or empties one of three slots for fog, rain and wind. The enable flags say which slots
 * Follow moves and DisableAll empties, and updateWeather keeps the follow routine looping.
 * FollowRoutine repeats Follow until that flag drops.
 */
#include "game/fx/WeatherManager.h"

#include "engine/base/Quaternion.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/player/PlayerManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(WeatherManager)

void WeatherManager::Read(engine::Fields& f) {
  f.field("wind", wind)
      .field("rain", rain)
      .field("heavyRain", heavyRain)
      .field("fog", fog)
      .field("heavyFog", heavyFog)
      .field("enableFog", enableFog)
      .field("enableHeavyFog", enableHeavyFog)
      .field("enableWind", enableWind)
      .field("enableRain", enableRain)
      .field("enableHeavyRain", enableHeavyRain)
      .field("groundHeight", groundHeight);
}

void WeatherManager::Init() {
  // Repeated calls do nothing, so the references are set by the first one only.
  if (_initialized) return;
  _initialized = true;
  playerTrans.Reset(PlayerManager::playerTransform());
  xform.Reset(&transform());
}

// The light and heavy forms share a slot, so spawning heavy rain replaces light rain, while fog,
// rain and wind can be present together.
engine::Ref<engine::Transform>* WeatherManager::Slot(WeatherTypes type) {
  switch (type) {
    case WeatherTypes::Fog:
    case WeatherTypes::HeavyFog: return &_fog;
    case WeatherTypes::Rain:
    case WeatherTypes::HeavyRain: return &_rain;
    case WeatherTypes::Wind: return &_wind;
    case WeatherTypes::None: break;
  }
  return nullptr;
}

// Unlike Slot, this keeps light and heavy apart, since each form has its own template.
const engine::TemplateRef* WeatherManager::TemplateOf(WeatherTypes type) const {
  switch (type) {
    case WeatherTypes::Fog: return &fog;
    case WeatherTypes::HeavyFog: return &heavyFog;
    case WeatherTypes::Rain: return &rain;
    case WeatherTypes::HeavyRain: return &heavyRain;
    case WeatherTypes::Wind: return &wind;
    case WeatherTypes::None: break;
  }
  return nullptr;
}

engine::Transform* WeatherManager::SpawnWeather(WeatherTypes type, bool doSpawn) {
  engine::Ref<engine::Transform>* slot = Slot(type);
  // None has no slot, so it ends here for spawning and despawning alike.
  if (!slot) return nullptr;
  if (!doSpawn) {
    engine::Transform* live = slot->Get();
    if (live) Manager::Despawn(live);
    // The slot lets go, so the follow routine never moves an object back in the pool.
    slot->Reset();
    // By now the object has been handed back to the pool, so the pointer tells a caller that
    // something was there; it is not one to keep using.
    return live;
  }
  // A slot holds one object: what was there goes back first instead of staying spawned.
  if (engine::Transform* old = slot->Get()) Manager::Despawn(old);
  // Emptied before the template is looked up, so a missing template or a failed spawn leaves an
  // empty slot and not a reference to the despawned object.
  slot->Reset();
  // TemplateOf cannot return null here, because None, the one listed type without a template, was
  // turned away with the slot check.
  const engine::Template* t = TemplateOf(type)->Get();
  if (!t) {
    world().log().Warningf("{}: no {} weather template", gameObject().name(), engine::EnumToString(type));
    return nullptr;
  }
  engine::Transform* obj = Manager::Spawn(*t, transform().position(), engine::kIdentity);
  if (!obj) return nullptr;
  obj->SetParent(&transform());
  slot->Reset(obj);
  return obj;
}

void WeatherManager::EnableAll() {
  if (enableWind) SpawnWeather(WeatherTypes::Wind, true);
  // The forms share a slot, so only one is spawned: with both flags set the light one wins. The
  // rain pair below works the same way.
  if (enableFog) SpawnWeather(WeatherTypes::Fog, true);
  else if (enableHeavyFog) SpawnWeather(WeatherTypes::HeavyFog, true);
  if (enableRain) SpawnWeather(WeatherTypes::Rain, true);
  else if (enableHeavyRain) SpawnWeather(WeatherTypes::HeavyRain, true);
  if (enableWind || enableFog || enableHeavyFog || enableRain || enableHeavyRain) StartFollowing();
}

// Adds to the weather already present: rain followed by wind leaves both running. ChangeWeather is
// the call that clears the rest first.
void WeatherManager::EnableWeather(WeatherTypes type) {
  if (type == WeatherTypes::None) return;
  SpawnWeather(type, true);
  switch (type) {
    case WeatherTypes::Fog: enableFog = true; break;
    case WeatherTypes::HeavyFog: enableHeavyFog = true; break;
    case WeatherTypes::Rain: enableRain = true; break;
    case WeatherTypes::HeavyRain: enableHeavyRain = true; break;
    case WeatherTypes::Wind: enableWind = true; break;
    case WeatherTypes::None: break;
  }
  StartFollowing();
}

void WeatherManager::DisableAll() {
  if (enableWind) SpawnWeather(WeatherTypes::Wind, false);
  // Either form leads to the same slot, so naming Fog also returns heavy fog; Rain does the same
  // for heavy rain.
  if (enableFog || enableHeavyFog) SpawnWeather(WeatherTypes::Fog, false);
  if (enableRain || enableHeavyRain) SpawnWeather(WeatherTypes::Rain, false);
  // The routine is not stopped at once: it sees this flag when it next wakes, up to about 0.05 s
  // later.
  updateWeather = false;
}

// Passing None clears the weather and starts nothing, since EnableWeather returns at once for it.
void WeatherManager::ChangeWeather(WeatherTypes type) {
  DisableAll();
  EnableWeather(type);
}

void WeatherManager::StartFollowing() {
  // Raising the flag also revives a routine that is still asleep. In ChangeWeather the flag drops
  // and rises within one call, so the loop never sees it false and simply carries on.
  updateWeather = true;
  // One routine at a time: a second one would only move the same objects twice.
  if (followRunning_) return;
  StartRoutine(FollowRoutine(), "Follow");
}

void WeatherManager::Follow() {
  // Looks the player up again while the reference is unset, so weather enabled before the player
  // exists starts following later.
  if (!playerTrans) playerTrans.Reset(PlayerManager::playerTransform());
  engine::Transform* player = playerTrans.Get();
  if (!player) return;
  const engine::Vec3 at = player->position();
  // Only x and z come from the player: at (12, 3, -5) with a ground height of 0, the weather goes
  // to (12, 0, -5) and does not rise with a jump.
  const engine::Vec3 p(at.x, groundHeight, at.z);
  if (enableFog || enableHeavyFog)
    if (engine::Transform* t = _fog.Get()) t->SetPosition(p);
  if (enableWind)
    if (engine::Transform* t = _wind.Get()) t->SetPosition(p);
  if (enableRain || enableHeavyRain)
    if (engine::Transform* t = _rain.Get()) t->SetPosition(p);
}

engine::Routine WeatherManager::FollowRoutine() {
  followRunning_ = true;
  while (updateWeather) {
    Follow();
    // Moves the weather about 20 times a second instead of every frame.
    co_await engine::WaitForSeconds{0.05f};
  }
  followRunning_ = false;
}

// If the flag stayed set, StartFollowing would take the ended routine for a live one and return
// early, leaving later weather where it spawned.
void WeatherManager::OnDisable() {
  // The object's routines end with it; an enabling call afterwards starts a new one.
  followRunning_ = false;
}

void WeatherManager::EnableWeatherByNumber(int type) {
  // The number is checked before the cast, because a cast accepts a value that matches no
  // enumerator.
  if (!engine::EnumHasValue<WeatherTypes>(type)) {
    world().log().Warningf("{}: no weather type {}", gameObject().name(), type);
    return;
  }
  EnableWeather(static_cast<WeatherTypes>(type));
}

void WeatherManager::EnableWeatherByName(const std::string& type) {
  // An unknown name yields no value, so the present weather is left alone and the text is logged.
  if (auto t = engine::EnumFromString<WeatherTypes>(type)) EnableWeather(*t);
  else world().log().Warningf("{}: no weather type \"{}\"", gameObject().name(), type);
}

// Answers an EnableWeather message that came without an argument: it only logs what was expected.
void WeatherManager::EnableWeatherWithoutType() {
  world().log().Warningf("{}: EnableWeather needs a weather type (a number or a name)", gameObject().name());
}

void WeatherManager::ChangeWeatherByNumber(int type) {
  // Checked before ChangeWeather is called, so a bad number does not clear the weather already
  // present.
  if (!engine::EnumHasValue<WeatherTypes>(type)) {
    world().log().Warningf("{}: no weather type {}", gameObject().name(), type);
    return;
  }
  ChangeWeather(static_cast<WeatherTypes>(type));
}

void WeatherManager::ChangeWeatherByName(const std::string& type) {
  if (auto t = engine::EnumFromString<WeatherTypes>(type)) ChangeWeather(*t);
  else world().log().Warningf("{}: no weather type \"{}\"", gameObject().name(), type);
}

bool WeatherManager::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  // EnableWeather is entered three times with handlers that take a number, a string or nothing;
  // ChangeWeather has only the first two forms.
  static const auto table = engine::MessageTable<WeatherManager>()
                                .On("Init", &WeatherManager::Init)
                                .On("EnableAll", &WeatherManager::EnableAll)
                                .On("DisableAll", &WeatherManager::DisableAll)
                                .On("EnableWeather", &WeatherManager::EnableWeatherByNumber)
                                .On("EnableWeather", &WeatherManager::EnableWeatherByName)
                                .On("EnableWeather", &WeatherManager::EnableWeatherWithoutType)
                                .On("ChangeWeather", &WeatherManager::ChangeWeatherByNumber)
                                .On("ChangeWeather", &WeatherManager::ChangeWeatherByName);
  return table.Dispatch(*this, name, arg);
}

}  // namespace vorlane
