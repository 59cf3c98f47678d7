#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"

namespace engine {

// A stretch of text drawn in one colour.
struct TextRun {
  std::string text;
  Color color;
  bool operator==(const TextRun&) const = default;
};

// The two colour markups of the interface's texts.
//  - Toolkit labels: "[rrggbb]" starts a colour, "[-]" goes back to the one before it.
//    Anything else in brackets is plain text.
//  - Rich-text labels: "<#rrggbb>" or "<color=name>" / "<color=#rrggbb>" start a colour,
//    "</color>" ends it; <b>, <i>, <u>, <s>, <size=n> and their ends are dropped.
// The colour codes replace the colour's r, g and b and keep the base alpha.
class TextMarkup {
 public:
  static std::vector<TextRun> ParseColorCodes(std::string_view text, Color base);
  static std::vector<TextRun> ParseRichText(std::string_view text, Color base);
  static std::string StripColorCodes(std::string_view text);
  static std::string StripRichText(std::string_view text);
  // The run texts joined.
  static std::string Plain(const std::vector<TextRun>& runs);
  // Upper-cases ASCII letters of every run.
  static void UpperCase(std::vector<TextRun>& runs);
  // "red", "green", "blue", "white", "black", "yellow", "cyan", "magenta", "grey"/"gray",
  // "orange", "purple".
  static bool NamedColor(std::string_view name, Color& out);
};

}  // namespace engine
