#pragma once

#include <cstdint>

#include "engine/scene/Component.h"

namespace vorlane {

// The laser sight on a gun model's weapon nodes. So far what the gun manager sets on it:
// the layers its beam stops at, whether it shows, and the locked look.
class LaserScope : public engine::Component {
  VORLANE_COMPONENT(LaserScope)

 public:
  void Read(engine::Fields& f) override;
  void SetShow(bool doShow) { show_ = doShow; }
  bool show() const { return show_; }
  void SetTargeted(bool value) { targeted_ = value; }
  bool targeted() const { return targeted_; }

  std::uint32_t layerMask = 0;

 private:
  bool show_ = false;
  bool targeted_ = false;
};

}  // namespace vorlane
