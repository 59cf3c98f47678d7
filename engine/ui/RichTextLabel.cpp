/*
 * Replaces the label's parsing with the rich-text markup.
 */
#include "engine/ui/RichTextLabel.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(RichTextLabel)

void RichTextLabel::Read(Fields& f) {
  Label::Read(f);
  f.field("richText", richText);
}

std::vector<TextRun> RichTextLabel::Parse() const {
  // Tags stay visible as plain text, in one run of the label's colour.
  if (!richText) return {{text(), color}};
  return TextMarkup::ParseRichText(text(), color);
}

}  // namespace engine
