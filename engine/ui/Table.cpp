/*
 * Arranges child transforms in a grid in two passes: the first finds the widest item of each
 * column and the tallest of each row, the second walks the cells and places the items. Item i
 * belongs to column i % cols and row i / cols in both.
 */
#include "engine/ui/Table.h"

#include <algorithm>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"
#include "engine/ui/Widget.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(Table)

void Table::Read(Fields& f) {
  f.field("columns", columns).field("padding", padding).field("hideInactive", hideInactive);
}

void Table::Reposition() {
  std::vector<Transform*> items;
  for (Transform* c : transform().children())
    if (!hideInactive || c->gameObject().activeSelf()) items.push_back(c);
  // At least one column, so the divisions below hold for an empty table.
  const size_t cols =
      columns > 0 ? static_cast<size_t>(columns) : std::max<size_t>(items.size(), 1);
  // Rounds up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows.
  const size_t rows = (items.size() + cols - 1) / cols;
  std::vector<float> widths(cols, 0.0f), heights(rows, 0.0f);
  auto sizeOf = [](Transform* t) {
    auto* w = t->gameObject().GetComponent<Widget>();
    // A child without a widget still takes a cell, with no size of its own.
    return w ? w->size : Vec2(0.0f);
  };
  for (size_t i = 0; i < items.size(); ++i) {
    Vec2 s = sizeOf(items[i]);
    widths[i % cols] = std::max(widths[i % cols], s.x);
    heights[i / cols] = std::max(heights[i / cols], s.y);
  }
  // Each item's pivot goes to its cell's top-left corner plus padding, offset by its pivot.
  float y = 0.0f;
  for (size_t r = 0; r < rows; ++r) {
    float x = 0.0f;
    for (size_t c = 0; c < cols && r * cols + c < items.size(); ++c) {
      Transform* t = items[r * cols + c];
      auto* w = t->gameObject().GetComponent<Widget>();
      Vec2 s = sizeOf(t);
      Vec2 pivot = w ? w->pivot : Vec2(0.5f);
      float px = x + padding.x + pivot.x * s.x;
      // Y points up, hence the minus signs. A 40 by 20 item with a centred pivot and padding of 5
      // lands at (25, -15) in the first cell.
      float py = y - padding.y - (1.0f - pivot.y) * s.y;
      t->SetLocalPosition({px, py, t->localPosition().z});
      x += widths[c] + padding.x * 2.0f;
    }
    y -= heights[r] + padding.y * 2.0f;
  }
}

}  // namespace engine
