#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavGeometry.h"

namespace engine {

class Log;

// Navigation meshes already built, kept on disk so that a level's mesh is built once per
// geometry and build settings. Each file is one Detour tile, as dtCreateNavMeshData made it,
// behind a header of our own: magic, format, Detour's version, the input hash, the tile's
// size and a checksum. A file that does not match in every point is rebuilt, never used.
class NavMeshCache {
 public:
  static constexpr std::uint32_t FORMAT = 1;
  static constexpr std::size_t HEADER_SIZE = 40;

  // $VORLANE_CACHE_DIR, else $XDG_CACHE_HOME/vorlane, else ~/.cache/vorlane. Outside the
  // data folder: a fresh data folder still finds its meshes.
  static std::filesystem::path DefaultDir();

  // An empty folder keeps nothing.
  explicit NavMeshCache(std::filesystem::path dir = {}) : dir_(std::move(dir)) {}
  const std::filesystem::path& dir() const { return dir_; }
  bool enabled() const { return !dir_.empty(); }

  // What a build depends on: every triangle, every setting, the builder's own version.
  static std::uint64_t Hash(const NavGeometry& geometry, const NavBuildSettings& settings);
  std::filesystem::path FileFor(std::uint64_t hash) const;

  // A kept file, checked: the tile is its bytes after the header.
  struct Tile {
    std::string file;
    const unsigned char* data() const {
      return reinterpret_cast<const unsigned char*>(file.data()) + HEADER_SIZE;
    }
    std::size_t size() const { return file.size() - HEADER_SIZE; }
  };
  // The tile kept for this input, or nothing: missing quietly, stale or damaged with a line.
  std::optional<Tile> Load(std::uint64_t hash, Log& log) const;
  // Written atomically; false (and a line) when it could not be.
  bool Store(std::uint64_t hash, const unsigned char* tile, std::size_t size, Log& log) const;

  // The file's bytes for a tile (exposed for tests of damaged files).
  static std::vector<unsigned char> Encode(std::uint64_t hash, const unsigned char* tile,
                                           std::size_t size);

 private:
  std::filesystem::path dir_;
};

}  // namespace engine
