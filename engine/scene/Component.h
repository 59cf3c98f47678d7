#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/Arena.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Message.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace engine {

class Collider;
class Collision;
class Fields;
class GameObject;
class Transform;
class World;

// Declares a component's type name (used by scene files, logs and finding by name).
#define VORLANE_COMPONENT(Type)                                 \
 public:                                                        \
  static constexpr std::string_view kTypeName = #Type;          \
  std::string_view TypeName() const override { return kTypeName; } \
                                                                \
 private:

// A behaviour attached to a GameObject. The World calls the lifecycle methods:
// Awake once when the object first becomes active, OnEnable/OnDisable as it is switched,
// Start before the first Update, OnDestroy when it goes.
class Component : public Object {
 public:
  Component();
  ~Component() override;

  // Components lie together in the arena's chunks, not among everything else on the heap:
  // the frame's passes walk thousands of them.
  static void* operator new(std::size_t size) { return arena::Allocate(size); }
  static void* operator new(std::size_t size, std::align_val_t align) {
    return arena::Allocate(size, align);
  }
  static void operator delete(void* p, std::size_t size) noexcept { arena::Free(p, size); }
  static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
    arena::Free(p, size, align);
  }

  virtual std::string_view TypeName() const = 0;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }
  bool awake() const { return awoken_; }
  // Marked for destruction: still alive until the frame's sweep.
  bool destroying() const { return destroyed_; }

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;

  // Lifecycle; a phase a class does not override costs nothing after its first call.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void Update() { unusedPhases_ |= kUpdate; }
  virtual void FixedUpdate() { unusedPhases_ |= kFixedUpdate; }
  virtual void LateUpdate() { unusedPhases_ |= kLateUpdate; }

  // Pools.
  virtual void OnSpawned() {}
  virtual void OnDespawned() {}

  // Animation pass.
  // A class that overrides OnAnimatorMove moves the object itself (root motion is not applied).
  virtual void OnAnimatorMove() { unusedPhases_ |= kAnimatorMove; }
  virtual void OnAnimatorIK(int /*layer*/) {}

  // Physics: sent to the components of the object that owns the body.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) { unusedPhases_ |= kTriggerStay; }
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*c*/) {}
  virtual void OnCollisionStay(const Collision& /*c*/) { unusedPhases_ |= kCollisionStay; }
  virtual void OnCollisionExit(const Collision& /*c*/) {}

  // Visibility reaches a component even while it is disabled.
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}

  virtual void OnApplicationPause(bool /*paused*/) {}

  // Editor-set values from a scene or template file.
  virtual void Read(Fields& /*f*/) {}

  // Messages by name; return true when handled (see MessageTable).
  virtual bool ReceiveMessage(std::string_view /*name*/, const MessageArg& /*arg*/) {
    return false;
  }

  // Routines: the first step runs now, up to the first wait.
  RoutineHandle StartRoutine(Routine routine, std::string_view name = {});
  void StopRoutine(const RoutineHandle& handle);
  void StopRoutine(std::string_view name);
  void StopAllRoutines();

  enum Phase : std::uint8_t {
    kUpdate = 1,
    kFixedUpdate = 2,
    kLateUpdate = 4,
    kAnimatorMove = 8,
    kTriggerStay = 16,  // sent every step while touching: skipped where nobody listens
    kCollisionStay = 32,
  };
  bool UsesPhase(Phase p) const { return (unusedPhases_ & p) == 0; }

 private:
  friend class GameObject;
  friend class World;

  GameObject* gameObject_ = nullptr;
  Transform* transform_ = nullptr;  // its object's, kept at hand: systems read it per step
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool onEnableCalled_ = false;  // OnEnable ran without a matching OnDisable yet
  bool destroyed_ = false;       // marked for destruction
  std::uint8_t unusedPhases_ = 0;
  std::uint8_t liveIn_ = 0;  // the World's phase walks whose live list holds it, one bit each
  std::size_t slot_ = SIZE_MAX;  // place in the World's component list (none for transforms)
  std::uint64_t serial_ = 0;     // creation order in the World (slots are renumbered)
};

}  // namespace engine

#include "engine/scene/GameObject.h"

namespace engine {

// Inline: systems call it per object every step.
inline Transform& Component::transform() const { return *transform_; }

template <typename T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine
