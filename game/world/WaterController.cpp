/*
 * Applies a water level to the room: it moves the surface, sets its speed and disables what
 * belongs to the levels above. Awake shows the water object, and Start applies the debug level if
 * that is enabled. Other callers set a level through Init, which leads to the same
 * ChangeWaterHeight. The chosen level is kept in waterLevel, from which the state string is made.
 */
#include "game/world/WaterController.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/world/InspectableObject.h"
#include "game/world/Water.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(WaterController)

void WaterController::WaterLevel::Read(engine::Fields& f) {
  f.field("waterHeight", waterHeight)
      .field("waterSpeed", waterSpeed)
      .field("positionVariation", positionVariation)
      .refs("colliders", colliders)
      .refs("inspectableObjects", inspectableObjects)
      .refs("waterFlowParticles", waterFlowParticles);
}

void WaterController::Debris::Read(engine::Fields& f) {
  f.field("item", item)
      .ref("startPoint", startPoint)
      .field("spawnDistanceFromCamera", spawnDistanceFromCamera);
}

void WaterController::Read(engine::Fields& f) {
  f.ref("water", water)
      .field("debug", debug)
      .field("debugWaterLevel", debugWaterLevel)
      .field("maxNumberOfDebris", maxNumberOfDebris)
      .field("debrisHeightOffset", debrisHeightOffset)
      .field("changeDuration", changeDuration)
      .field("debrisRotationMinMax", debrisRotationMinMax)
      .field("debrisOccurence", debrisOccurence)
      .field("randomness", randomness)
      .field("speedOffset", speedOffset)
      .field("waterHeights", waterHeights)
      .field("debrisNodes", debrisNodes)
      .field("spawnHeight", spawnHeight);
}

void WaterController::Awake() {
  _initialized = false;
  if (water) water->gameObject().SetActive(true);
}

void WaterController::Start() {
  if (debug) Init(debugWaterLevel);
  _initialized = true;
}

// Empty references are skipped, so a level may be only partly filled in.
void WaterController::SwitchOff(WaterLevel& level) {
  for (auto& t : level.waterFlowParticles)
    if (t) t->gameObject().SetActive(false);
  for (auto& o : level.inspectableObjects)
    if (o) o->gameObject().SetActive(false);
  for (auto& c : level.colliders)
    if (c) c->SetEnabled(false);
}

void WaterController::ChangeWaterHeight(int h) {
  world().log().Infof("Init water level: {}", h);
  // A level outside 0 to levels() changes nothing, not even the stored level.
  if (h < 0 || h > levels()) return;
  waterLevel = h;
  if (h > 0) {
    // Level 0 has no entry, so level h is found at index h - 1.
    const WaterLevel& at = waterHeights[static_cast<size_t>(h - 1)];
    if (water) {
      engine::Vec3 p = water->transform().position();
      p.y = at.waterHeight;
      water->transform().SetPosition(p);
    }
    // Starts at the entry just above the current one: with three levels and h = 2, the surface
    // takes entry 1 and only entry 2 is switched off.
    for (size_t i = static_cast<size_t>(h); i < waterHeights.size(); ++i) SwitchOff(waterHeights[i]);
    waterSpeed = at.waterSpeed;
    if (water) water->speed = waterSpeed;
  } else {
    // Drained: the surface is hidden and every level's objects go off.
    if (water) water->gameObject().SetActive(false);
    for (WaterLevel& l : waterHeights) SwitchOff(l);
  }
}

}  // namespace vorlane
