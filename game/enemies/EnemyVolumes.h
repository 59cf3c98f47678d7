#pragma once

#include <vector>

#include "engine/base/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/enemies/AIAnim.h"
#include "game/world/PlayerTriggeredObject.h"

namespace engine {
class Collider;
class GameObject;
class SphereCollider;
}  // namespace engine

namespace vorlane {

class ZombieAI;

// A volume that makes an enemy crawl under, climb over or drop down. It hands the enemy the
// way through: the volume's own forward direction.
class EnemyObstacle : public engine::Component {
  VORLANE_COMPONENT(EnemyObstacle)

 public:
  void Read(engine::Fields& f) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

  ObstacleType type = ObstacleType::PassOver;
  engine::Vec3 direction{0.0f, 0.0f, 1.0f};
};

// Keeps an enemy's object off until the player comes near: on inside 90 % of the radius, off
// again only beyond 110 %.
class AIEnable : public engine::Component {
  VORLANE_COMPONENT(AIEnable)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  engine::Ref<ZombieAI> ai;
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::SphereCollider> trigger;
  float triggerRadius = 5.0f;
};

// Holds a list of enemies and does nothing with them when the player sets it off.
class EnemyTrigger : public PlayerTriggeredObject {
  VORLANE_COMPONENT(EnemyTrigger)

 public:
  void Read(engine::Fields& f) override;
  void OnTriggered(engine::Vec3 /*direction*/) override {}

  std::vector<engine::Ref<ZombieAI>> enemies;
};

}  // namespace vorlane
