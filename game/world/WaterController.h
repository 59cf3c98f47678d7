#pragma once

#include <string>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class BoxCollider;
class Transform;
}  // namespace engine

namespace vorlane {

class InspectableObject;
class Water;

// The water standing in a flooded room, by level: 0 drained, then one entry of
// `waterHeights` per level above it. Lowering the level puts the surface at the level's
// height and switches off what only existed at the higher levels (colliders, inspectable
// objects, flow particles); nothing comes back, the water only goes down. Saved by the panel
// that drives it.
class WaterController : public engine::Component {
  VORLANE_COMPONENT(WaterController)

 public:
  struct WaterLevel {
    float waterHeight = 0.0f;
    float waterSpeed = 0.1275f;
    float positionVariation = 0.5f;
    std::vector<engine::Ref<engine::BoxCollider>> colliders;
    std::vector<engine::Ref<InspectableObject>> inspectableObjects;
    std::vector<engine::Ref<engine::Transform>> waterFlowParticles;
    void Read(engine::Fields& f);
  };
  // What a debris spawner would float down the room; nothing in the game starts one.
  struct Debris {
    std::string item;  // the template
    engine::Ref<engine::Transform> startPoint;
    float spawnDistanceFromCamera = 4.0f;
    float spawnTimer = 0.0f;
    void Read(engine::Fields& f);
  };

  void Read(engine::Fields& f) override;
  void Awake() override;
  void Start() override;

  void Init(int level) { ChangeWaterHeight(level); }
  std::string state() const { return std::to_string(waterLevel); }
  int levels() const { return static_cast<int>(waterHeights.size()); }

  // --- Editor values ---
  engine::Ref<Water> water;
  // Off by default: a debug level applied before its first frame would lift a restored
  // surface back up, and the levels never come back on.
  bool debug = false;
  int debugWaterLevel = 2;
  int maxNumberOfDebris = 3;
  float debrisHeightOffset = 0.0f;
  float changeDuration = 1.0f;
  engine::Vec2 debrisRotationMinMax{0.0f};
  float debrisOccurence = 1.0f;
  float randomness = 0.0f;
  float speedOffset = 1.0f;
  std::vector<WaterLevel> waterHeights;
  std::vector<Debris> debrisNodes;
  float spawnHeight = 0.0f;

  // --- State ---
  int waterLevel = 0;
  float waterSpeed = 0.0f;

 private:
  void ChangeWaterHeight(int h);
  void SwitchOff(WaterLevel& level);
  bool _initialized = false;
};

}  // namespace vorlane
