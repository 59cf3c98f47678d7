#pragma once

#include <string>

#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavDetour.h"
#include "engine/nav/NavGeometry.h"

namespace engine {

// Builds a single-tile Detour navigation mesh from a triangle soup with Recast.
// Polygons get the triangle's tag as their area; flags are left to the caller.
class NavMeshBuilder {
 public:
  struct Result {
    DetourMeshPtr mesh;  // null on failure
    std::string error;   // why, when mesh is null
    int polygonCount = 0;
  };
  static Result Build(const NavGeometry& geometry, const NavBuildSettings& settings);
};

}  // namespace engine
