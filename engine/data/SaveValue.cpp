/*
 * Converts a SaveValue to a JSON object with one key, the name of its type, and back. The key
 * keeps apart types that JSON would merge: an int 3 becomes {"int":3} and a float 3 becomes
 * {"float":3.0}. Writing visits the variant; reading picks a branch by the key and checks the
 * payload with the small FromJson helpers. Those report only success or failure, and
 * SaveValueFromJson words the error.
 */
#include "engine/data/SaveValue.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/data/JsonRead.h"

namespace engine {

namespace {

using nlohmann::json;

// Merges several lambdas into one callable for std::visit. The using declaration brings their call
// operators into one overload set, so each alternative reaches the lambda that matches its type.
template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
// Lets Overloaded{...} deduce its base types from the lambdas given.
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// JSON has no number for NaN or the infinities, and the library would print them as null, so they
// are written as strings. An ordinary value such as 0.1f is written as 0.10000000149011612.
json FloatToJson(float f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  // Widening is exact and the double is printed in its shortest round-trip form.
  return static_cast<double>(f);
}

// Accepts a number or exactly the three strings FloatToJson writes; "nan" or "inf" fails. The
// reason in `why` is dropped because the caller gives its own message.
bool FloatFromJson(const json& j, float& out) {
  std::string why;
  if (j.is_number()) return json_read::ToFloat(j, out, why);
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "NaN")
      out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "Infinity")
      out = std::numeric_limits<float>::infinity();
    else if (s == "-Infinity")
      out = -std::numeric_limits<float>::infinity();
    else
      return false;
    return true;
  }
  return false;
}

// The type test comes first so that 3.0 isn't taken as an int.
bool IntFromJson(const json& j, int& out) {
  std::string why;
  return j.is_number_integer() && json_read::ToInt(j, out, why);
}

// Tests the type itself because get would throw on anything but a string.
bool StringFromJson(const json& j, std::string& out) {
  if (!j.is_string()) return false;
  out = j.get<std::string>();
  return true;
}

// `element` converts one entry and returns false to refuse it. The first refusal ends the loop and
// leaves `out` partly filled, so callers must discard it on failure.
template <typename T, typename F>
bool ArrayFromJson(const json& j, std::vector<T>& out, F element) {
  if (!j.is_array()) return false;
  out.clear();
  out.reserve(j.size());
  for (const auto& e : j) {
    T v{};
    if (!element(e, v)) return false;
    out.push_back(std::move(v));
  }
  return true;
}

// `out` must have room for `count` floats. A shorter or longer array is refused before anything is
// written.
bool FloatsFromJson(const json& j, float* out, size_t count) {
  if (!j.is_array() || j.size() != count) return false;
  for (size_t i = 0; i < count; ++i)
    if (!FloatFromJson(j[i], out[i])) return false;
  return true;
}

json FloatsToJson(std::initializer_list<float> values) {
  json a = json::array();
  for (float f : values) a.push_back(FloatToJson(f));
  return a;
}

}  // namespace

std::string_view SaveValueTypeName(const SaveValue& value) {
  // Indexed by the variant's alternative, so the order must follow SaveValue's. The assertion
  // checks only the number of names, not their order. They are also the keys in the files, and
  // SaveValueFromJson compares against the same spellings.
  static constexpr std::string_view NAMES[] = {"int",    "float",   "bool", "string", "ints",
                                               "floats", "strings", "vec3", "quat"};
  static_assert(std::size(NAMES) == std::variant_size_v<SaveValue>);
  return NAMES[value.index()];
}

json SaveValueToJson(const SaveValue& value) {
  json payload = std::visit(Overloaded{
                                [](int v) -> json { return v; },
                                [](float v) -> json { return FloatToJson(v); },
                                [](bool v) -> json { return v; },
                                [](const std::string& v) -> json { return v; },
                                [](const std::vector<int>& v) -> json { return v; },
                                [](const std::vector<float>& v) -> json {
                                  // Converted one by one so that NaN and the infinities inside the
                                  // vector get their string form too.
                                  json a = json::array();
                                  for (float f : v) a.push_back(FloatToJson(f));
                                  return a;
                                },
                                [](const std::vector<std::string>& v) -> json { return v; },
                                [](const Vec3& v) -> json {
                                  return FloatsToJson({v.x, v.y, v.z});
                                },
                                [](const Quat& q) -> json {
                                  // Written as x, y, z, w; the "quat" branch of SaveValueFromJson
                                  // relies on this order.
                                  return FloatsToJson({q.x, q.y, q.z, q.w});
                                },
                            },
                            value);
  json j = json::object();
  j[std::string(SaveValueTypeName(value))] = std::move(payload);
  return j;
}

// Each branch converts into a local and assigns `out` only on success, so a failed call leaves the
// caller's value as it was and fills `error`.
bool SaveValueFromJson(const json& j, SaveValue& out, std::string& error) {
  // Exactly one key also makes the begin() calls below valid; an empty object would have no first
  // entry.
  if (!j.is_object() || j.size() != 1) {
    error = "expected an object with exactly one type key";
    return false;
  }
  const std::string& type = j.begin().key();
  const json& p = j.begin().value();
  bool ok = false;
  if (type == "int") {
    int v = 0;
    ok = IntFromJson(p, v);
    if (ok) out = v;
  } else if (type == "float") {
    float v = 0;
    ok = FloatFromJson(p, v);
    if (ok) out = v;
  } else if (type == "bool") {
    ok = p.is_boolean();
    if (ok) out = p.get<bool>();
  } else if (type == "string") {
    std::string v;
    ok = StringFromJson(p, v);
    if (ok) out = std::move(v);
  } else if (type == "ints") {
    std::vector<int> v;
    ok = ArrayFromJson(p, v, IntFromJson);
    if (ok) out = std::move(v);
  } else if (type == "floats") {
    std::vector<float> v;
    ok = ArrayFromJson(p, v, FloatFromJson);
    if (ok) out = std::move(v);
  } else if (type == "strings") {
    std::vector<std::string> v;
    ok = ArrayFromJson(p, v, StringFromJson);
    if (ok) out = std::move(v);
  } else if (type == "vec3") {
    float f[3] = {};
    ok = FloatsFromJson(p, f, 3);
    if (ok) out = Vec3(f[0], f[1], f[2]);
  } else if (type == "quat") {
    float f[4] = {};
    ok = FloatsFromJson(p, f, 4);
    // The constructor takes w first while the file has it last: [0,0,0,1] becomes Quat(1, 0, 0,
    // 0).
    if (ok) out = Quat(f[3], f[0], f[1], f[2]);
  } else {
    // Returns here so that the general message below doesn't replace this one.
    error = "unknown type \"" + type + "\"";
    return false;
  }
  if (!ok) error = "the value is not a valid \"" + type + "\"";
  return ok;
}

}  // namespace engine
