/*
 * Turns relative names into files under the data folder or the resources folder, and picks the
 * default data folder from the environment. Both resolvers go through one helper, which joins a
 * name to its root only after the text check passes. That check looks at the characters alone and
 * never at the disk, so a name may pass though no such file exists.
 */
#include "engine/data/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {

// A variable set to nothing counts as unset, so an empty HOME falls through to the account's own
// entry.
std::optional<std::filesystem::path> NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

std::filesystem::path HomeDir() {
  if (auto home = NonEmptyEnv("HOME")) return *home;
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
    return pw->pw_dir;
  return std::filesystem::temp_directory_path();
}

std::optional<std::filesystem::path> Resolve(const std::filesystem::path& root,
                                             std::string_view rel, std::string_view what) {
  if (!Paths::IsSafeRelative(rel)) {
    // c_str() ends the logged name at its first NUL byte.
    Log::Current().Error(
        fmt::format("refusing unsafe path \"{}\" under the {}", std::string(rel).c_str(), what));
    return std::nullopt;
  }
  return root / std::filesystem::path(std::string(rel));
}

}  // namespace

Paths::Paths(std::filesystem::path dataDir, std::filesystem::path assetsDir)
    : dataDir_(std::move(dataDir)), assetsDir_(std::move(assetsDir)) {}

std::filesystem::path Paths::DefaultDataDir() {
  if (auto dir = NonEmptyEnv("VORLANE_DATA_DIR")) return *dir;
  // XDG says relative values are invalid and must be ignored.
  if (auto xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return *xdg / "vorlane";
  return HomeDir() / ".local" / "share" / "vorlane";
}

bool Paths::IsSafeRelative(std::string_view rel) {
  if (rel.empty()) return false;
  if (rel.find('\0') != std::string_view::npos) return false;
  if (rel.front() == '/' || rel.front() == '\\') return false;
  if (std::filesystem::path(std::string(rel)).has_root_path()) return false;
  size_t start = 0;
  // "<=" lets a trailing separator yield one last empty component, which passes. Only a whole
  // component is compared: "a/../b" is refused at its second one, while "a..b" passes.
  while (start <= rel.size()) {
    size_t end = rel.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = rel.size();
    if (rel.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::filesystem::path> Paths::Data(std::string_view rel) const {
  return Resolve(dataDir_, rel, "data folder");
}

std::optional<std::filesystem::path> Paths::Resource(std::string_view rel) const {
  return Resolve(assetsDir_ / "resources", rel, "resources folder");
}

}  // namespace engine
