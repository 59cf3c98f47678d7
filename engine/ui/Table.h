#pragma once

#include "engine/base/Vec.h"
#include "engine/scene/Component.h"

namespace engine {

class Fields;

// Lays its children out in rows of `columns` cells (0: one row), each column as wide and
// each row as tall as its largest widget, with padding around every cell. Rows go down.
class Table : public Component {
  VORLANE_COMPONENT(Table)

 public:
  void Read(Fields& f) override;
  void Start() override { Reposition(); }

  int columns = 0;
  Vec2 padding{0.0f, 0.0f};
  bool hideInactive = true;

  void Reposition();
};

}  // namespace engine
