#pragma once

#include <string>
#include <vector>

#include "engine/data/EnumNames.h"
#include "engine/ui/TextMarkup.h"
#include "engine/ui/Widget.h"

namespace engine {

enum class LabelEffect { None = 0, Shadow = 1, Outline = 2 };

class TextMetrics;

// One character of a laid-out label: where its pen stands on its baseline (pixels from the
// label's top-left corner, y down, before the object's scale) and the colour it is drawn in.
struct PlacedGlyph {
  char32_t codepoint = 0;
  Vec2 pen{0.0f, 0.0f};
  Color color;
};

// The toolkit's text: "[rrggbb]" colour codes (with "[-]" to go back) shown as colours,
// not as text; a line width in pixels to wrap at (0: no wrapping); an optional upper-case
// display. Measured with the World's font (Fonts).
class Label : public Widget {
  VORLANE_COMPONENT(Label)

 public:
  void Awake() override;
  void Read(Fields& f) override;

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  std::string font;
  int fontSize = 16;
  float lineWidth = 0.0f;
  float spacingY = 0.0f;
  LabelEffect effect = LabelEffect::None;
  Color effectColor = Color::black;
  Vec2 effectDistance{1.0f, 1.0f};
  bool upperCase = false;
  // Off: the codes are shown as text.
  bool supportEncoding = true;

  // What is shown: the runs of text with their colours (the label's colour as the base).
  std::vector<TextRun> runs() const;
  // The shown text without markup.
  std::string processedText() const;
  std::vector<std::string> lines() const;
  // Pixels, before the object's scale.
  Vec2 printedSize() const;
  // Every shown character with its pen position and colour, line after line: what a
  // renderer draws with the glyphs of Fonts::Glyphs.
  std::vector<PlacedGlyph> Layout() const;
  const TextMetrics& metrics() const;

  // The size becomes the printed size.
  void MakePixelPerfect() override;

 protected:
  virtual std::vector<TextRun> Parse() const;

 private:
  std::string text_;
};

}  // namespace engine

VORLANE_ENUM_NAMES(engine::LabelEffect, {"None", 0}, {"Shadow", 1}, {"Outline", 2})
