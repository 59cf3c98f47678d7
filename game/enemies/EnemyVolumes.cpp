/*
 * Trigger volumes that act on enemies through the physics callbacks. An obstacle volume hands its
 * type and a ground heading, worked out once at start, to the brain of an enemy whose collider
 * enters. An activation volume switches a target object on and off as the player crosses its
 * sphere, and resizes the sphere at each crossing.
 */
#include "game/enemies/EnemyVolumes.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "game/enemies/DetectionRadius.h"
#include "game/enemies/ZombieAI.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(EnemyObstacle)
VORLANE_REGISTER_COMPONENT(AIEnable)
VORLANE_REGISTER_COMPONENT(EnemyTrigger)

void EnemyObstacle::Read(engine::Fields& f) { f.field("obstacleType", type); }

void EnemyObstacle::Start() {
  // The volume's orientation as a heading: its forward direction on the ground.
  engine::Vec3 fwd = transform().forward();
  // Dropping the height keeps a tilted volume's heading level; one facing straight up or down has
  // nothing left to normalise and falls back to world forward.
  fwd.y = 0.0f;
  direction = glm::length(fwd) > 0.0f ? glm::normalize(fwd) : engine::vec3::forward;
}

void EnemyObstacle::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag("enemy")) return;
  if (ZombieAI* z = BrainOf(other)) z->HandleObstacle(type, direction);
}

void AIEnable::Read(engine::Fields& f) {
  f.ref("ai", ai).ref("target", target).ref("trigger", trigger).field("triggerRadius", triggerRadius);
}

void AIEnable::Awake() {
  if (!trigger) trigger = GetComponent<engine::SphereCollider>();
  if (!target && ai) target = &ai->gameObject();
  if (engine::GameObject* t = target.Get()) t->SetActive(false);
  if (engine::SphereCollider* s = trigger.Get()) s->radius = triggerRadius * 0.9f;
}

void AIEnable::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (engine::GameObject* t = target.Get()) t->SetActive(true);
  // With the default radius of 5 the sphere waits at 4.5 and grows to 5.5 here, so a player
  // hovering at the border does not flip the object on and off.
  if (engine::SphereCollider* s = trigger.Get()) s->radius = triggerRadius * 1.1f;
}

void AIEnable::OnTriggerExit(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (engine::GameObject* t = target.Get()) t->SetActive(false);
  if (engine::SphereCollider* s = trigger.Get()) s->radius = triggerRadius * 0.9f;
}

void EnemyTrigger::Read(engine::Fields& f) { f.refs("enemies", enemies); }

}  // namespace vorlane
