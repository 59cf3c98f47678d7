#include "engine/ui/Label.h"

#include <cmath>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/ui/TextMetrics.h"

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
  if (upperCase) TextMarkup::UpperCase(out);
  return out;
}

std::string Label::processedText() const {
  return TextMarkup::Plain(runs());
}

std::vector<std::string> Label::lines() const {
  return TextMetrics::Wrap(processedText(), fontSize, lineWidth);
}

Vec2 Label::printedSize() const {
  return TextMetrics::Measure(processedText(), fontSize, lineWidth, spacingY);
}

void Label::MakePixelPerfect() {
  Vec2 p = printedSize();
  size = {std::ceil(p.x), std::ceil(p.y)};
  SnapToPixels();
}

}  // namespace engine
