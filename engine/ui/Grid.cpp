/*
 * Places the children in cells in one pass, after optional filtering and sorting by name.
 */
#include "engine/ui/Grid.h"

#include <algorithm>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(Grid)

void Grid::Read(Fields& f) {
  f.field("arrangement", arrangement)
      .field("cellWidth", cellWidth)
      .field("cellHeight", cellHeight)
      .field("maxPerLine", maxPerLine)
      .field("sorted", sorted)
      .field("hideInactive", hideInactive);
}

void Grid::Reposition() {
  std::vector<Transform*> items;
  for (Transform* c : transform().children())
    if (!hideInactive || c->gameObject().activeSelf()) items.push_back(c);
  if (sorted)
    std::stable_sort(items.begin(), items.end(), [](Transform* a, Transform* b) {
      // Names compare as text, so "item10" comes before "item2"; equal names keep their child
      // order.
      return a->gameObject().name() < b->gameObject().name();
    });
  // x counts along the line and y counts lines, whichever way the line runs. With cells of 100 and
  // maxPerLine 3, the fourth item lands at (0, -100) in Horizontal and (100, 0) in Vertical.
  int x = 0, y = 0;
  for (Transform* t : items) {
    float z = t->localPosition().z;
    Vec3 p = arrangement == GridArrangement::Horizontal
                 ? Vec3(cellWidth * static_cast<float>(x), -cellHeight * static_cast<float>(y), z)
                 : Vec3(cellWidth * static_cast<float>(y), -cellHeight * static_cast<float>(x), z);
    t->SetLocalPosition(p);
    if (++x >= maxPerLine && maxPerLine > 0) {
      x = 0;
      ++y;
    }
  }
}

}  // namespace engine
