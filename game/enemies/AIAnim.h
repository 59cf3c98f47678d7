#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/combat/FallType.h"
#include "game/combat/MeleeImpactType.h"
#include "game/enemies/Attack.h"
#include "game/enemies/EnemyStates.h"

namespace engine {
class Animator;
class Collider;
class Rigidbody;
}  // namespace engine

namespace vorlane {

class ZombieAI;

enum class ObstacleType { PassUnder = 0, PassOver = 1, DropDown = 2 };

// The enemy's animator driver: turns the brain's states and events into animator parameters,
// plays attacks move by move, and reports back what only the animation knows (a move started
// or landed, the vulnerable window, down and up again, a rage or an idle end over).
class AIAnim : public engine::Component {
  VORLANE_COMPONENT(AIAnim)

 public:
  using Action = std::function<void()>;

  void Read(engine::Fields& f) override;
  void Awake() override;
  void Update() override;
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  // Each spawn.
  void Init();
  void SetStartingState(IdleState idle);
  void Set(AIState state);
  void ActivatePhysics(bool on);
  void SetCircling(float amount);
  void SetCirclingDirection(float amount);
  void SetTurning(bool turning);
  void Attack(const vorlane::Attack& a);
  void ForceEndAttack();
  void Swing();
  void Fall(FallType type, Action knockedDownCallback, Action getUpCallback);
  void Fall(FallType type);
  void Fall(int id);
  void SetFallType(FallType type);
  void MeleeImpact(MeleeImpactType type, float knockDownTime);
  void Impact();
  void Impact(int id, float weight);
  void SetStunned(bool on);
  void ResetNormalizedTime();
  void SetCrawling(bool on);
  void Rage(Action rageCallback);
  void EndIdle(Action onIdleEnd);
  void PerformAction(ObstacleType type);
  void OnSpit(engine::Vec3 target);

  // Animation events.
  void OnKnockedDown();
  void OnGetUp();
  void OnRageEnd();
  void RangedAttack();
  void LungeAttack();
  void AttackEvent();

  bool isActivated() const { return isActive_; }
  bool falling() const { return falling_; }
  bool knockedDown() const { return knockedDown_; }
  bool stunned() const { return stunned_; }
  bool crawling() const { return crawling_; }
  bool endingIdle() const { return endingIdle_; }
  bool attackPlaying() const { return attackPlaying_; }
  const std::string& queuedAttack() const { return queuedAttack_; }
  float getupTimer() const { return getupTimer_; }
  float defaultDrag() const { return defaultDrag_; }
  // The recent speeds the animator's speed is averaged over, oldest first.
  std::vector<float> speedQueue() const;

  int attackLayer = 1;
  int actionsLayer = 2;
  int hitLayer = 4;
  int turningLayer = 5;
  int animationLayers = 5;
  engine::Vec2 minMaxHitLayerWeight{0.55f, 0.85f};
  int rageVariations = 2;
  int hitVariations = 2;
  int deathVariations = 4;
  int movementVariations = 2;
  int lightImpactID = 0;
  int mediumImpactID = 1;
  int heavyImpactID = 2;
  int heavyHookImpactID = 1;
  engine::Ref<engine::Transform> headBone;
  int speedBufferSize = 3;
  static constexpr float ATTACK_START_FIRETIME = 0.1f;

  // Written by the brain.
  int turnDirection = 0;
  bool useSlowCrawl = true;

 private:
  void ResetParameters();
  void SetLayerWeight(int layer, float weight);
  void Pulse(int hash);
  void TakeNextMove();
  void EndAttack();
  void OnAttackHit();
  void Getup();
  void SetIdleEnded();
  engine::Routine PulseRoutine(int hash);
  engine::Routine AttackRoutine(engine::Vec2 window);
  engine::Routine IdleEndRoutine();
  engine::Routine SlowCrawlRoutine();

  engine::Ref<engine::Animator> anim_;
  engine::Ref<ZombieAI> ai_;
  engine::Ref<engine::Rigidbody> rigid_;
  std::vector<engine::Ref<engine::Collider>> colliders_;
  float defaultDrag_ = 0.0f;
  bool crawling_ = false;
  bool stunned_ = false;
  bool knockedDown_ = false;
  bool falling_ = false;
  bool isActive_ = true;
  bool started_ = false;
  bool endingIdle_ = false;
  bool attackPlaying_ = false;
  std::string attackSequence_;
  std::string queuedAttack_;
  std::vector<ImpactEvent> events_;
  float getupTimer_ = 0.0f;
  // A ring of the last speedBufferSize speeds (a fixed list: no allocation per frame).
  std::vector<float> speedRing_;
  size_t speedHead_ = 0;
  void ResetSpeeds();
  void PushSpeed(float s);
  Action knockedDownCallback_, getUpCallback_, rageCallback_, onIdleEnd_;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::ObstacleType, {"PassUnder", 0}, {"PassOver", 1}, {"DropDown", 2})
