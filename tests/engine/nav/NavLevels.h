#pragma once

#include "engine/base/Bounds.h"
#include "engine/nav/NavGeometry.h"

// Small levels built from boxes, shared by the navigation tests and benchmarks.
namespace navtest {

inline engine::Bounds Box(engine::Vec3 min, engine::Vec3 max) {
  return engine::Bounds::FromMinMax(min, max);
}

// Two 10 x 10 rooms side by side (x < 0 and x > 0) split by a wall at x = 0 with a 1.5 m
// doorway at z = 0; with a second doorway, another one near the far side at z = 4.
inline engine::NavGeometry TwoRooms(bool secondDoorway = false) {
  engine::NavGeometry g;
  g.AddBox(Box({-10, -0.2f, -5}, {10, 0, 5}));
  if (secondDoorway) {
    g.AddBox(Box({-0.2f, 0, -5}, {0.2f, 3, -0.75f}));
    g.AddBox(Box({-0.2f, 0, 0.75f}, {0.2f, 3, 3.25f}));
    g.AddBox(Box({-0.2f, 0, 4.75f}, {0.2f, 3, 5}));
  } else {
    g.AddBox(Box({-0.2f, 0, -5}, {0.2f, 3, -0.75f}));
    g.AddBox(Box({-0.2f, 0, 0.75f}, {0.2f, 3, 5}));
  }
  return g;
}

// The doorway at z = 0, as a door's collider bounds would give it.
inline engine::Bounds Doorway() {
  return Box({-0.2f, 0, -0.75f}, {0.2f, 2.2f, 0.75f});
}

}  // namespace navtest
