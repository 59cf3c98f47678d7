#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/render/Material.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

// The shared materials by name; scene files name a renderer's material and get the one
// instance every renderer of that name shares. A material described in assets/materials.json
// starts with the shader and parameters given there; any other name starts blank.
class Materials final : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;

  // Made on first use.
  std::shared_ptr<Material> Get(std::string_view name);
  bool Has(std::string_view name) const { return materials_.contains(name); }

  // Reads one description {"shader", "color", "emission", "mainTexture", "floats": {...},
  // "colors": {...}} into m; false with a reason when a value has the wrong shape.
  static bool Describe(const nlohmann::json& description, Material& m, std::string& error);

 private:
  void LoadDescriptions();

  std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
  nlohmann::json descriptions_;
  bool loaded_ = false;
};

}  // namespace engine
