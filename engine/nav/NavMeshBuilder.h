#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavDetour.h"
#include "engine/nav/NavGeometry.h"

namespace engine {

// Builds a single-tile Detour navigation mesh from a triangle soup with Recast.
// Polygons get the triangle's tag as their area; flags are left to the caller.
class NavMeshBuilder {
 public:
  // Changes whenever the same input would build another mesh (kept meshes are keyed on it).
  static constexpr std::uint32_t VERSION = 1;

  struct Result {
    DetourMeshPtr mesh;  // null on failure
    std::string error;   // why, when mesh is null
    int polygonCount = 0;
    // The tile as Detour serialised it, before the mesh took it in (which changes it).
    std::vector<unsigned char> tile;
  };
  static Result Build(const NavGeometry& geometry, const NavBuildSettings& settings);
  // A mesh from a serialised tile; null, with the reason in error, when Detour refuses it.
  static DetourMeshPtr FromTile(const unsigned char* tile, std::size_t size, std::string& error);
};

}  // namespace engine
