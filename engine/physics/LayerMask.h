#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// Layer masks by name, read from the running World's layers (physics.json names them).
class LayerMask {
 public:
  // The layers named; unknown names add nothing.
  template <typename... Names>
  static std::uint32_t GetMask(Names&&... names) {
    return MaskOf({std::string_view(names)...});
  }
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  static bool Contains(std::uint32_t mask, int layer) {
    return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
  }

 private:
  static std::uint32_t MaskOf(std::initializer_list<std::string_view> names);
};

}  // namespace engine
