#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Vec.h"

namespace engine {

// One typed value of a save file or of the preferences. The type is stored with the
// value so that reading it as another type is detectable.
using SaveValue = std::variant<int, float, bool, std::string, std::vector<int>, std::vector<float>,
                               std::vector<std::string>, Vec3, Quat>;

// The JSON key naming the type: "int", "float", "bool", "string", "ints", "floats",
// "strings", "vec3", "quat".
std::string_view SaveValueTypeName(const SaveValue& value);

template <typename T>
std::string_view SaveValueTypeName() {
  return SaveValueTypeName(SaveValue(std::in_place_type<T>));
}

// {"<type>": payload}. Floats are written so that they read back bit for bit;
// NaN and infinities, which JSON numbers cannot hold, are the strings "NaN",
// "Infinity" and "-Infinity".
nlohmann::json SaveValueToJson(const SaveValue& value);

// False, with the reason in `error`, when the JSON is not exactly one known type
// with a payload of that type.
bool SaveValueFromJson(const nlohmann::json& json, SaveValue& out, std::string& error);

}  // namespace engine
