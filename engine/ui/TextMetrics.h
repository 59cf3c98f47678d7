#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Vec.h"

namespace engine {

// The interface's fixed text metric: every character is ADVANCE × font size wide (a tab
// is TAB_WIDTH of them) and a line is LINE_HEIGHT × font size tall. Fixed so that tests
// can measure exactly; a viewer with real fonts replaces it.
class TextMetrics {
 public:
  static constexpr float ADVANCE = 0.5f;
  static constexpr float LINE_HEIGHT = 1.0f;
  static constexpr int TAB_WIDTH = 4;

  // Width of one line of plain text (UTF-8; each code point is one character).
  static float LineWidth(std::string_view line, int fontSize);
  // Breaks at line breaks, and with a line width above 0 also between words (a word longer
  // than the width is broken inside).
  static std::vector<std::string> Wrap(std::string_view plain, int fontSize, float lineWidth);
  // Widest line and total height of the wrapped text.
  static Vec2 Measure(std::string_view plain, int fontSize, float lineWidth, float spacingY = 0);
};

}  // namespace engine
