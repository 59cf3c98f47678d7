/*
 * Typed access to the fields of one JSON object, with problems logged and counted instead of
 * thrown. The typed getters go through Take, which notes the key as read, and CheckUnknown later
 * reports the keys that were never noted. It therefore has to run after the last read. An absent
 * field is not an error here; a caller that requires one checks Has and calls Error itself.
 */
#include "engine/anim/RecordReader.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/data/JsonRead.h"

namespace engine {

// Keeps references to the record, the log and the counter, so all three must outlive the reader.
// The counter can be shared by several readers.
RecordReader::RecordReader(const nlohmann::json& record, std::string file, std::string where,
                           Log& log, int& errors)
    : json_(record),
      file_(std::move(file)),
      where_(std::move(where)),
      log_(log),
      errors_(errors),
      isObject_(record.is_object()) {
  if (!isObject_) {
    ++errors_;
    log_.Errorf("{}: {}: expected an object", file_, where_);
  }
}

// Does not mark the key as read, so a key that is merely tested still counts as unknown.
bool RecordReader::Has(std::string_view key) const {
  return isObject_ && json_.find(key) != json_.end();
}

const nlohmann::json* RecordReader::Take(std::string_view key) {
  if (!isObject_) return nullptr;
  auto it = json_.find(key);
  if (it == json_.end()) return nullptr;
  // Marked before the value's type is checked, so a field of the wrong type is reported once and
  // not again as unknown.
  taken_.emplace(key);
  return &*it;
}

const nlohmann::json* RecordReader::Raw(std::string_view key) {
  return Take(key);
}

bool RecordReader::Number(std::string_view key, float& out, float min, float max) {
  const nlohmann::json* v = Take(key);
  // Absent: false without an error, and the caller's preset value stands.
  if (!v) return false;
  std::string why;
  if (!json_read::ToFloat(*v, out, why, min, max)) {
    Error(key, why);
    return false;
  }
  return true;
}

bool RecordReader::Int(std::string_view key, int& out) {
  const nlohmann::json* v = Take(key);
  if (!v) return false;
  std::string why;
  // A number written as 3.0 is stored as floating point and refused here, with `why` still empty;
  // a failure in ToInt brings its own reason.
  if (!v->is_number_integer() || !json_read::ToInt(*v, out, why)) {
    Error(key, why.empty() ? "expected a whole number" : why);
    return false;
  }
  return true;
}

bool RecordReader::Bool(std::string_view key, bool& out) {
  const nlohmann::json* v = Take(key);
  if (!v) return false;
  if (!v->is_boolean()) {
    Error(key, "expected true or false");
    return false;
  }
  out = v->get<bool>();
  return true;
}

bool RecordReader::String(std::string_view key, std::string& out) {
  const nlohmann::json* v = Take(key);
  if (!v) return false;
  if (!v->is_string()) {
    Error(key, "expected a text");
    return false;
  }
  out = v->get<std::string>();
  return true;
}

bool RecordReader::Vector(std::string_view key, Vec3& out) {
  const nlohmann::json* v = Take(key);
  if (!v) return false;
  float f[3] = {};
  size_t count = 0;
  std::string why;
  if (!json_read::ToFloats(*v, f, 3, 3, count, why)) {
    // With three elements the fault lies in one of them, so the converter's reason is shown;
    // otherwise the shape itself is wrong.
    Error(key, v->is_array() && v->size() == 3 ? why : "expected [x, y, z]");
    return false;
  }
  out = Vec3(f[0], f[1], f[2]);
  return true;
}

const nlohmann::json* RecordReader::Array(std::string_view key) {
  // Static, so the pointer handed out for an absent key stays valid after the return and callers
  // can loop over it without a check.
  static const nlohmann::json kEmpty = nlohmann::json::array();
  const nlohmann::json* v = Take(key);
  if (!v) return &kEmpty;
  if (!v->is_array()) {
    Error(key, "expected an array");
    return nullptr;
  }
  return v;
}

const nlohmann::json* RecordReader::Object(std::string_view key) {
  const nlohmann::json* v = Take(key);
  if (!v) return nullptr;
  if (!v->is_object()) {
    Error(key, "expected an object");
    return nullptr;
  }
  return v;
}

void RecordReader::Error(std::string_view key, std::string_view message) {
  ++errors_;
  log_.Errorf("{}: {}: \"{}\": {}", file_, where_, key, message);
}

void RecordReader::CheckUnknown() {
  if (!isObject_) return;
  for (auto it = json_.begin(); it != json_.end(); ++it)
    if (!taken_.count(it.key())) Error(it.key(), "unknown field");
}

}  // namespace engine
