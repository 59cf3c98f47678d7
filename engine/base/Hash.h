#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// FNV-1a, 32 bits: stable across runs and platforms (animator parameter hashes).
constexpr std::uint32_t StringHash(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (char c : text) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

}  // namespace engine
