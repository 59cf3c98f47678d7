/*
 * Does the bookkeeping behind the typed readers and parses colours and rotations. Take records the
 * keys that were asked for, and Unused later lists the rest. Errors are counted and logged rather
 * than thrown, so one pass can report several.
 */
#include "engine/data/Fields.h"

#include "engine/base/Log.h"
#include "engine/base/Quaternion.h"

namespace engine {

// The JSON object is held by reference and must outlive the reader. A null ctx is allowed; error
// lines then show "?" as the file.
Fields::Fields(const nlohmann::json& object, BuildContext* ctx,
               std::shared_ptr<BuildContext::IdMap> ids, std::string where)
    : json_(object), ctx_(ctx), ids_(std::move(ids)), where_(std::move(where)) {}

const nlohmann::json* Fields::Take(std::string_view key) {
  if (!json_.is_object()) return nullptr;
  auto it = json_.find(key);
  if (it == json_.end()) return nullptr;
  // Marked before conversion, so a key with a bad value isn't reported as unknown as well.
  taken_.emplace(key);
  return &*it;
}

std::vector<std::string> Fields::Unused(const std::set<std::string, std::less<>>& ignore) const {
  std::vector<std::string> out;
  if (!json_.is_object()) return out;
  for (auto it = json_.begin(); it != json_.end(); ++it) {
    if (!taken_.count(it.key()) && !ignore.count(it.key())) out.push_back(it.key());
  }
  return out;
}

void Fields::Error(std::string_view key, std::string_view message) {
  ++errors_;
  if (ctx_) ++ctx_->errors;
  std::string file = ctx_ ? ctx_->file : std::string("?");
  Log::Current().Errorf("{}: {}.{}: {}", file, where_, key, message);
}

namespace detail {

bool ReadColor(const nlohmann::json& v, Color& out, std::string& why) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (Color::FromHex(s, out)) return true;
    why = "expected [r, g, b(, a)] or \"#rrggbb\"";
    return false;
  }
  // Alpha starts at 1, so [1, 0, 0] reads as opaque red.
  float c[4] = {0, 0, 0, 1};
  size_t got = 0;
  if (!json_read::ToFloats(v, c, 3, 4, got, why)) {
    // An array keeps the more exact reason from ToFloats.
    if (!v.is_array()) why = "expected [r, g, b(, a)] or \"#rrggbb\"";
    return false;
  }
  out = Color{c[0], c[1], c[2], c[3]};
  return true;
}

bool ReadQuat(const nlohmann::json& v, Quat& out, std::string& why) {
  float c[4] = {0, 0, 0, 0};
  size_t got = 0;
  if (!json_read::ToFloats(v, c, 3, 4, got, why)) {
    if (!v.is_array()) why = "expected Euler angles [x, y, z] or [x, y, z, w]";
    return false;
  }
  // The count picks the meaning: [0, 90, 0] is Euler degrees and turns +z onto +x.
  if (got == 3) {
    out = Euler(c[0], c[1], c[2]);
  } else {
    // The data has w last but the constructor takes it first. Four zeros normalise to identity.
    out = Normalize(Quat(c[3], c[0], c[1], c[2]));
  }
  return true;
}

}  // namespace detail

}  // namespace engine
