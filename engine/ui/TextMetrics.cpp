/*
 * Measures and wraps UTF-8 text using the Advance and LineHeight of a concrete metrics class.
 * WrapRanges splits at newlines and LineBreaker splits each paragraph into lines, both as byte
 * ranges into the source text; Wrap copies those ranges out and Measure takes their size.
 * FixedTextMetrics scales constants by the font size, while FontTextMetrics asks a font and adds
 * kerning.
 */
#include "engine/ui/TextMetrics.h"

#include <algorithm>

#include "engine/ui/Font.h"

namespace engine {

namespace {

using Range = std::pair<size_t, size_t>;

// One paragraph's lines, as ranges into `plain`.
class LineBreaker {
 public:
  LineBreaker(const TextMetrics& m, std::string_view plain, int fontSize, float lineWidth,
              std::vector<Range>& out)
      : m_(m), plain_(plain), size_(fontSize), lineWidth_(lineWidth), out_(out) {}

  // Width of the characters in bytes [b, e) of the current paragraph, from prefix sums of
  // the pen's advance (kerning included), so trying a line costs no re-measuring.
  float Width(size_t b, size_t e) const {
    const size_t kb = index_[b - begin_];
    const size_t ke = index_[e - begin_];
    // Also keeps ke - 1 from wrapping around for an empty range.
    if (ke <= kb) return 0.0f;
    // The last character is measured with no successor, so kerning across the range's end is left
    // out. With advances of 10 and a kerning of -2 between the second and third characters, the
    // first two are 20 wide, not 18.
    return pen_[ke - 1] - pen_[kb] + m_.Advance(cps_[ke - 1], 0, size_);
  }

  void Paragraph(size_t begin, size_t end) {
    // No limit means one line per paragraph, and nothing needs preparing.
    if (lineWidth_ <= 0.0f) {
      out_.emplace_back(begin, end);
      return;
    }
    Prepare(begin, end);
    if (Width(begin, end) <= lineWidth_) {
      out_.emplace_back(begin, end);
      return;
    }
    // Words are split at single spaces, so a line of whole words is one range of the text.
    bool open = false;
    size_t lineBegin = begin;
    size_t lineEnd = begin;
    size_t i = begin;
    while (true) {
      size_t sp = plain_.find(' ', i);
      // The search runs over the whole text, so a space in a later paragraph is cut back to this
      // one's end.
      if (sp == std::string_view::npos || sp > end) sp = end;
      // Adds words while they fit. At 10 per character and a limit of 50, "aa bb cc" keeps "aa bb"
      // (50) and starts a new line at "cc", since all three would take 80.
      if (open && Width(lineBegin, sp) <= lineWidth_) {
        lineEnd = sp;
      } else {
        // The space at the break ends up in neither line.
        if (open) out_.emplace_back(lineBegin, lineEnd);
        open = true;
        lineBegin = i;
        lineEnd = sp;
        if (Width(i, sp) > lineWidth_) {
          BreakWord(i, sp);
          // BreakWord has written all its pieces; the last is taken back as the open line so that
          // following words can still join it.
          lineBegin = out_.back().first;
          lineEnd = out_.back().second;
          out_.pop_back();
        }
      }
      if (sp == end) break;
      i = sp + 1;
    }
    out_.emplace_back(lineBegin, lineEnd);
  }

 private:
  // A word too long for a line on its own: as many characters per line as fit (one at least).
  void BreakWord(size_t begin, size_t end) {
    size_t lineBegin = begin;
    size_t i = begin;
    while (i < end) {
      size_t next = i;
      TextMetrics::NextCodepoint(plain_, next);
      next = std::min(next, end);
      // The first test keeps a character wider than the line from leaving an empty line before it.
      // Five characters of 10 at a limit of 25 split 2, 2, 1.
      if (i > lineBegin && Width(lineBegin, next) > lineWidth_) {
        out_.emplace_back(lineBegin, i);
        lineBegin = i;
      }
      i = next;
    }
    out_.emplace_back(lineBegin, end);
  }

  // Must run before Width, which reads the tables built here for the current paragraph only.
  void Prepare(size_t begin, size_t end) {
    begin_ = begin;
    cps_.clear();
    pen_.clear();
    index_.assign(end - begin + 1, 0);
    for (size_t i = begin; i < end;) {
      const size_t at = i;
      cps_.push_back(TextMetrics::NextCodepoint(plain_, i));
      i = std::min(i, end);
      // Every byte of a character maps to it: "aé" is 3 bytes with entries 0, 1, 1, and the extra
      // end entry is 2.
      for (size_t k = at; k < i; ++k) index_[k - begin] = cps_.size() - 1;
    }
    index_[end - begin] = cps_.size();
    pen_.assign(cps_.size() + 1, 0.0f);
    for (size_t k = 0; k < cps_.size(); ++k)
      pen_[k + 1] = pen_[k] + m_.Advance(cps_[k], k + 1 < cps_.size() ? cps_[k + 1] : 0, size_);
  }

