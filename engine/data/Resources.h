#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/Template.h"

namespace engine {

class World;

// Named assets of the game's assets folder: templates (templates/<name>.json), scenes
// (scenes/<name>.json), and text and bytes files (resources/<name>). Every failure is a
// log line naming the file, and an empty result.
class Resources {
 public:
  // An asset file larger than this is refused: the shipped ones are a few hundred kilobytes.
  static constexpr std::size_t MAX_ASSET_FILE_BYTES = 64u << 20;

  explicit Resources(World& world) : world_(world) {}

  // A JSON file read and parsed without touching any World or log, so a worker thread may
  // do it: `errors` holds the lines a failure logs, for the caller to log in its own order.
  struct ParsedFile {
    std::optional<nlohmann::json> doc;
    std::vector<std::string> errors;
  };
  static ParsedFile ParseFile(const std::filesystem::path& file);
  // The file of scenes/<name>.json; empty for a name that leaves the assets folder.
  std::filesystem::path ScenePath(std::string_view name) const;

  const Template* LoadTemplate(std::string_view name);
  std::optional<nlohmann::json> LoadScene(std::string_view name);
  bool HasScene(std::string_view name) const;
  // The text of resources/<name> (the name carries its extension).
  std::optional<std::string> LoadText(std::string_view name);
  // Any JSON file below the assets folder.
  std::optional<nlohmann::json> LoadJson(std::string_view relativePath);
  // Drops cached templates (a test rewrote a file).
  void Clear() { templates_.clear(); }

 private:
  std::optional<nlohmann::json> ReadJsonFile(std::string_view relativePath);

  World& world_;
  std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;
};

}  // namespace engine
