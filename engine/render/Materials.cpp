#include "engine/render/Materials.h"

namespace engine {

std::shared_ptr<Material> Materials::Get(std::string_view name) {
  auto it = materials_.find(name);
  if (it != materials_.end()) return it->second;
  auto m = std::make_shared<Material>(std::string(name));
  materials_.emplace(std::string(name), m);
  return m;
}

}  // namespace engine
