#include "engine/data/Resources.h"

#include <fstream>
#include <sstream>

#include "engine/data/FileIO.h"
#include "engine/data/JsonRead.h"
#include "engine/data/Paths.h"
#include "engine/scene/World.h"

namespace engine {

std::optional<nlohmann::json> Resources::ReadJsonFile(std::string_view relativePath) {
  if (!Paths::IsSafeRelative(relativePath)) {
    world_.log().Errorf("refused asset path '{}'", relativePath);
    return std::nullopt;
  }
  std::filesystem::path file = world_.paths().assetsDir() / std::string(relativePath);
  auto text = ReadFile(file, MAX_ASSET_FILE_BYTES);
  if (!text) {
    world_.log().Errorf("{}: can't read the file", file.string());
    return std::nullopt;
  }
  std::string error;
  std::optional<nlohmann::json> doc = json_read::Parse(*text, error);
  if (!doc) world_.log().Errorf("{}: not valid JSON ({})", file.string(), error);
  return doc;
}

const Template* Resources::LoadTemplate(std::string_view name) {
  auto it = templates_.find(name);
  if (it != templates_.end()) return it->second.get();
  auto doc = ReadJsonFile("templates/" + std::string(name) + ".json");
  if (!doc) return nullptr;
  if (!doc->is_object()) {
    world_.log().Errorf("templates/{}.json: a template is one object", name);
    return nullptr;
  }
  auto t = std::make_unique<Template>(std::string(name), std::move(*doc));
  const Template* raw = t.get();
  templates_.emplace(std::string(name), std::move(t));
  return raw;
}

std::optional<nlohmann::json> Resources::LoadScene(std::string_view name) {
  return ReadJsonFile("scenes/" + std::string(name) + ".json");
}

bool Resources::HasScene(std::string_view name) const {
  if (!Paths::IsSafeRelative(name)) return false;
  return std::filesystem::exists(world_.paths().assetsDir() / "scenes" / (std::string(name) + ".json"));
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
  if (!Paths::IsSafeRelative(name)) {
    world_.log().Errorf("refused resource name '{}'", name);
    return std::nullopt;
  }
  std::filesystem::path file = world_.paths().resourcesDir() / std::string(name);
  auto text = ReadFile(file, MAX_ASSET_FILE_BYTES);
  if (!text) world_.log().Errorf("{}: can't read the file", file.string());
  return text;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view relativePath) {
  return ReadJsonFile(relativePath);
}

const Template* TemplateRef::Get() const {
  if (name_.empty()) return nullptr;
  World* w = World::Current();
  return w ? w->resources().LoadTemplate(name_) : nullptr;
}

}  // namespace engine
