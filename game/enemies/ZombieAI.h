#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/enemies/EnemyStates.h"
#include "game/enemies/EnemyType.h"

namespace engine {
class Renderer;
class Transform;
}  // namespace engine

namespace vorlane {

struct SpawnEntry;
class PathSection;

// The enemy brain, on every pooled enemy. The spawn manager owns the live ones and steps them
// once per physics step; so far an enemy stands where it spawned and keeps the state it is
// given. Despawned or destroyed, it takes its stun markers with it.
class ZombieAI : public engine::Component {
  VORLANE_COMPONENT(ZombieAI)

 public:
  enum class Gender { Male = 0, Female = 1, Any = 2 };

  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnDespawned() override;
  void OnDestroy() override;

  // Starts a life in `startState`.
  virtual void Init(AIState startState);
  // One physics step of thinking, then the forces it asks for.
  virtual void RunUpdate() {}
  virtual void ApplyForces() {}
  // Turns on the player (the objective chain wakes a disabled area this way).
  virtual void SetToAttack();

  bool inCombat() const { return state == AIState::Alert || state == AIState::Attacking; }
  // The distance to the player, measured once per step by the brain.
  float PlayerDistance() const { return playerDistance_; }
  // The object's name.
  const std::string& id() const;
  // The name of its kind.
  std::string name() const { return engine::EnumToString(zombieType); }

  // The enemy holding the single attacker token, if any.
  static ZombieAI* Attacker;
  static void CancelAttacker() { Attacker = nullptr; }
  // Changes the strafe side and strength every enemy shares.
  static void AlterStrafe();
  static float strafeSide;

  // Set from the template.
  EnemyType zombieType = EnemyType::Walker;
  // Which pool of first names the interface draws from.
  Gender gender = Gender::Any;
  bool randomizeMaterial = false;
  engine::Ref<engine::Renderer> sRenderer;

  // Set by the spawn manager for each life.
  SpawnEntry* entry = nullptr;
  PathSection* pathSection = nullptr;
  IdleState defaultIdle = IdleState::Upright;
  bool disabled = false;

  AIState state = AIState::Disabled;
  AIState startingState = AIState::Disabled;
  bool isDead = false;
  engine::Transform& xform() const { return transform(); }

 protected:
  float playerDistance_ = 0.0f;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::ZombieAI::Gender, {"Male", 0}, {"Female", 1}, {"Any", 2})
