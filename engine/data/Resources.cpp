/*
 * Loads scenes, templates, text and plain JSON from the assets folder. The JSON loaders share one
 * path: the relative name is checked, the file is read and parsed, and the errors gathered on the
 * way are then logged through the World. Templates are kept after their first load, while
 * everything else is read from disk again on each call.
 */
#include "engine/data/Resources.h"

#include <fstream>
#include <sstream>

#include "engine/data/FileIO.h"
#include "engine/data/JsonRead.h"
#include "engine/data/Paths.h"
#include "engine/scene/World.h"

namespace engine {

// Logs nothing and uses no member state: problems come back as lines in the result for the caller
// to report.
Resources::ParsedFile Resources::ParseFile(const std::filesystem::path& file) {
  ParsedFile out;
  std::string error;
  auto text = ReadFile(file, MAX_ASSET_FILE_BYTES, error);
  if (!text) {
    // A missing file leaves `error` empty and gives one line; other read failures give the reason
    // first, then the general line.
    if (!error.empty()) out.errors.push_back(std::move(error));
    out.errors.push_back(fmt::format("{}: can't read the file", file.string()));
    return out;
  }
  out.doc = json_read::Parse(*text, error);
  if (!out.doc) out.errors.push_back(fmt::format("{}: not valid JSON ({})", file.string(), error));
  return out;
}

// Gives an empty path for a refused name. The file itself may not exist.
std::filesystem::path Resources::ScenePath(std::string_view name) const {
  const std::string relative = "scenes/" + std::string(name) + ".json";
  if (!Paths::IsSafeRelative(relative)) return {};
  return world_.paths().assetsDir() / relative;
}

std::optional<nlohmann::json> Resources::ReadJsonFile(std::string_view relativePath) {
  if (!Paths::IsSafeRelative(relativePath)) {
    world_.log().Errorf("refused asset path '{}'", relativePath);
    return std::nullopt;
  }
  ParsedFile parsed = ParseFile(world_.paths().assetsDir() / std::string(relativePath));
  for (const std::string& line : parsed.errors) world_.log().Error(line);
  // A member of a local is not moved implicitly on return; without std::move the whole tree would
  // be copied.
  return std::move(parsed.doc);
}

// The cache owns the template and callers get a plain pointer. Failures are not cached, so the
// next call reads the file again and logs again.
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
  // ReadFile logs nothing for a missing file, so this line makes sure that case is reported too.
  if (!text) world_.log().Errorf("{}: can't read the file", file.string());
  return text;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view relativePath) {
  return ReadJsonFile(relativePath);
}

// Looks the name up on each call, and the first one may read the disk. Null means an empty name,
// no current World or a failed load.
const Template* TemplateRef::Get() const {
  if (name_.empty()) return nullptr;
  World* w = World::Current();
  return w ? w->resources().LoadTemplate(name_) : nullptr;
}

}  // namespace engine
