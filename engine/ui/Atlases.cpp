/*
 * Keeps one atlas per name, read from its JSON file when first asked for or made empty in code for
 * the caller to fill.
 */
#include "engine/ui/Atlases.h"

#include "engine/data/Resources.h"
#include "engine/scene/World.h"

namespace engine {

Atlas* Atlases::Get(std::string_view name) {
  auto it = atlases_.find(name);
  if (it != atlases_.end()) return it->second.get();
  std::unique_ptr<Atlas> atlas;
  std::string path = "atlases/" + std::string(name) + ".json";
  if (auto json = world().resources().LoadJson(path)) {
    auto a = std::make_unique<Atlas>(std::string(name));
    std::string error;
    if (a->Load(*json, error)) {
      atlas = std::move(a);
    } else {
      world().log().Errorf("{}: {}", path, error);
    }
  }
  Atlas* raw = atlas.get();
  // Failures are stored as null too, which is what stops a second read; Add can still replace that
  // entry.
  atlases_.emplace(std::string(name), std::move(atlas));
  return raw;
}

Atlas& Atlases::Add(std::string name) {
  auto a = std::make_unique<Atlas>(name);
  Atlas& ref = *a;
  atlases_[std::move(name)] = std::move(a);
  return ref;
}

}  // namespace engine
