#pragma once

#include <string_view>

#include "engine/scene/Component.h"

namespace vorlane {

// The vendor animator's parameter names, hashed when the component is made.
class VendorHashIDs : public engine::Component {
  VORLANE_COMPONENT(VendorHashIDs)

 public:
  VendorHashIDs();
  static int GetHash(std::string_view name);

  int AimingId = 0;
  int IdleBreakId = 0;
};

}  // namespace vorlane
