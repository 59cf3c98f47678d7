#pragma once

#include <functional>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace vorlane {

// One queued call of the game clock: what to run and when (on the clock's frame readings).
// A call queued for an owner is dropped when the owner is gone by the time it falls due, so a
// call made by an area's object never reaches into an unloaded area.
struct DeferredMethod {
  std::function<void()> action;
  double callTime = 0.0;
  engine::Ref<engine::Object> owner;
  bool owned = false;

  // Runs the action unless it is empty or its owner has been destroyed.
  void Fire() const {
    if (!action) return;
    if (owned && !owner) return;
    action();
  }
};

}  // namespace vorlane
