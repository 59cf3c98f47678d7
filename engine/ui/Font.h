#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Log;

// One TrueType face read with stb_truetype. Sizes are pixel heights: at size s the face's
// ascent minus its descent is s pixels, so a font size means the same as in the fixed metric.
class Font {
 public:
  // Null and a log line when the file is missing, unreadable or not a TrueType font.
  static std::unique_ptr<Font> Load(const std::filesystem::path& file, Log& log);
  static std::unique_ptr<Font> FromBytes(std::vector<unsigned char> bytes, std::string name,
                                         Log& log);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }

  // Pixels at size `size`.
  float Scale(float size) const;
  float Ascent(float size) const { return static_cast<float>(ascent_) * Scale(size); }
  float Descent(float size) const { return static_cast<float>(descent_) * Scale(size); }
  // Baseline to baseline.
  float LineHeight(float size) const;
  // How far the pen moves after `cp`, and the kerning between two characters.
  float Advance(char32_t cp, float size) const;
  float Kerning(char32_t left, char32_t right, float size) const;
  bool HasGlyph(char32_t cp) const;

  // Font units, for the atlas builder.
  int GlyphIndex(char32_t cp) const;
  const void* info() const { return info_.get(); }

 private:
  Font() = default;

  struct GlyphMetrics {
    int index = 0;
    int advance = 0;  // font units
  };
  const GlyphMetrics& Metrics(char32_t cp) const;

  std::string name_;
  std::vector<unsigned char> bytes_;
  std::unique_ptr<unsigned char[]> info_;  // stbtt_fontinfo, kept opaque here
  int ascent_ = 0;
  int descent_ = 0;
  int lineGap_ = 0;
  mutable std::unordered_map<char32_t, GlyphMetrics> metrics_;
  mutable std::unordered_map<unsigned long long, int> kerning_;
};

}  // namespace engine
