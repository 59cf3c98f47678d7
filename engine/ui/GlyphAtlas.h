#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace engine {

class Font;

// One rasterised character. The bitmap's top-left corner is at (pen.x + left, baseline + top),
// y pointing down, so `top` is negative for ink above the baseline.
struct Glyph {
  char32_t codepoint = 0;
  int x = 0;  // rectangle in the atlas, pixels, from its top-left corner
  int y = 0;
  int width = 0;
  int height = 0;
  float left = 0.0f;
  float top = 0.0f;
  float advance = 0.0f;
};

// A font's characters rasterised at one pixel size into one 8-bit coverage bitmap (row 0 at
// the top), for a renderer to upload as a single-channel texture. At another font size s
// scale every rectangle and offset by s / pixelSize(); pen positions come from the
// TextMetrics, so drawn text matches the measured layout.
class GlyphAtlas {
 public:
  static constexpr int WIDTH = 512;
  static constexpr int PADDING = 1;  // empty pixels around each glyph, so sampling does not bleed
  static constexpr int MAX_PIXEL_SIZE = 128;  // larger sizes are clamped to it

  // The characters a label can show: printable ASCII, Latin-1 and common punctuation.
  static std::span<const char32_t> DefaultCharacters();

  // `characters` the font lacks are left out; the font's missing-glyph box is always in.
  static GlyphAtlas Build(const Font& font, int pixelSize, std::span<const char32_t> characters);

  int pixelSize() const { return pixelSize_; }
  int width() const { return WIDTH; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  float ascent() const { return ascent_; }
  float lineHeight() const { return lineHeight_; }

  // Null for a character not in the atlas.
  const Glyph* Find(char32_t cp) const;
  // The character, or the missing-glyph box.
  const Glyph& Get(char32_t cp) const;
  const std::vector<Glyph>& glyphs() const { return glyphs_; }

 private:
  int pixelSize_ = 0;
  int height_ = 0;
  float ascent_ = 0.0f;
  float lineHeight_ = 0.0f;
  std::vector<std::uint8_t> pixels_;
  std::vector<Glyph> glyphs_;  // [0] is the missing-glyph box
  std::unordered_map<char32_t, size_t> index_;
};

}  // namespace engine
