/*
 * Translates between layer names, indices and bit masks over a fixed table, where a layer without
 * a name holds an empty string.
 */
#include "engine/scene/Layers.h"

namespace engine {

Layers::Layers() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

int Layers::NameToLayer(std::string_view name) const {
  // An empty name would otherwise match the first unnamed layer, which is 3 after construction.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (names_[static_cast<size_t>(i)] == name) return i;
  return -1;
}

const std::string& Layers::LayerToName(int layer) const {
  static const std::string empty;
  if (layer < 0 || layer >= kCount) return empty;
  return names_[static_cast<size_t>(layer)];
}

void Layers::SetName(int layer, std::string name) {
  if (layer >= 0 && layer < kCount) names_[static_cast<size_t>(layer)] = std::move(name);
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) const {
  std::uint32_t mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    // With the names set above, "Water" and "UI" give 16 | 32 = 48.
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

}  // namespace engine
