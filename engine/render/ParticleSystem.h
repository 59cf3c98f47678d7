#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Random.h"
#include "engine/base/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Fields;
class GameObject;

// A component beside a colliding ParticleSystem that wants to know where its particles land.
class ParticleCollisionListener {
 public:
  virtual ~ParticleCollisionListener() = default;
  virtual void OnParticleCollision(GameObject& other) = 0;
};

// One live particle, in world space.
struct Particle {
  float age = 0.0f;
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  float size = 1.0f;
  // Came down on a collider (colliding systems only): it lies still from then on.
  bool landed = false;
};

// A CPU model of an emitter: particles with ages, positions, velocities and sizes; their
// colour runs from startColor to endColor over their life. Each starts at the object
// (within shapeRadius) moving at startSpeed inside a cone of shapeAngle degrees around the
// object's up, and falls by gravityModifier × 9.81 m/s². It advances
// by scaled time while playing (unscaled with useUnscaledTime); after a manual Simulate it
// stays where Simulate put it until the next Play. With playOnAwake it plays from the start
// each time its object becomes active (pooled effects), from its first frame; deactivating
// the object stops it and clears its particles. With `collision` each falling particle casts
// one ray straight down over its fall of the step against `collisionMask` (triggers aside):
// on a hit it lands there, lies still, and the object's components that are
// ParticleCollisionListeners hear of it with the struck collider's object, once per particle.
class ParticleSystem : public Component {
  VORLANE_COMPONENT(ParticleSystem)

 public:
  void Read(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  float duration = 5.0f;
  bool loop = true;
  float startLifetime = 5.0f;
  // Particles per second, drawn each step between the two constants, times the multiplier.
  float rateMin = 10.0f;
  float rateMax = 10.0f;
  float rateMultiplier = 1.0f;
  int maxParticles = 1000;
  bool playOnAwake = true;
  bool useUnscaledTime = false;
  float startSpeed = 1.0f;
  float startSize = 0.2f;
  Color startColor = Color::white;
  Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
  float gravityModifier = 0.0f;
  float shapeAngle = 25.0f;
  float shapeRadius = 0.0f;
  bool collision = false;
  std::uint32_t collisionMask = 0xffffffffu;

  void Play(bool withChildren = true);
  // Stops emitting; live particles run out their lives unless clear is set.
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  void Pause(bool withChildren = true);
  // Adds n particles now, playing or not (up to maxParticles).
  void Emit(int n);
  // Advances by t seconds at once; restart starts over from time 0 first.
  void Simulate(float t, bool withChildren = true, bool restart = true);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
  // Playing and still inside its duration (or looping).
  bool isEmitting() const;
  // Playing or with live particles, here or (withChildren) below.
  bool IsAlive(bool withChildren = true) const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }
  Color ColorAt(const Particle& p) const;

 private:
  // This system, or it and those under it, added to a lent list.
  void Family(bool withChildren, std::vector<ParticleSystem*>& out) const;
  void Advance(float dt);
  void AddParticles(int n);

  void Land(float dt);

  std::vector<Particle> particles_;
  // The objects struck in this step, told once the particles are moved.
  std::vector<Ref<GameObject>> struck_;
  // Its own generator: where particles fly must not change the game's random numbers.
  Random spread_{0x5eed};
  float time_ = 0.0f;
  float emitCarry_ = 0.0f;
  bool playing_ = false;
  bool paused_ = false;
  bool manual_ = false;
  bool autoPlayPending_ = false;
};

}  // namespace engine
