#pragma once

#include <cstddef>

namespace engine::detail {

std::size_t NextTypeSlot();

// A small number per type, for tables indexed by type (the World's lists by type, an
// object's remembered component lookups).
template <typename T>
std::size_t TypeSlot() {
  static const std::size_t slot = NextTypeSlot();
  return slot;
}

}  // namespace engine::detail
