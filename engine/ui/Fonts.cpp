/*
 * Gives a World its one font, the metric that goes with it, and glyph atlases made on demand per
 * pixel size.
 */
#include "engine/ui/Fonts.h"

#include <algorithm>

#include "engine/data/Paths.h"
#include "engine/scene/World.h"

namespace engine {

Fonts::Fonts(World& world) : WorldSystem(world) {
  const auto file = world.paths().assetsDir() / DEFAULT_FONT;
  font_ = Font::Load(file, world.log());
  if (font_) {
    metrics_ = std::make_unique<FontTextMetrics>(*font_);
  } else {
    world.log().Errorf("[Error] no text font: labels are measured with the fixed metric");
    metrics_ = std::make_unique<FixedTextMetrics>();
  }
}

const GlyphAtlas* Fonts::Glyphs(int pixelSize) {
  if (!font_) return nullptr;
  // Clamped before the lookup, so all sizes above the maximum share one atlas.
  pixelSize = std::clamp(pixelSize, 1, GlyphAtlas::MAX_PIXEL_SIZE);
  auto it = atlases_.find(pixelSize);
  if (it == atlases_.end())
    it = atlases_
             .emplace(pixelSize,
                      GlyphAtlas::Build(*font_, pixelSize, GlyphAtlas::DefaultCharacters()))
             .first;
  // Map nodes do not move, so earlier pointers stay valid as sizes are added.
  return &it->second;
}

}  // namespace engine
