#include "engine/data/JsonRead.h"

#include <algorithm>

namespace engine::json_read {

int NestingDepth(std::string_view text, bool comments, int limit) {
  int depth = 0, deepest = 0;
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < n && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i < n && text[i] != '\n') ++i;
    } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '*') {
      for (i += 2; i + 1 < n && !(text[i] == '*' && text[i + 1] == '/'); ++i) {
      }
      ++i;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

namespace {

std::pair<size_t, size_t> LineAndColumn(std::string_view text, size_t byte) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

}  // namespace

std::optional<Json> Parse(std::string_view text, std::string& error, bool comments) {
  if (NestingDepth(text, comments) > MAX_DEPTH) {
    error = fmt::format("nested deeper than {} levels", MAX_DEPTH);
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end(), nullptr, true, comments);
  } catch (const Json::parse_error& e) {
    const auto [line, column] = LineAndColumn(text, e.byte);
    std::string detail = e.what();
    const size_t at = detail.find(": ", detail.find("parse error"));
    if (at != std::string::npos) detail = detail.substr(at + 2);
    error = fmt::format("line {}, column {}: {}", line, column, detail);
  } catch (const std::exception& e) {
    error = e.what();
  }
  return std::nullopt;
}

bool ToDouble(const Json& v, double& out, std::string& why, double lo, double hi) {
  if (!v.is_number()) {
    why = "expected a number";
    return false;
  }
  const double d = v.get<double>();
  if (!std::isfinite(d) || d < lo || d > hi) {
    why = fmt::format("{} is out of range ({} to {})", v.dump(), lo, hi);
    return false;
  }
  out = d;
  return true;
}

bool ToFloat(const Json& v, float& out, std::string& why, double lo, double hi) {
  const double fmax = static_cast<double>(std::numeric_limits<float>::max());
  double d = 0.0;
  if (!ToDouble(v, d, why, std::max(lo, -fmax), std::min(hi, fmax))) return false;
  out = static_cast<float>(d);
  return true;
}

bool ToFloats(const Json& v, float* out, std::size_t minCount, std::size_t maxCount,
              std::size_t& count, std::string& why) {
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
    why = minCount == maxCount ? fmt::format("expected {} numbers", minCount)
                               : fmt::format("expected {} to {} numbers", minCount, maxCount);
    return false;
  }
  for (size_t i = 0; i < v.size(); ++i)
    if (!ToFloat(v[i], out[i], why)) return false;
  count = v.size();
  return true;
}

}  // namespace engine::json_read
