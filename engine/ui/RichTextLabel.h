#pragma once

#include "engine/ui/Label.h"

namespace engine {

// The second widget set's text: rich-text markup ("<#rrggbb>", "<color=red>", "</color>")
// instead of the toolkit's bracket codes.
class RichTextLabel : public Label {
  VORLANE_COMPONENT(RichTextLabel)

 public:
  bool richText = true;
  void Read(Fields& f) override;

 protected:
  std::vector<TextRun> Parse() const override;
};

}  // namespace engine
