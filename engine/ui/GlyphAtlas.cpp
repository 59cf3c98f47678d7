/*
 * Rasterises a font's characters into one bitmap of fixed width. Build first collects the glyphs
 * to include, then assigns each a rectangle, and only then allocates the pixels and draws, because
 * the height is not known until everything is placed. Find and Get look characters up through
 * index_, which holds positions in glyphs_.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <array>

#include <stb_truetype.h>

#include "engine/ui/Font.h"

namespace engine {

namespace {

constexpr auto MakeDefaultCharacters() {
  constexpr char32_t extra[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D,
                                0x2022, 0x2026, 0x20AC, 0x2190, 0x2192, 0xFFFD};
  // 95 ASCII, 96 Latin-1 and 12 extra characters make 203; the control ranges are left out.
  std::array<char32_t, (127 - 32) + (256 - 160) + std::size(extra)> out{};
  size_t n = 0;
  for (char32_t c = 32; c < 127; ++c) out[n++] = c;
  for (char32_t c = 160; c < 256; ++c) out[n++] = c;
  for (char32_t c : extra) out[n++] = c;
  return out;
}

constexpr auto DEFAULT_CHARACTERS = MakeDefaultCharacters();

int NextPowerOfTwo(int v) {
  int p = 1;
  while (p < v) p *= 2;
  return p;
}

}  // namespace

std::span<const char32_t> GlyphAtlas::DefaultCharacters() {
  return DEFAULT_CHARACTERS;
}

GlyphAtlas GlyphAtlas::Build(const Font& font, int pixelSize,
                             std::span<const char32_t> characters) {
  GlyphAtlas atlas;
  pixelSize = std::clamp(pixelSize, 1, MAX_PIXEL_SIZE);
  atlas.pixelSize_ = pixelSize;
  const auto size = static_cast<float>(pixelSize);
  atlas.ascent_ = font.Ascent(size);
  atlas.lineHeight_ = font.LineHeight(size);
  const auto* info = static_cast<const stbtt_fontinfo*>(font.info());
  const float scale = font.Scale(size);

  struct Pending {
    Glyph glyph;
    int index;
  };
  std::vector<Pending> pending;
  // Goes in first because Get falls back to the front entry. It is not put in index_, so Find does
  // not return it.
  pending.push_back({Glyph{0, 0, 0, 0, 0, 0, 0, font.Advance(0xFFFF, size)}, 0});
  for (char32_t cp : characters) {
    if (!font.HasGlyph(cp) || atlas.index_.contains(cp)) continue;
    // The size before the push is the position the glyph is about to take. The drawing loop keeps
    // this order, so the index also holds for glyphs_.
    atlas.index_.emplace(cp, pending.size());
    pending.push_back({Glyph{cp, 0, 0, 0, 0, 0, 0, font.Advance(cp, size)}, font.GlyphIndex(cp)});
  }

  // Shelf packing in the order given: deterministic, and fine for a few hundred glyphs.
  int penX = PADDING;
  int shelfY = PADDING;
  int shelfHeight = 0;
  for (Pending& p : pending) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info, p.index, scale, scale, &x0, &y0, &x1, &y1);
    Glyph& g = p.glyph;
    g.width = std::min(x1 - x0, WIDTH - 2 * PADDING);
    g.height = y1 - y0;
    g.left = static_cast<float>(x0);
    g.top = static_cast<float>(y0);
    // With the pen at 480, a glyph 40 wide needs 480 + 40 + 1 = 521 of 512 pixels and opens a new
    // shelf below the tallest glyph of the current one.
    if (penX + g.width + PADDING > WIDTH) {
      penX = PADDING;
      shelfY += shelfHeight + PADDING;
      shelfHeight = 0;
    }
    g.x = penX;
    g.y = shelfY;
    penX += g.width + PADDING;
    shelfHeight = std::max(shelfHeight, g.height);
  }
  atlas.height_ = NextPowerOfTwo(shelfY + shelfHeight + PADDING);
  atlas.pixels_.assign(static_cast<size_t>(WIDTH) * static_cast<size_t>(atlas.height_), 0);
  for (const Pending& p : pending) {
    const Glyph& g = p.glyph;
    // A space has an empty box: nothing is drawn, but its entry is kept for the advance.
    if (g.width > 0 && g.height > 0)
      stbtt_MakeGlyphBitmap(info, atlas.pixels_.data() + g.y * WIDTH + g.x, g.width, g.height,
                            WIDTH, scale, scale, p.index);
    atlas.glyphs_.push_back(g);
  }
  return atlas;
}

const Glyph* GlyphAtlas::Find(char32_t cp) const {
  auto it = index_.find(cp);
  return it == index_.end() ? nullptr : &glyphs_[it->second];
}

const Glyph& GlyphAtlas::Get(char32_t cp) const {
  const Glyph* g = Find(cp);
  return g ? *g : glyphs_.front();
}

}  // namespace engine
