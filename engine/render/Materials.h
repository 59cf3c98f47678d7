#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Material.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

// The shared materials by name; scene files name a renderer's material and get the one
// instance every renderer of that name shares.
class Materials final : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;

  // Made on first use.
  std::shared_ptr<Material> Get(std::string_view name);
  bool Has(std::string_view name) const { return materials_.contains(name); }

 private:
  std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
};

}  // namespace engine
