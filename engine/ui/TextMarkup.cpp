/*
 * Splits marked-up text into coloured runs in one scan. `start` marks the first character not yet
 * in a run, and a stack holds the open colours with the base at the bottom. A recognised code
 * flushes the text before it in the top colour, changes the stack if needed and moves `start` past
 * itself; anything else stays in the text because `start` doesn't move. The Strip functions use
 * the same parsers, so they remove exactly what the parsers recognise.
 */
#include "engine/ui/TextMarkup.h"

#include <cctype>

namespace engine {

namespace {

// Joins neighbours of equal colour, so a dropped tag such as <b> doesn't split a run.
void Append(std::vector<TextRun>& runs, std::string_view text, Color c) {
  if (text.empty()) return;
  if (!runs.empty() && runs.back().color == c) {
    runs.back().text += text;
  } else {
    runs.push_back({std::string(text), c});
  }
}

Color WithAlpha(Color c, float a) {
  c.a = a;
  return c;
}

bool IsHex6(std::string_view s) {
  if (s.size() != 6) return false;
  // The cast matters: isxdigit is undefined for negative char values.
  for (char ch : s)
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
  return true;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

}  // namespace

// For example, "a[ff0000]b[-]c" gives "a" in the base colour, "b" in red and "c" in the base
// colour again.
std::vector<TextRun> TextMarkup::ParseColorCodes(std::string_view text, Color base) {
  std::vector<TextRun> runs;
  std::vector<Color> stack{base};
  size_t start = 0, i = 0;
  while (i < text.size()) {
    if (text[i] == '[') {
      if (text.substr(i, 3) == "[-]") {
        Append(runs, text.substr(start, i - start), stack.back());
        // The base is never popped, so a surplus "[-]" just disappears.
        if (stack.size() > 1) stack.pop_back();
        i += 3;
        start = i;
        continue;
      }
      // The bracket closes 7 characters on, after six digits; the length test comes first to keep
      // that index inside the text.
      if (i + 7 < text.size() && text[i + 7] == ']' && IsHex6(text.substr(i + 1, 6))) {
        Append(runs, text.substr(start, i - start), stack.back());
        Color c;
        Color::FromHex(text.substr(i + 1, 6), c);
        stack.push_back(WithAlpha(c, base.a));
        i += 8;
        start = i;
        continue;
      }
    }
    ++i;
  }
  Append(runs, text.substr(start), stack.back());
  return runs;
}

std::vector<TextRun> TextMarkup::ParseRichText(std::string_view text, Color base) {
  std::vector<TextRun> runs;
  std::vector<Color> stack{base};
  size_t start = 0, i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    size_t close = text.find('>', i);
    // Without a '>' ahead no tag can follow, so the rest is plain text.
    if (close == std::string_view::npos) break;
    std::string_view tag = text.substr(i + 1, close - i - 1);
    std::string lower = Lower(tag);
    bool known = true;
    Color c;
    if (!tag.empty() && tag[0] == '#' && (tag.size() == 7 || tag.size() == 9) &&
        Color::FromHex(tag.substr(1), c)) {
      // The length includes the '#': six digits take the base alpha, eight keep the one from
      // FromHex.
      if (tag.size() == 7) c.a = base.a;
      Append(runs, text.substr(start, i - start), stack.back());
      stack.push_back(c);
    } else if (lower.rfind("color=", 0) == 0) {
      std::string_view value = tag.substr(6);
      // Drops one matching pair of quotes; the size test keeps a lone quote from pairing with
      // itself.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
          value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      bool ok = false;
      if (!value.empty() && value[0] == '#') {
        ok = Color::FromHex(value.substr(1), c);
        if (ok && value.size() == 7) c.a = base.a;
      } else {
        ok = NamedColor(Lower(value), c);
        if (ok) c.a = base.a;
      }
      if (!ok) {
        // An unknown colour leaves its tag in the text and the stack untouched.
        known = false;
      } else {
        Append(runs, text.substr(start, i - start), stack.back());
        stack.push_back(c);
      }
    } else if (lower == "/color") {
      Append(runs, text.substr(start, i - start), stack.back());
      if (stack.size() > 1) stack.pop_back();
    } else if (lower == "b" || lower == "/b" || lower == "i" || lower == "/i" || lower == "u" ||
               lower == "/u" || lower == "s" || lower == "/s" || lower == "/size" ||
               lower.rfind("size=", 0) == 0) {
      // The tag has no effect, but the text before it must be flushed before `start` jumps past
      // it.
      Append(runs, text.substr(start, i - start), stack.back());
    } else {
      known = false;
    }
    if (known) {
      i = close + 1;
      start = i;
    } else {
      // Steps one character, not past the '>', so in "a < b <b>" the real tag is still found.
      ++i;
    }
  }
  Append(runs, text.substr(start), stack.back());
  return runs;
}

std::string TextMarkup::Plain(const std::vector<TextRun>& runs) {
  std::string out;
  for (const TextRun& r : runs) out += r.text;
  return out;
}

std::string TextMarkup::StripColorCodes(std::string_view text) {
  return Plain(ParseColorCodes(text, Color::white));
}

std::string TextMarkup::StripRichText(std::string_view text) {
  return Plain(ParseRichText(text, Color::white));
}

void TextMarkup::UpperCase(std::vector<TextRun>& runs) {
  // Bytes of multi-byte UTF-8 characters lie outside a..z and stay intact.
  for (TextRun& r : runs)
    for (char& ch : r.text)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
}

// Matches lower-case names only, so callers lower the name first; `out` is untouched when nothing
// matches.
bool TextMarkup::NamedColor(std::string_view name, Color& out) {
  struct Named {
    std::string_view name;
    Color color;
  };
  static const Named kNames[] = {
      {"red", Color::red},
      {"green", Color::green},
      {"blue", Color::blue},
      {"white", Color::white},
      {"black", Color::black},
      {"yellow", Color::yellow},
      {"cyan", Color::cyan},
      {"magenta", Color::magenta},
      {"grey", Color::gray},
      {"gray", Color::gray},
      {"orange", {1.0f, 0.647f, 0.0f, 1.0f}},
      {"purple", {0.627f, 0.125f, 0.941f, 1.0f}},
  };
  for (const Named& n : kNames)
    if (n.name == name) {
      out = n.color;
      return true;
    }
  return false;
}

}  // namespace engine
