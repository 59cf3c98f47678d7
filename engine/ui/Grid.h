#pragma once

#include "engine/data/EnumNames.h"
#include "engine/scene/Component.h"

namespace engine {

class Fields;

enum class GridArrangement { Horizontal = 0, Vertical = 1 };

// Lays its children out in cells: along a row (Horizontal) or a column (Vertical), starting
// a new line after maxPerLine (0: one line). Inactive children are skipped when hideInactive.
// Rows go down (−y) from the grid's origin, columns go right.
class Grid : public Component {
  VORLANE_COMPONENT(Grid)

 public:
  void Read(Fields& f) override;
  void Start() override { Reposition(); }

  GridArrangement arrangement = GridArrangement::Horizontal;
  float cellWidth = 100.0f;
  float cellHeight = 100.0f;
  int maxPerLine = 0;
  bool sorted = false;  // by object name
  bool hideInactive = true;

  void Reposition();
};

}  // namespace engine

VORLANE_ENUM_NAMES(engine::GridArrangement, {"Horizontal", 0}, {"Vertical", 1})
