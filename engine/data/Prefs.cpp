/*
 * Holds preferences in a map that is filled from a JSON file at construction and written back only
 * by Save. Loading is all or nothing: entries gather in a local map that replaces the member after
 * the last one has passed. The typed getters share one lookup, which gives null both for a missing
 * key and for a value of another type, so either case ends in the caller's default.
 */
#include "engine/data/Prefs.h"

#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/data/FileIO.h"
#include "engine/data/JsonRead.h"

namespace engine {

namespace {

using nlohmann::json;

std::filesystem::path PrefsFile(const Paths& paths) {
  return paths.dataDir() / std::string(Prefs::FILE_NAME);
}

// SaveValue can hold other types too. The setters can't store those, so one found in the file
// marks it as damaged.
bool IsPrefsType(const SaveValue& v) {
  return std::holds_alternative<std::string>(v) || std::holds_alternative<int>(v) ||
         std::holds_alternative<float>(v);
}

}  // namespace

Prefs::Prefs(const Paths& paths) : paths_(paths) {
  Load();
}

void Prefs::Load() {
  const std::filesystem::path file = PrefsFile(paths_);
  std::error_code ec;
  // No file yet is the normal first start, so nothing is logged.
  if (!std::filesystem::exists(file, ec)) return;
  if (std::filesystem::is_directory(file, ec)) {
    Log::Current().Error(
        fmt::format("preferences {} can't be read: it is a folder; starting with none", file.string()));
    return;
  }
  std::optional<std::string> text = ReadFile(file, MAX_FILE_BYTES);
  if (!text) return;  // already logged

  // Returns void, so "return damaged(...)" logs and leaves Load in one statement, with values_
  // still empty.
  auto damaged = [&](const std::string& why) {
    Log::Current().Error(
        fmt::format("preferences {} are damaged ({}); starting with none", file.string(), why));
  };
  std::string error;
  std::optional<json> parsed = json_read::Parse(*text, error);
  if (!parsed) return damaged("not valid JSON: " + error);
  const json& root = *parsed;
  if (!root.is_object()) return damaged("not a JSON object");
  auto version = root.find("version");
  // The type is tested before get() reads the number. A version written as 1.0 is parsed as a
  // float and refused, though its value is equal.
  if (version == root.end() || !version->is_number_integer() ||
      version->get<std::int64_t>() != VERSION)
    return damaged("missing or unsupported version");
  auto values = root.find("values");
  if (values == root.end() || !values->is_object()) return damaged("no \"values\" object");

  std::map<std::string, SaveValue, std::less<>> loaded;
  for (const auto& [key, entry] : values->items()) {
    SaveValue value;
    std::string error;
    if (!SaveValueFromJson(entry, value, error))
      return damaged(fmt::format("key \"{}\": {}", key, error));
    if (!IsPrefsType(value))
      return damaged(fmt::format("key \"{}\": type \"{}\" is not a preference type", key,
                                 SaveValueTypeName(value)));
    loaded.emplace(key, std::move(value));
  }
  values_ = std::move(loaded);
}

template <typename T>
const T* Prefs::Find(std::string_view key) const {
  // The map's std::less<> compares a string_view directly, so no temporary string is built. The
  // pointer returned leads into the map and holds only until that entry is changed or erased.
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

// A setter replaces the old value along with its type: SetInt on a key that held a string leaves
// an int there.
void Prefs::SetString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
}
void Prefs::SetInt(std::string_view key, int value) {
  values_.insert_or_assign(std::string(key), value);
}
void Prefs::SetFloat(std::string_view key, float value) {
  values_.insert_or_assign(std::string(key), value);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
  const std::string* v = Find<std::string>(key);
  return v ? *v : std::string(defaultValue);
}
int Prefs::GetInt(std::string_view key, int defaultValue) const {
  const int* v = Find<int>(key);
  return v ? *v : defaultValue;
}
float Prefs::GetFloat(std::string_view key, float defaultValue) const {
  const float* v = Find<float>(key);
  return v ? *v : defaultValue;
}

bool Prefs::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Prefs::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void Prefs::DeleteAll() {
  values_.clear();
}

bool Prefs::Save() const {
  json values = json::object();
  for (const auto& [key, value] : values_) values[key] = SaveValueToJson(value);
  // Each inner pair starts with a string, so the library reads the braces as an object, not as an
  // array of arrays.
  json root = {{"version", VERSION}, {"values", std::move(values)}};
  std::string text;
  try {
    // dump() throws on a string that is not valid UTF-8. The text is finished before the file is
    // touched, so such a failure leaves the saved preferences as they were.
    text = root.dump();
  } catch (const json::exception& e) {
    Log::Current().Error(fmt::format("cannot write preferences: {}", e.what()));
    return false;
  }
  return WriteFileAtomic(PrefsFile(paths_), text);
}

}  // namespace engine
