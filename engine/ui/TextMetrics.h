#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Vec.h"

namespace engine {

class Font;

// Where one character of a line goes: the pen's x from the line's left edge, in pixels.
struct PenPosition {
  char32_t codepoint = 0;
  float x = 0.0f;
  size_t byteOffset = 0;  // into the line
};

// How wide text is and where it breaks. Wrapping and measuring are the same for every
// metric; a metric only says how far each character moves the pen and how tall a line is.
// The same metric drives layout and drawing, so what is measured is what is drawn.
class TextMetrics {
 public:
  static constexpr int TAB_WIDTH = 4;  // spaces

  virtual ~TextMetrics() = default;

  // Pen movement for `cp` followed by `next` (0 at the line's end): advance plus kerning.
  virtual float Advance(char32_t cp, char32_t next, int fontSize) const = 0;
  // Baseline to baseline, and top of the line to the baseline.
  virtual float LineHeight(int fontSize) const = 0;
  virtual float Ascent(int fontSize) const = 0;

  // Width of one line of plain text (UTF-8).
  float LineWidth(std::string_view line, int fontSize) const;
  // The pen position of every character of one line.
  std::vector<PenPosition> Place(std::string_view line, int fontSize) const;
  // Breaks at line breaks, and with a line width above 0 also between words (a word longer
  // than the width is broken inside).
  std::vector<std::string> Wrap(std::string_view plain, int fontSize, float lineWidth) const;
  // The same lines as byte ranges [first, second) into `plain`.
  std::vector<std::pair<size_t, size_t>> WrapRanges(std::string_view plain, int fontSize,
                                                    float lineWidth) const;
  // Widest line and total height of the wrapped text.
  Vec2 Measure(std::string_view plain, int fontSize, float lineWidth, float spacingY = 0) const;

  // The next code point of UTF-8 text at byte `i` (moved past it); a broken sequence
  // reads as U+FFFD and one byte.
  static char32_t NextCodepoint(std::string_view s, size_t& i);
};

// Every character is ADVANCE × font size wide (a tab is TAB_WIDTH of them) and a line is
// LINE_HEIGHT × font size tall. Used when no font can be read, and where a test wants
// round numbers.
class FixedTextMetrics final : public TextMetrics {
 public:
  static constexpr float ADVANCE = 0.5f;
  static constexpr float LINE_HEIGHT = 1.0f;
  static constexpr float ASCENT = 0.8f;

  float Advance(char32_t cp, char32_t next, int fontSize) const override;
  float LineHeight(int fontSize) const override;
  float Ascent(int fontSize) const override;
};

// The advances and kerning of a TrueType font; a tab is TAB_WIDTH spaces, and a character
// the font lacks moves the pen as far as the font's missing-glyph box.
class FontTextMetrics final : public TextMetrics {
 public:
  explicit FontTextMetrics(const Font& font) : font_(font) {}

  const Font& font() const { return font_; }

  float Advance(char32_t cp, char32_t next, int fontSize) const override;
  float LineHeight(int fontSize) const override;
  float Ascent(int fontSize) const override;

 private:
  const Font& font_;
};

}  // namespace engine
