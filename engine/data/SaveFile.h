#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Paths.h"
#include "engine/data/SaveValue.h"

namespace engine {

enum class SaveStatus { Ok, Missing, WrongType };

template <typename T>
struct SaveResult {
  SaveStatus status = SaveStatus::Missing;
  T value{};

  bool ok() const { return status == SaveStatus::Ok; }
  explicit operator bool() const { return ok(); }
};

// A tagged save file: named, typed values kept in one JSON file
// ({"version":1,"values":{"gp":{"int":1}}}, see docs/data-formats.md). Files are
// outside input: a missing or damaged file, a missing tag and a value of another type
// each give a log line naming the file (and tag) and a result the caller can test.
class SaveFile {
 public:
  static constexpr int VERSION = 1;
  // A save file holds a few kilobytes; anything this large is not one of ours and is refused
  // unread.
  static constexpr std::size_t MAX_FILE_BYTES = 4u << 20;

  // An empty file; `name` is only used in log lines until it is saved or loaded.
  static SaveFile Create(std::string name = "(new save)");

  void Set(std::string_view tag, int value);
  void Set(std::string_view tag, float value);
  void Set(std::string_view tag, bool value);
  void Set(std::string_view tag, std::string_view value);
  void Set(std::string_view tag, const char* value) { Set(tag, std::string_view(value)); }
  void Set(std::string_view tag, std::vector<int> value);
  void Set(std::string_view tag, std::vector<float> value);
  void Set(std::string_view tag, std::vector<std::string> value);
  void Set(std::string_view tag, Vec3 value);
  void Set(std::string_view tag, Quat value);

  bool Has(std::string_view tag) const;
  // True when the tag was there.
  bool Remove(std::string_view tag);
  // Sorted by byte order.
  std::vector<std::string> Tags() const;
  const std::string& name() const { return name_; }

  // T is one of SaveValue's types; reading as any other type, even a convertible
  // one, is WrongType. Missing and WrongType are logged.
  template <typename T>
  SaveResult<T> Get(std::string_view tag) const {
    SaveResult<T> result;
    auto it = values_.find(tag);
    if (it == values_.end()) {
      result.status = SaveStatus::Missing;
    } else if (const T* v = std::get_if<T>(&it->second)) {
      result.status = SaveStatus::Ok;
      result.value = *v;
      return result;
    } else {
      result.status = SaveStatus::WrongType;
    }
    LogFailedRead(tag, result.status, SaveValueTypeName<T>());
    return result;
  }

  // Leaves `out` untouched unless the result is Ok.
  template <typename T>
  SaveStatus TryGet(std::string_view tag, T& out) const {
    SaveResult<T> r = Get<T>(tag);
    if (r.ok()) out = std::move(r.value);
    return r.status;
  }

  // Atomic: the old file stays whole when the write fails.
  bool Save(const Paths& paths, std::string_view relPath) const;
  // From the data folder. A missing file is logged too; test Exists first where a
  // missing file is expected.
  static std::optional<SaveFile> Load(const Paths& paths, std::string_view relPath);
  // Read-only shipped data from assets/resources, same layout.
  static std::optional<SaveFile> LoadResource(const Paths& paths, std::string_view name);

  // std::nullopt (and a log line) when a string is not valid UTF-8.
  std::optional<std::string> ToJson() const;
  // `name` is used in log lines.
  static std::optional<SaveFile> Parse(std::string_view text, std::string name);

  // File operations on the data folder. Unsafe relative paths are refused with a log
  // line and a failed result.
  static bool Exists(const Paths& paths, std::string_view relPath);
  // A missing file counts as deleted.
  static bool Delete(const Paths& paths, std::string_view relPath);
  // Names (not paths) of the regular files directly in the folder whose names end with
  // `extension` (all files when empty), sorted. "" is the data folder itself; a missing
  // folder lists nothing.
  static std::vector<std::string> ListFiles(const Paths& paths, std::string_view relFolder,
                                            std::string_view extension);
  // Byte copy, overwriting the target atomically.
  static bool Copy(const Paths& paths, std::string_view fromRel, std::string_view toRel);
  // Rewrites the file without the tag. A missing file or tag is already done; a damaged
  // file is left alone and the result is false.
  static bool DeleteTag(const Paths& paths, std::string_view relPath, std::string_view tag);

 private:
  explicit SaveFile(std::string name) : name_(std::move(name)) {}
  void Put(std::string_view tag, SaveValue value);
  void LogFailedRead(std::string_view tag, SaveStatus status, std::string_view wanted) const;

  std::string name_;
  std::map<std::string, SaveValue, std::less<>> values_;
};

}  // namespace engine
