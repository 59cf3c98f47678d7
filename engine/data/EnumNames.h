/*
 * Converts enumeration values to and from text by searching a table attached to the type at
 * compile time. A type without a table still compiles: its values print as numbers, no text
 * parses, and every number is accepted.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

// Names of an enumeration's values, for data files and log lines. Specialise with
// VORLANE_ENUM_NAMES at global scope, after the enum:
//   VORLANE_ENUM_NAMES(vorlane::GameState, {"None", 0}, {"MainMenu", 1})
template <typename E>
struct EnumNames {
  static constexpr bool kDefined = false;
};

// Variadic because the preprocessor splits the entries at the commas inside their braces;
// __VA_ARGS__ puts them back together.
#define VORLANE_ENUM_NAMES(Enum, ...)                                               \
  template <>                                                                       \
  struct engine::EnumNames<Enum> {                                                  \
    static constexpr bool kDefined = true;                                          \
    static constexpr std::pair<std::string_view, int> kEntries[] = {__VA_ARGS__};   \
  };

template <typename E>
std::string EnumToString(E value) {
  // When two names share a value, the earlier entry is printed. A value with no entry comes out as
  // its number.
  const int v = static_cast<int>(value);
  if constexpr (EnumNames<E>::kDefined) {
    for (const auto& [name, n] : EnumNames<E>::kEntries)
      if (n == v) return std::string(name);
  }
  return std::to_string(v);
}

template <typename E>
std::optional<E> EnumFromString(std::string_view text) {
  if constexpr (EnumNames<E>::kDefined) {
    // The match is exact, including case.
    for (const auto& [name, n] : EnumNames<E>::kEntries)
      if (name == text) return static_cast<E>(n);
  }
  return std::nullopt;
}

template <typename E>
bool EnumHasValue(int v) {
  if constexpr (EnumNames<E>::kDefined) {
    for (const auto& [name, n] : EnumNames<E>::kEntries)
      if (n == v) return true;
    return false;
  } else {
    // With no names there is nothing to check against.
    return true;
  }
}

}  // namespace engine
