/*
 * Turns a label's text into coloured runs, then measures, wraps and places it. runs() is the
 * common source: processedText joins its runs for lines and printedSize, and Layout joins them
 * itself so it can trace each character back to its colour.
 */
#include "engine/ui/Label.h"

#include <cmath>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"
#include "engine/ui/Fonts.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(Label)

void Label::Read(Fields& f) {
  Widget::Read(f);
  f.field("text", text_)
      .field("font", font)
      .field("fontSize", fontSize)
      .field("lineWidth", lineWidth)
      .field("spacingY", spacingY)
      .field("effect", effect)
      .field("effectColor", effectColor)
      .field("effectDistance", effectDistance)
      .field("upperCase", upperCase)
      .field("supportEncoding", supportEncoding);
}

std::vector<TextRun> Label::Parse() const {
  if (!supportEncoding) return {{text_, color}};
  return TextMarkup::ParseColorCodes(text_, color);
}

std::vector<TextRun> Label::runs() const {
  auto out = Parse();
  // Done after parsing, so colour codes are read as written, and before measuring, so widths match
  // the capitals shown.
  if (upperCase) TextMarkup::UpperCase(out);
  return out;
}

std::string Label::processedText() const {
  return TextMarkup::Plain(runs());
}

// The font is read as the interface is built, not in the frame that first measures a text.
void Label::Awake() {
  Widget::Awake();
  world().System<Fonts>();
}

const TextMetrics& Label::metrics() const { return world().System<Fonts>().metrics(); }

std::vector<std::string> Label::lines() const {
  return metrics().Wrap(processedText(), fontSize, lineWidth);
}

Vec2 Label::printedSize() const {
  return metrics().Measure(processedText(), fontSize, lineWidth, spacingY);
}

std::vector<PlacedGlyph> Label::Layout() const {
  std::vector<PlacedGlyph> out;
  const auto shown = runs();
  std::string plain;
  std::vector<size_t> runEnds;  // byte offset into `plain` where each run ends
  for (const auto& r : shown) {
    plain += r.text;
    runEnds.push_back(plain.size());
  }
  const TextMetrics& m = metrics();
  const float step = m.LineHeight(fontSize) + spacingY;
  // The pen starts one ascent down, which puts the top of the first line at y = 0.
  float baseline = m.Ascent(fontSize);
  size_t run = 0;
  for (auto [begin, end] : m.WrapRanges(plain, fontSize, lineWidth)) {
    for (const PenPosition& p : m.Place(std::string_view(plain).substr(begin, end - begin), fontSize)) {
      // Place counts bytes from the start of the line, runEnds from the start of the whole text.
      // The offsets rise, so run only moves forward: with runs "ab" and "cd" ending at 2 and 4,
      // offset 2 belongs to the second.
      const size_t at = begin + p.byteOffset;
      while (run + 1 < runEnds.size() && at >= runEnds[run]) ++run;
      out.push_back({p.codepoint, {p.x, baseline}, shown[run].color});
    }
    baseline += step;
  }
  return out;
}

void Label::MakePixelPerfect() {
  Vec2 p = printedSize();
  // Rounded up so that the text still fits a whole-pixel size.
  size = {std::ceil(p.x), std::ceil(p.y)};
  SnapToPixels();
}

}  // namespace engine
