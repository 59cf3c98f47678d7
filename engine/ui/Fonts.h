#pragma once

#include <map>
#include <memory>
#include <string_view>

#include "engine/scene/WorldSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/TextMetrics.h"

namespace engine {

// The text face of a World: assets/fonts/DejaVuSans.ttf, read the same way in window and
// headless runs so that layout does not depend on the display. Every label uses it (a
// label's `font` name is kept as data only). When the file is missing or broken there is
// one error line and text falls back to FixedTextMetrics, so a run still lays out.
class Fonts final : public WorldSystem {
 public:
  static constexpr std::string_view DEFAULT_FONT = "fonts/DejaVuSans.ttf";  // under assets

  explicit Fonts(World& world);

  const TextMetrics& metrics() const { return *metrics_; }
  // Null when the fallback metric is in use.
  const Font* font() const { return font_.get(); }
  // The face rasterised at `pixelSize`, built on first use; null without a font.
  const GlyphAtlas* Glyphs(int pixelSize);

 private:
  std::unique_ptr<Font> font_;
  std::unique_ptr<TextMetrics> metrics_;
  std::map<int, GlyphAtlas> atlases_;
};

}  // namespace engine