  const TextMetrics& m_;
  std::string_view plain_;
  size_t begin_ = 0;
  std::vector<char32_t> cps_;
  std::vector<float> pen_;     // pen_[k]: where character k starts
  std::vector<size_t> index_;  // byte offset in the paragraph → its character
  int size_;
  float lineWidth_;
  std::vector<Range>& out_;
};

}  // namespace

// Decodes the character at i, which must be inside s, and moves i past it. Malformed input gives
// U+FFFD and moves one byte only, so callers' loops always advance and can pick up again at the
// next valid character.
char32_t TextMetrics::NextCodepoint(std::string_view s, size_t& i) {
  constexpr char32_t BAD = 0xFFFD;
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  int len = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    ++i;
    return BAD;
  }
  if (i + static_cast<size_t>(len) > s.size()) {
    ++i;
    return BAD;
  }
  for (int k = 1; k < len; ++k) {
    const unsigned char b = byte(i + static_cast<size_t>(k));
    if ((b & 0xC0) != 0x80) {
      ++i;
      return BAD;
    }
    // Each following byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t MIN_FOR_LENGTH[] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (C0 80 decodes to 0, below the two-byte minimum of 0x80), values beyond
  // Unicode's range and surrogates.
  if (cp < MIN_FOR_LENGTH[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return BAD;
  }
  i += static_cast<size_t>(len);
  return cp;
}

// Reads one character ahead because an advance can depend on the next one; nextAt saves that
// character's byte offset before i moves on.
std::vector<PenPosition> TextMetrics::Place(std::string_view line, int fontSize) const {
  std::vector<PenPosition> out;
  if (line.empty()) return out;
  float x = 0.0f;
  size_t at = 0;
  size_t i = 0;
  char32_t cp = NextCodepoint(line, i);
  while (true) {
    const bool last = i >= line.size();
    const size_t nextAt = i;
    const char32_t next = last ? 0 : NextCodepoint(line, i);
    out.push_back({cp, x, at});
    x += Advance(cp, next, fontSize);
    if (last) break;
    cp = next;
    at = nextAt;
  }
  return out;
}

// The same walk as Place, keeping just the final pen position.
float TextMetrics::LineWidth(std::string_view line, int fontSize) const {
  if (line.empty()) return 0.0f;
  float x = 0.0f;
  size_t i = 0;
  char32_t cp = NextCodepoint(line, i);
  while (true) {
    const bool last = i >= line.size();
    const char32_t next = last ? 0 : NextCodepoint(line, i);
    x += Advance(cp, next, fontSize);
    if (last) break;
    cp = next;
  }
  return x;
}

// Gives at least one range, even for empty text. A trailing newline adds an empty line: "a\n"
// gives (0, 1) and (2, 2).
std::vector<Range> TextMetrics::WrapRanges(std::string_view plain, int fontSize,
                                           float lineWidth) const {
  std::vector<Range> out;
  LineBreaker breaker(*this, plain, fontSize, lineWidth, out);
  size_t pos = 0;
  while (true) {
    const size_t nl = plain.find('\n', pos);
    const size_t end = nl == std::string_view::npos ? plain.size() : nl;
    breaker.Paragraph(pos, end);
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return out;
}

std::vector<std::string> TextMetrics::Wrap(std::string_view plain, int fontSize,
                                           float lineWidth) const {
  std::vector<std::string> out;
  for (auto [b, e] : WrapRanges(plain, fontSize, lineWidth))
    out.emplace_back(plain.substr(b, e - b));
  return out;
}

Vec2 TextMetrics::Measure(std::string_view plain, int fontSize, float lineWidth,
                          float spacingY) const {
  if (plain.empty()) return {0.0f, 0.0f};
  auto lines = WrapRanges(plain, fontSize, lineWidth);
  float w = 0.0f;
  for (auto [b, e] : lines) w = std::max(w, LineWidth(plain.substr(b, e - b), fontSize));
  const float n = static_cast<float>(lines.size());
  // Spacing goes between lines only: 3 lines of height 20 with spacing 4 make 68.
  return {w, n * LineHeight(fontSize) + (n - 1.0f) * spacingY};
}

// The next character is ignored, so there is no kerning; a tab counts as TAB_WIDTH characters.
float FixedTextMetrics::Advance(char32_t cp, char32_t, int fontSize) const {
  const float chars = cp == '\t' ? static_cast<float>(TAB_WIDTH) : 1.0f;
  return chars * ADVANCE * static_cast<float>(fontSize);
}

float FixedTextMetrics::LineHeight(int fontSize) const {
  return LINE_HEIGHT * static_cast<float>(fontSize);
}

float FixedTextMetrics::Ascent(int fontSize) const {
  return ASCENT * static_cast<float>(fontSize);
}

float FontTextMetrics::Advance(char32_t cp, char32_t next, int fontSize) const {
  const auto size = static_cast<float>(fontSize);
  if (cp == '\t') return static_cast<float>(TAB_WIDTH) * font_.Advance(' ', size);
  float a = font_.Advance(cp, size);
  // A next of 0 marks the line's end, and tabs take no kerning on either side.
  if (next != 0 && next != '\t') a += font_.Kerning(cp, next, size);
  return a;
}

float FontTextMetrics::LineHeight(int fontSize) const {
  return font_.LineHeight(static_cast<float>(fontSize));
}

float FontTextMetrics::Ascent(int fontSize) const {
  return font_.Ascent(static_cast<float>(fontSize));
}

}  // namespace engine
