#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/data/EnumNames.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ParticleSystem;
class Random;
}

namespace vorlane {

// The life of a pooled effect: on each spawn it may turn to a random rotation, plays its sound
// and emitters, and goes back to the shared pool after `lifeTime`, or (lifeTime 0) once its
// emitters have died out. Nothing stays spawned for good: an effect whose emitters never die
// goes back after MAX_LIFETIME seconds. With timeScaleIndependent its emitters and its clock
// run on real time.
class ParticlePoolObject : public engine::Component {
  VORLANE_COMPONENT(ParticlePoolObject)

 public:
  enum class Rotation {
    NONE = 0,
    Random_X = 1,
    Random_Y = 2,
    Random_Z = 3,
    Random_XY = 4,
    Random_XZ = 5,
    Random_YZ = 6,
    Random_XYZ = 7
  };

  static constexpr float MAX_LIFETIME = 30.0f;
  static constexpr float DESPAWN_CHECK_INTERVAL = 0.5f;

  void Read(engine::Fields& f) override;
  void Awake() override;
  void Update() override;
  void OnSpawned() override;
  void OnDespawned() override;

  engine::Transform* xform() const { return xform_.Get(); }
  // The shader colour "Color" of each emitter's renderer.
  void SetColor(engine::Color c);
  void Emit();

  // Euler angles for a setting: each named axis a random angle in [0, 361] degrees.
  static engine::Vec3 RandomAngles(Rotation r, engine::Random& random);

  Rotation randomRotation = Rotation::NONE;
  float lifeTime = 0.0f;
  bool timeScaleIndependent = false;

 private:
  engine::Routine TimedDespawn();
  engine::Routine CheckIfAlive();
  void ReturnToPool();

  std::vector<engine::Ref<engine::ParticleSystem>> emitters_;
  engine::Ref<engine::Transform> xform_;
  bool stepping_ = false;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::ParticlePoolObject::Rotation, {"NONE", 0}, {"Random_X", 1},
                   {"Random_Y", 2}, {"Random_Z", 3}, {"Random_XY", 4}, {"Random_XZ", 5},
                   {"Random_YZ", 6}, {"Random_XYZ", 7})
