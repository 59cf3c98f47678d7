/*
 * Looks up global shader values by name, giving zero or Color::clear for names never set, and
 * records shader support as a set of exceptions.
 */
#include "engine/render/ShaderGlobals.h"

namespace engine {

float ShaderGlobals::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

Color ShaderGlobals::GetColor(std::string_view name) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? Color::clear : it->second;
}

Vec4 ShaderGlobals::GetVector(std::string_view name) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? Vec4(0.0f) : it->second;
}

// Only unsupported names are stored, so marking an unknown shader as supported changes nothing.
void ShaderGlobals::SetSupported(std::string_view shader, bool supported) {
  if (supported) {
    auto it = unsupported_.find(shader);
    if (it != unsupported_.end()) unsupported_.erase(it);
  } else {
    unsupported_.insert(std::string(shader));
  }
}

}  // namespace engine
