#pragma once

#include <string>
#include <vector>

#include "engine/base/Vec.h"

namespace engine {

// How a path search ended: the end was reached, the path stops at the reachable point
// nearest the end, or there is no path at all.
enum class PathStatus { Found, Partial, None };

// The result of a path request: world waypoints, point 0 on the graph at the start.
class Path {
 public:
  PathStatus status = PathStatus::None;
  bool error = true;
  std::string errorLog;  // why, when error
  std::vector<Vec3> vectorPath;

  // Sum of the segment lengths.
  float GetTotalLength() const;
};

}  // namespace engine
