#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vec.h"
#include "engine/data/EnumNames.h"
#include "engine/data/Template.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/combat/MeleeImpactType.h"
#include "game/combat/StatusEffect.h"
#include "game/core/AmmoType.h"
#include "game/fx/CollisionTester.h"
#include "game/fx/HitType.h"

namespace engine {
class ColorGrading;
struct DecalProjector;
class GameObject;
}  // namespace engine

namespace vorlane {

class GameDecal;
class StunEvent;
class ZombieAI;

// The effects service, on the game manager's object. Gameplay asks it for effects by name;
// it takes them from the shared pool, and they return themselves when done (status marks go
// back through DeSpawnEffect, stun markers through CancelStunEvent or their enemy's despawn).
// It also keeps the bullet holes of the world under a cap and blends the screen's colour
// grading between the colour modes.
class FXManager : public engine::Component {
  VORLANE_COMPONENT(FXManager)

 public:
  enum class ColorMode { Normal = 0, BlackAndWhite = 1, RedHue = 2, GreenHue = 3 };
  using OnTransitionEnd = std::function<void()>;

  // One row of a decal table: the atlas cells of a surface, taken in turn, and the size.
  struct BulletDecal {
    HitType type = HitType::None;
    std::vector<int> atlasIndices{0};
    engine::Vec2 scale{0.5f, 0.5f};
    int index = 0;
    int numDecals = -1;
    void Read(engine::Fields& f);
    // The next cell; cell 0 with a warning when the row has none.
    int decalIndex();
  };

