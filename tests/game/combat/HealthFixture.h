/*
 * Gives the health, status effect and injury tests bodies whose reactions can be read back. Enemy
 * wires a Health to a ProbeMotion that records what the Health tells it, and Shot builds the hit
 * record a test passes to OnHit. A SignalCounter stands at the receiving end of a death signal.
 */
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "game/combat/Health.h"
#include "game/combat/IMotion.h"
#include "tests/game/core/ManagerFixture.h"

namespace vorlane::testing {

// A motion controller that keeps what the damage model tells it.
class ProbeMotion : public engine::Component, public IMotion {
  VORLANE_COMPONENT(ProbeMotion)

 public:
  struct Impact {
    engine::Vec3 force;
    bool crit;
  };
  void OnImpact(engine::Vec3 force, bool /*interrupt*/, bool crit) override {
    impacts.push_back({force, crit});
  }
  void PlayImpactAnimation(int id, float /*weight*/) override { impactAnimations.push_back(id); }
  void OnDeath(FallType type) override { deaths.push_back(type); }
  void Move(engine::Vec3 /*direction*/) override {}
  void Fall(FallType type) override { falls.push_back(type); }
  void SetMovementPenalty(float value) override { movementPenalty = value; }
  void SetStunned(bool value) override { stunned = value; }
  bool crawling() const override { return isCrawling; }
  bool inCombat() const override { return false; }
  engine::Transform* Xform() override { return &transform(); }

  std::vector<Impact> impacts;
  std::vector<int> impactAnimations;
  // Each call adds an entry, so a body that died twice would show two here.
  std::vector<FallType> deaths;
  std::vector<FallType> falls;
  // Holds just the last value told, so a penalty that was lifted reads 0.
  float movementPenalty = 0.0f;
  bool stunned = false;
  bool isCrawling = false;
};

// Counts the signals it is sent.
class SignalCounter : public engine::Component {
  VORLANE_COMPONENT(SignalCounter)

 public:
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& /*arg*/) override {
    // Other messages are reported as not handled and leave the count alone.
    if (name != "OnSignal") return false;
    ++count;
    return true;
  }
  int count = 0;
};

// The sample game's root scene with bodies made to order.
class HealthFixture : public ManagerFixture {
 protected:
  void SetUp() override {
    LoadMain();
    Manager::LoadSharedAssets();
  }

  struct Body {
    Health* health;
    // Null when Enemy is called without motion.
    ProbeMotion* motion;
  };

  // An enemy body: 100 hit points, a stun threshold of 30, no regeneration.
  Body Enemy(const std::string& name = "Walker", bool withMotion = true) {
    engine::GameObject* go = Make(name, engine::Vec3(0, 0, 3));
    ProbeMotion* motion = withMotion ? go->AddComponent<ProbeMotion>() : nullptr;
    Health* h = go->AddComponent<Health>();
    h->allowInjury = true;
    // The controller is attached before OnEnemyStart, which also resets the controller's penalty
    // and stun.
    if (motion) h->motionController = motion;
    h->InitValues(100, 0.0f, 30.0f, 0.1f, 0.0f);
    h->OnEnemyStart();
    return {h, motion};
  }

  // A shot's record: its damage and stun entries, then any others.
  static HitEffectInfoPtr Shot(float damage, float stun, bool headShot = false,
                               std::vector<StatusEffect> more = {}) {
    HitEffectInfoPtr hit = Health::CreateHitEffectInfo();
    hit->headShot = headShot;
    hit->criticalHit = headShot;
    hit->force = engine::Vec3(0, 0, 2);
    // Order matters: entries are worked through from the front, and a stun entry on a body already
    // stunned or knocked down ends the list. The damage therefore still lands, while the extras
    // added last are skipped.
    hit->statusEffects.push_back(StatusEffect::Make(StatusEffectType::Damage, 0, 0, damage));
    hit->statusEffects.push_back(
        StatusEffect::Make(StatusEffectType::Stunned, 0, Settings::DEFAULT_STUN_DURATION, stun));
    for (const StatusEffect& e : more) hit->statusEffects.push_back(e);
    return hit;
  }
};

}  // namespace vorlane::testing
