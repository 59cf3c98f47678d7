#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/base/Color.h"
#include "engine/base/Vec.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

// Shader parameters set for every material at once ("_TIME", "_Unexplored", ...), and which
// shaders the device supports (all of them unless a test says otherwise).
class ShaderGlobals final : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;

  void SetFloat(std::string_view name, float v) { floats_[std::string(name)] = v; }
  void SetColor(std::string_view name, Color c) { colors_[std::string(name)] = c; }
  void SetVector(std::string_view name, Vec4 v) { vectors_[std::string(name)] = v; }
  float GetFloat(std::string_view name) const;
  Color GetColor(std::string_view name) const;
  Vec4 GetVector(std::string_view name) const;
  bool HasFloat(std::string_view name) const { return floats_.contains(name); }
  bool HasColor(std::string_view name) const { return colors_.contains(name); }

  bool IsSupported(std::string_view shader) const { return !unsupported_.contains(shader); }
  void SetSupported(std::string_view shader, bool supported);

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, Vec4, std::less<>> vectors_;
  std::set<std::string, std::less<>> unsupported_;
};

}  // namespace engine
