#include "engine/data/JsonRead.h"

#include <algorithm>

#include <simdjson.h>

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

// simdjson's tree turned into ours. Its integers that fit int64 are int64 whatever their
// sign; ours keep a number without a minus sign unsigned, as our own parser does.
Json ToJson(simdjson::dom::element e) {
  using Type = simdjson::dom::element_type;
  switch (e.type()) {
    case Type::ARRAY: {
      simdjson::dom::array from = e.get_array().value_unsafe();
      Json::array_t to;
      to.reserve(from.size());
      for (simdjson::dom::element v : from) to.push_back(ToJson(v));
      return Json(std::move(to));
    }
    case Type::OBJECT: {
      simdjson::dom::object from = e.get_object().value_unsafe();
      Json to(Json::value_t::object);
      Json::object_t& fields = *to.get_ptr<Json::object_t*>();
      // A key given twice keeps its last value, as with our own parser.
      for (simdjson::dom::key_value_pair f : from) fields[std::string(f.key)] = ToJson(f.value);
      return to;
    }
    case Type::INT64: {
      const std::int64_t v = e.get_int64().value_unsafe();
      return v >= 0 ? Json(static_cast<std::uint64_t>(v)) : Json(v);
    }
    case Type::UINT64:
      return Json(e.get_uint64().value_unsafe());
    case Type::DOUBLE:
      return Json(e.get_double().value_unsafe());
    case Type::STRING:
      return Json(std::string(e.get_string().value_unsafe()));
    case Type::BOOL:
      return Json(e.get_bool().value_unsafe());
    case Type::NULL_VALUE:
      break;
  }
  return Json(nullptr);
}

// The quick reading of a strict document (no comments): nullopt for anything simdjson does not
// take, which is then read again by the parser that says why (or takes what simdjson refuses
// but JSON allows, such as an integer beyond 64 bits).
std::optional<Json> ParseQuick(std::string_view text) {
  simdjson::dom::parser parser;
  if (parser.allocate(text.size(), MAX_DEPTH) != simdjson::SUCCESS) return std::nullopt;
  simdjson::dom::element root;
  if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) return std::nullopt;
  return ToJson(root);
}

}  // namespace

std::optional<Json> Parse(std::string_view text, std::string& error, bool comments) {
  if (!comments) {
    // Bounded to the same depth: what passes here would pass below.
    if (std::optional<Json> doc = ParseQuick(text)) return doc;
  }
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
