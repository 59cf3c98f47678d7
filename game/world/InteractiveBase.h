#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace vorlane {

// The root of every usable world object that is saved with its area: its id (the key of its
// state in the area's state file) and its whole persistent state as one string. The kinds of
// object say what their string holds; this one keeps it as it came.
class InteractiveBase : public engine::Component {
  VORLANE_COMPONENT(InteractiveBase)

 public:
  // Restores the object from its saved state string.
  virtual void Init(const std::string& initState) { state_ = initState; }
  // The state string to save.
  virtual std::string state() const { return state_; }
  // Once the area has loaded and every object has its state.
  virtual void OnAreaLoadedComplete() {}

  std::string id;

 protected:
  std::string state_;
};

}  // namespace vorlane
