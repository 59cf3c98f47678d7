#pragma once

#include <vector>

#include "engine/base/Bounds.h"

namespace engine {

class Fields;

// A box whose walkable surface is built with a tag of its own. The build keeps polygons from
// crossing its sides, so a later retag over the same box changes exactly these polygons.
struct NavTagVolume {
  Vec3 center{0.0f};
  Vec3 size{1.0f};
  int tag = 0;

  Bounds bounds() const { return Bounds{center, size * 0.5f}; }
  void Read(Fields& f);
};

// What a navigation mesh is built for: the agent and the voxel grid.
struct NavBuildSettings {
  float agentRadius = 0.3f;
  float agentHeight = 1.8f;
  float stepHeight = 0.4f;
  float maxSlope = 45.0f;  // degrees
  float cellSize = 0.15f;
  float cellHeight = 0.1f;
  std::vector<NavTagVolume> tagVolumes;
};

}  // namespace engine
