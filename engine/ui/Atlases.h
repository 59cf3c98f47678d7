#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/WorldSystem.h"
#include "engine/ui/Atlas.h"

namespace engine {

// The atlases by name, loaded from assets/atlases/<name>.json on first use. A missing or
// broken file is a log line and a null result (and is not retried).
class Atlases final : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;

  Atlas* Get(std::string_view name);
  // Adds or replaces one made in code.
  Atlas& Add(std::string name);

 private:
  std::map<std::string, std::unique_ptr<Atlas>, std::less<>> atlases_;
};

}  // namespace engine
