#include "engine/ui/TextMetrics.h"

#include <algorithm>

namespace engine {

namespace {

int Characters(std::string_view s) {
  int n = 0;
  for (unsigned char ch : s) {
    if ((ch & 0xC0) == 0x80) continue;  // UTF-8 continuation byte
    n += ch == '\t' ? TextMetrics::TAB_WIDTH : 1;
  }
  return n;
}

// Breaks one word that is too long for the line on its own.
void BreakWord(std::string_view word, float advance, float lineWidth,
               std::vector<std::string>& out) {
  std::string line;
  float w = 0.0f;
  for (size_t i = 0; i < word.size();) {
    size_t len = 1;
    while (i + len < word.size() && (static_cast<unsigned char>(word[i + len]) & 0xC0) == 0x80)
      ++len;
    if (!line.empty() && w + advance > lineWidth) {
      out.push_back(line);
      line.clear();
      w = 0.0f;
    }
    line.append(word.substr(i, len));
    w += advance;
    i += len;
  }
  out.push_back(line);
}

}  // namespace

float TextMetrics::LineWidth(std::string_view line, int fontSize) {
  return static_cast<float>(Characters(line)) * ADVANCE * static_cast<float>(fontSize);
}

std::vector<std::string> TextMetrics::Wrap(std::string_view plain, int fontSize, float lineWidth) {
  std::vector<std::string> out;
  const float advance = ADVANCE * static_cast<float>(fontSize);
  size_t pos = 0;
  while (true) {
    size_t nl = plain.find('\n', pos);
    std::string_view para = plain.substr(pos, nl == std::string_view::npos ? nl : nl - pos);
    if (lineWidth <= 0.0f || LineWidth(para, fontSize) <= lineWidth) {
      out.emplace_back(para);
    } else {
      std::string line;
      size_t i = 0;
      while (i <= para.size()) {
        size_t sp = para.find(' ', i);
        std::string_view word = para.substr(i, sp == std::string_view::npos ? sp : sp - i);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (LineWidth(candidate, fontSize) <= lineWidth) {
          line = candidate;
        } else {
          if (!line.empty()) out.push_back(line);
          line.clear();
          if (LineWidth(word, fontSize) > lineWidth) {
            BreakWord(word, advance, lineWidth, out);
            line = out.back();
            out.pop_back();
          } else {
            line = std::string(word);
          }
        }
        if (sp == std::string_view::npos) break;
        i = sp + 1;
      }
      out.push_back(line);
    }
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return out;
}

Vec2 TextMetrics::Measure(std::string_view plain, int fontSize, float lineWidth, float spacingY) {
  if (plain.empty()) return {0.0f, 0.0f};
  auto lines = Wrap(plain, fontSize, lineWidth);
  float w = 0.0f;
  for (const auto& l : lines) w = std::max(w, LineWidth(l, fontSize));
  float n = static_cast<float>(lines.size());
  float h = n * LINE_HEIGHT * static_cast<float>(fontSize) + (n - 1.0f) * spacingY;
  return {w, h};
}

}  // namespace engine
