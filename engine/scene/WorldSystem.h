#pragma once

namespace engine {

class GameObject;
class Component;
class World;

// A World-owned service that takes part in the frame (physics, animation, navigation, ...).
// Hooks run in the order of `order`, lowest first.
class WorldSystem {
 public:
  explicit WorldSystem(World& world) : world_(world) {}
  virtual ~WorldSystem() = default;

  World& world() const { return world_; }
  virtual int order() const { return 0; }

  // Step 2, right after input is sampled.
  virtual void BeginFrame() {}
  // Step 3 of the frame, once per fixed step, after FixedUpdate.
  virtual void PhysicsStep(float /*dt*/) {}
  // Right after the physics step: trigger and collision messages.
  virtual void PhysicsEvents() {}
  // Step 7: the animation pass.
  virtual void AnimationPass(float /*dt*/) {}
  // Step 9, before destroyed objects are removed: path callbacks and the like.
  virtual void EndOfFrame() {}
  // Once per frame after LateUpdate (visibility, tweens on real time, ...).
  virtual void AfterLateUpdate() {}
  // A component is about to be deleted (its OnDestroy has run).
  virtual void OnComponentDestroyed(Component& /*c*/) {}

 private:
  World& world_;
};

// Systems every World creates as it starts (physics must know the layer names before a scene
// names them). Register with VORLANE_STARTUP_SYSTEM(Type) in the system's source file.
using StartupSystemFactory = void (*)(World&);
bool RegisterStartupSystem(StartupSystemFactory factory);

#define VORLANE_STARTUP_SYSTEM(Type)                                                      \
  namespace {                                                                             \
  [[maybe_unused]] const bool kStartupSystem##Type =                                      \
      ::engine::RegisterStartupSystem([](::engine::World& w) { w.System<Type>(); });      \
  }

}  // namespace engine
