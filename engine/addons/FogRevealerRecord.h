#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/data/EnumNames.h"

namespace engine {

enum class LineOfSight { None = 0, Once = 1, EveryUpdate = 2 };

// One thing that reveals the fog: a position with an inner radius (always revealed) and an
// outer one (revealed where the line of sight is clear, or everywhere with None). The fog
// sets visibleToPlayer at each update: whether a line-of-sight record sees its spot.
struct FogRevealerRecord {
  std::string name;
  Vec3 position{0.0f};
  float inner = 1.0f;
  float outer = 5.0f;
  LineOfSight lineOfSight = LineOfSight::None;
  bool isActive = true;
  bool visibleToPlayer = false;
  // Line-of-sight records mark what the player can see, and reveal nothing themselves.
  bool playerSight = false;

  // Forgets the cells worked out for it, so the next update works them out again.
  void DropBuffer() { cached = false; }
  bool cached = false;
  std::vector<int> cells;  // the cells it revealed when last worked out

  // The fog's bookkeeping: what `cells` was worked out from (an update with the same inputs
  // keeps them), and the lines of sight from the centre cell, kept while the record stays in
  // that cell and the walls stand still (0 not traced yet, 1 clear, 2 blocked).
  struct Worked {
    bool valid = false;
    Vec3 position{0.0f};
    float inner = 0.0f, outer = 0.0f;
    LineOfSight lineOfSight = LineOfSight::None;
    std::uint64_t grid = 0;
  } worked;
  struct Lines {
    int centre = -1, reach = -1;
    std::uint64_t grid = 0;
    std::vector<unsigned char> state;
  } lines;
  // The cells it lights in the grid now (as a line-of-sight record or not), while `on`.
  struct Applied {
    bool on = false;
    bool sight = false;
    std::vector<int> cells;
  } applied;
};

}  // namespace engine

VORLANE_ENUM_NAMES(engine::LineOfSight, {"None", 0}, {"Once", 1}, {"EveryUpdate", 2})