  void Read(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // --- Single-use spawns ---
  void CheckPointEffect(engine::Transform& t);
  void BreakGround(engine::Transform& t);
  void MeleeImpact(MeleeImpactType type, engine::Vec3 pos, engine::Quat rot);
  engine::Transform* HeadExplode(engine::Vec3 pos, engine::Vec3 eulerAngles);
  engine::Transform* BigGore(engine::Vec3 pos, engine::Vec3 eulerAngles);
  engine::Transform* ImpactLarge(engine::Vec3 pos, engine::Vec3 eulerAngles);
  void BloodSpray(engine::Vec3 pos, engine::Quat rot);
  void BigBloodSpray(engine::Vec3 pos, engine::Quat rot);
  void SmallBloodSpray(engine::Vec3 pos, engine::Quat rot);
  engine::Transform* BloodFountain(engine::Transform& parentTrans);
  engine::Transform* BloodFountain(engine::Transform& parentTrans, engine::Quat rot);
  engine::Transform* BloodFountain(engine::Transform& parentTrans, engine::Vec3 direction);
  engine::Transform* BloodFountainWide(engine::Transform& parentTrans);
  // The vector is read as Euler angles, not as a direction.
  engine::Transform* BloodFountainWide(engine::Transform& parentTrans, engine::Vec3 eulerAngles);
  engine::Transform* BloodFountainWide(engine::Transform& parentTrans, engine::Quat rot);
  engine::Transform* PoisonStream(engine::Vec3 pos, engine::Quat rot);
  engine::Transform* Sparkle(engine::Vec3 pos);
  engine::Transform* Explode(engine::Vec3 pos);
  void ShotgunBlast(engine::Vec3 pos, engine::Quat rot);
  engine::Transform* Slash(engine::Vec3 pos);
  engine::Transform* Splatter(engine::Vec3 pos, engine::Quat rot);
  engine::Transform* SplatterLarge(engine::Vec3 pos, engine::Quat rot);
  engine::Transform* SpawnDeathMark(engine::Vec3 pos);
  const std::vector<engine::Ref<engine::Transform>>& deathMarks() const { return deathMarks_; }

  // --- Status-effect marks ---
  engine::Transform* SpawnEffect(StatusEffectType type, engine::Transform& t);
  void DeSpawnEffect(engine::Transform* effect);

  // --- Shots and blows ---
  // The surface struck, from t's tag; its effect (and decal) follows after a delay that grows
  // with the distance. None, with no effect, for an unknown tag.
  HitType HitEffect(engine::Transform& t, engine::Vec3 collisionPoint, engine::Vec3 normal, bool crit,
                    AmmoType ammoType, float shotDistance, bool spawnDecal);
  void BulletMark(HitType hitType, engine::Transform& t, engine::Vec3 pos, engine::Quat rot,
                  bool shotgun, float distance);
  // The shotgun decal's size factor at a distance.
  float ShotgunDecalScale(float distance) const;
  void TestCollision(engine::Vec3 pos, engine::Quat rot, engine::Vec3 size, engine::GameObject* target,
                     float lifeSpan, CollisionTester::OnCollisionDelegate del);

  // --- Stun markers ---
  void StunEvent(ZombieAI& ai);
  void CancelStunEvent(ZombieAI& ai);
  // A marker that went back to the pool leaves the list.
  void ForgetStunEvent(vorlane::StunEvent& marker);
  std::vector<vorlane::StunEvent*> stunEvents() const;

  // --- Colour modes ---
  ColorMode mode() const { return mode_; }
  void SetMode(ColorMode m);
  void EnableColorEffect();
  void DisableColorEffect();
  void ResetColor();
  // Blends the grading amount to 1 - str over colorTransition; the callback runs at its end.
  void BlendToStrength(float str, OnTransitionEnd callback = {});
  void SetColorStrength(float s);
  void ColorBlend(const std::string& lookupTexture, float duration);
  engine::Routine BlendTo(float target, float dur);
  void BlendCallback();
  bool transitionPending() const { return static_cast<bool>(onTransitionEnd); }
  float blendAmount() const;

  // --- Bullet holes ---
  void CheckAndRemoveDecals();
  void RemoveDecals(const std::vector<std::shared_ptr<engine::DecalProjector>>& projectors);
  void RemoveDecal(const std::shared_ptr<GameDecal>& decal);
  void ClearBulletMarks();
  // Every decal target forgets its decal system (the death reload empties the pool next).
  void Reset();
  // An area's scene went: its bullet-hole systems and death marks go back to the pool.
  void ClearAreaMarks();
  const std::vector<std::shared_ptr<GameDecal>>& decalList() const { return decalList_; }

  static void SetColor(engine::GameObject* target, engine::Color c, float duration);

  // --- Editor data, in order ---
  std::string blackAndWhiteGrade;
  std::string redGrade;
  std::string greenGrade;
  engine::Ref<engine::ColorGrading> colorGrading;
  float colorTransition = 1.0f;
  float normalTransition = 0.5f;
  engine::TemplateRef checkPointEffect;
  engine::TemplateRef collisionTester;
  engine::TemplateRef stunEvent;
  engine::TemplateRef lightMeleeImpact, mediumMeleeImpact, heavyMeleeImpact;
  engine::TemplateRef impactLargeEffect;
  engine::TemplateRef decapEffect;
  engine::TemplateRef breakGroundEffect;
  engine::TemplateRef bloodFountainEffect, bloodFountainWideEffect;
  engine::TemplateRef slashEffect;
  engine::TemplateRef shotBloodSpraySmall, shotBloodSpray, shotBloodSprayLarge;
  engine::TemplateRef splatterEffectSmall, splatterEffectLarge;
  engine::TemplateRef rangedPoisonEffect;
  engine::TemplateRef stunEffect, poisonEffect;
  engine::TemplateRef sparkleEffect, explosionEffect, shotgunBlastEffect;
  engine::TemplateRef metalHitEffect, concreteHitEffect, woodHitEffect, glassHitEffect;
  engine::TemplateRef metalLargeHitEffect, concreteLargeHitEffect, woodLargeHitEffect,
      glassLargeHitEffect;
  engine::TemplateRef deathMark;
  engine::TemplateRef bulletMark;
  std::vector<BulletDecal> bulletDecals;
  std::vector<BulletDecal> shotgunDecals;
  float shotgunDecalMaxScale = 1.1f;
  float shotgunDecalMinScale = 0.5f;
  float shotgunDecalDistanceScaler = 3.75f;
  int maxDecals = 10;
  float cullingAngle = 80.0f;
  float meshOffset = 0.001f;
  // How far off the surface, along its normal, a projector sits; never more than a quarter
  // of its depth, so the hit point always lies inside it.
  float decalProjectorOffset = 1.0f;

 private:
  engine::Transform* SpawnFx(const engine::TemplateRef& t, std::string_view field, engine::Vec3 pos,
                             engine::Quat rot);
  engine::Transform* SpawnParented(const engine::TemplateRef& t, std::string_view field,
                                   engine::Transform& parent, engine::Vec3 pos, engine::Quat rot);
  engine::Routine DelayedHitEffect(HitType type, engine::Ref<engine::Transform> t,
                                   engine::Vec3 collisionPoint, engine::Vec3 normal, bool crit,
                                   AmmoType ammoType, float shotDistance, bool spawnDecal,
                                   bool shotgun);
  void StopBlends();
  bool TraceOn() const;

  ColorMode mode_ = ColorMode::Normal;
  std::vector<std::shared_ptr<GameDecal>> decalList_;
  std::vector<engine::Ref<vorlane::StunEvent>> stunEvents_;
  bool stunEventsMade_ = false;
  std::vector<engine::Ref<engine::Transform>> deathMarks_;
  OnTransitionEnd onTransitionEnd;
  // The death blend's callback is kept apart, so a colour mode set meanwhile can't drop it.
  OnTransitionEnd strengthCallback_;
  bool strengthBlend_ = false;
  int sceneListener_ = -1;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::FXManager::ColorMode, {"Normal", 0}, {"BlackAndWhite", 1},
                   {"RedHue", 2}, {"GreenHue", 3})
