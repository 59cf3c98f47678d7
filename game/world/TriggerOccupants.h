#pragma once

#include <algorithm>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/scene/Ref.h"

namespace vorlane {

// Who is inside a trigger volume, so that a volume switches off only when the last body
// leaves, not when any one of them does. Bodies that were destroyed or switched off inside
// no longer count.
class TriggerOccupants {
 public:
  // True when the volume was empty before.
  bool Enter(engine::Collider& c) {
    Prune();
    const bool wasEmpty = inside_.empty();
    if (!Holds(c)) inside_.emplace_back(&c);
    return wasEmpty;
  }
  // True when the volume is empty now and was not before.
  bool Exit(engine::Collider& c) {
    Prune();
    const bool wasEmpty = inside_.empty();
    std::erase_if(inside_, [&](const engine::Ref<engine::Collider>& r) { return r.Get() == &c; });
    return !wasEmpty && inside_.empty();
  }
  bool Holds(const engine::Collider& c) const {
    return std::any_of(inside_.begin(), inside_.end(),
                       [&](const engine::Ref<engine::Collider>& r) { return r.Get() == &c; });
  }
  int count() {
    Prune();
    return static_cast<int>(inside_.size());
  }
  bool empty() { return count() == 0; }
  void Clear() { inside_.clear(); }

 private:
  void Prune() {
    std::erase_if(inside_, [](const engine::Ref<engine::Collider>& r) {
      return !r || !r->isActiveAndEnabled();
    });
  }
  std::vector<engine::Ref<engine::Collider>> inside_;
};

}  // namespace vorlane
