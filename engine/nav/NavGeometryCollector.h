#pragma once

#include <cstdint>

#include "engine/nav/NavGeometry.h"

namespace engine {

class World;

// Turns a World's static level geometry into navigation triangles: the enabled, solid
// colliders without a rigid body whose object is active and on one of the layers.
class NavGeometryCollector {
 public:
  // Adds to out; returns how many colliders were used.
  static int Collect(const World& world, std::uint32_t layerMask, NavGeometry& out);
};

}  // namespace engine
