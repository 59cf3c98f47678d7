#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// The two folders one World reads and writes: the persistent data folder (saves,
// preferences) and the shipped assets (read-only). Relative paths handed to the
// resolvers come from game code or from outside input, so they must stay inside
// their root.
class Paths {
 public:
  Paths(std::filesystem::path dataDir, std::filesystem::path assetsDir);

  const std::filesystem::path& dataDir() const { return dataDir_; }
  const std::filesystem::path& assetsDir() const { return assetsDir_; }
  std::filesystem::path resourcesDir() const { return assetsDir_ / "resources"; }

  // $VORLANE_DATA_DIR, else $XDG_DATA_HOME/vorlane, else ~/.local/share/vorlane.
  static std::filesystem::path DefaultDataDir();

  // False for empty paths, NUL bytes, absolute paths and any ".." component
  // ('/' and '\\' both count as separators). Does not log.
  static bool IsSafeRelative(std::string_view rel);

  // The file under the data folder or under assets/resources; std::nullopt (and a
  // log line) when the relative path is unsafe.
  std::optional<std::filesystem::path> Data(std::string_view rel) const;
  std::optional<std::filesystem::path> Resource(std::string_view rel) const;

 private:
  std::filesystem::path dataDir_;
  std::filesystem::path assetsDir_;
};

}  // namespace engine
