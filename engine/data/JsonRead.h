#pragma once

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

// The one reading layer for JSON from outside (asset files, saves, preferences, input
// scripts): parsing with a nesting bound, and numeric reads that check their range, so no
// file can make a cast overflow, an integer wrap or a reader recurse without end. Every
// reader reports the reason these give beside the file and field it names.
namespace engine::json_read {

using Json = nlohmann::json;

// Arrays and objects nest at most this deep in any data file; the shipped ones stay far
// below it, and the readers that walk the tree recurse no further.
inline constexpr int MAX_DEPTH = 96;

// The deepest nesting of arrays and objects in the text, outside strings (and comments when
// `comments`); stops counting once past `limit`.
int NestingDepth(std::string_view text, bool comments, int limit = MAX_DEPTH);

// The parsed document, or std::nullopt with `error` saying why ("line 2, column 7: ...",
// "nested deeper than 96 levels"). Never throws.
std::optional<Json> Parse(std::string_view text, std::string& error, bool comments = false);

// A number as a float: finite and within [lo, hi]. Otherwise false with `why`.
bool ToFloat(const Json& v, float& out, std::string& why,
             double lo = -static_cast<double>(std::numeric_limits<float>::max()),
             double hi = static_cast<double>(std::numeric_limits<float>::max()));
bool ToDouble(const Json& v, double& out, std::string& why,
              double lo = -std::numeric_limits<double>::max(),
              double hi = std::numeric_limits<double>::max());

// A whole number (a float with no fraction counts) that fits T and lies in [lo, hi].
template <std::integral T>
bool ToInt(const Json& v, T& out, std::string& why, T lo = std::numeric_limits<T>::min(),
           T hi = std::numeric_limits<T>::max()) {
  auto range = [&] {
    // Unary plus: a character type's limits print as numbers.
    why = fmt::format("{} is out of range ({} to {})", v.dump(), +lo, +hi);
    return false;
  };
  if (v.is_number_unsigned()) {
    const std::uint64_t u = v.get<std::uint64_t>();
    if (hi < 0 || u > static_cast<std::uint64_t>(hi)) return range();
    if (lo > 0 && u < static_cast<std::uint64_t>(lo)) return range();
    out = static_cast<T>(u);
    return true;
  }
  if (v.is_number_integer()) {
    const std::int64_t n = v.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
      if (n < 0 || static_cast<std::uint64_t>(n) < static_cast<std::uint64_t>(lo) ||
          static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(hi))
        return range();
    } else {
      if (n < static_cast<std::int64_t>(lo) || n > static_cast<std::int64_t>(hi)) return range();
    }
    out = static_cast<T>(n);
    return true;
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d)) {
      why = "expected a whole number";
      return false;
    }
    // hi + 1 is exact in a double for every integral type's maximum (a power of two).
    if (d < static_cast<double>(lo) || d >= static_cast<double>(hi) + 1.0) return range();
    out = static_cast<T>(d);
    return true;
  }
  why = "expected a whole number";
  return false;
}

// `count` numbers in [minCount, maxCount] as floats; false with `why` otherwise.
bool ToFloats(const Json& v, float* out, std::size_t minCount, std::size_t maxCount,
              std::size_t& count, std::string& why);

}  // namespace engine::json_read
