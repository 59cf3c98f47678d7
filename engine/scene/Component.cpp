/*
 * Switches a component on and off and passes its routine calls to the World, reached through its
 * game object. The flag changes first; OnEnable or OnDisable follows only for an awake component,
 * not marked for destruction, on an active object.
 */
#include "engine/scene/Component.h"

#include "engine/scene/World.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

World& Component::world() const { return gameObject_->world(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // These two calls come before the activity check below, so they also run while the object is
  // inactive or the component has not had its Awake.
  if (on && gameObject_) {
    gameObject_->world().NoteReady();
    gameObject_->world().JoinLive(*this);
  }
  if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_ || destroyed_) return;
  if (on) {
    world().CallOnEnable(*this);
  } else {
    world().CallOnDisable(*this);
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine, std::string_view name) {
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) {
    world().log().Warningf("[Warning] routine '{}' not started: '{}' is inactive", name,
                           gameObject_ ? gameObject_->name() : std::string("?"));
    return {};
  }
  return world().routines().Start(this, std::move(routine), name);
}

void Component::StopRoutine(const RoutineHandle& handle) { world().routines().Stop(handle); }

void Component::StopRoutine(std::string_view name) { world().routines().StopNamed(this, name); }

void Component::StopAllRoutines() { world().routines().StopAll(this); }

}  // namespace engine
