/*
 * Holds typed values under string tags and moves them between memory, JSON text and files. Saving
 * runs from the map through ToJson to an atomic write. Loading runs from a resolved path through
 * LoadFrom and ReadFile to Parse, which gives a complete object or nothing. The Set overloads
 * funnel into Put, so a tag has one value at a time. The static file operations keep no state of
 * their own; a relative path that Paths refuses ends them before the disk is touched.
 */
#include "engine/data/SaveFile.h"

#include <algorithm>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/data/FileIO.h"
#include "engine/data/JsonRead.h"

namespace engine {

namespace {

using nlohmann::json;

// The size test must come first: for a name shorter than the suffix the unsigned subtraction would
// wrap round and substr would throw.
bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Shared tail of Load and LoadResource, which differ only in how the path is resolved and in the
// name used for log lines. An empty `file` is a path that was refused.
std::optional<SaveFile> LoadFrom(const std::optional<std::filesystem::path>& file,
                                 std::string name) {
  if (!file) return std::nullopt;
  std::error_code ec;
  // Tested before the read so that a folder gets its own message. The error_code overload keeps a
  // failing file system call from throwing.
  if (std::filesystem::is_directory(*file, ec)) {
    Log::Current().Error(
        fmt::format("save file \"{}\" can't be read: {} is a folder", name, file->string()));
    return std::nullopt;
  }
  std::optional<std::string> text = ReadFile(*file, SaveFile::MAX_FILE_BYTES);
  if (!text) {
    // Checked only after the read has failed, so a file that exists but is too large or unreadable
    // isn't reported as missing.
    if (!std::filesystem::exists(*file, ec))
      Log::Current().Warning(fmt::format("save file \"{}\" not found ({})", name, file->string()));
    return std::nullopt;
  }
  return SaveFile::Parse(*text, std::move(name));
}

}  // namespace

SaveFile SaveFile::Create(std::string name) {
  return SaveFile(std::move(name));
}

// The map's transparent comparison finds the tag without building a string; one is made only for a
// new tag. Replacing may also change the type: Set("gp", 1) followed by Set("gp", 2.5f) leaves a
// float, and Get<int> then gives WrongType.
void SaveFile::Put(std::string_view tag, SaveValue value) {
  auto it = values_.find(tag);
  if (it != values_.end())
    it->second = std::move(value);
  else
    values_.emplace(std::string(tag), std::move(value));
}

void SaveFile::Set(std::string_view tag, int value) {
  Put(tag, value);
}
void SaveFile::Set(std::string_view tag, float value) {
  Put(tag, value);
}
void SaveFile::Set(std::string_view tag, bool value) {
  Put(tag, value);
}
// Copies the text, so the caller's buffer may go away after the call.
void SaveFile::Set(std::string_view tag, std::string_view value) {
  Put(tag, std::string(value));
}
void SaveFile::Set(std::string_view tag, std::vector<int> value) {
  Put(tag, std::move(value));
}
void SaveFile::Set(std::string_view tag, std::vector<float> value) {
  Put(tag, std::move(value));
}
void SaveFile::Set(std::string_view tag, std::vector<std::string> value) {
  Put(tag, std::move(value));
}
void SaveFile::Set(std::string_view tag, Vec3 value) {
  Put(tag, value);
}
void SaveFile::Set(std::string_view tag, Quat value) {
  Put(tag, value);
}

bool SaveFile::Has(std::string_view tag) const {
  return values_.find(tag) != values_.end();
}

// Erases through the iterator because a map takes a string_view key in erase only from C++23 on.
bool SaveFile::Remove(std::string_view tag) {
  auto it = values_.find(tag);
  if (it == values_.end()) return false;
  values_.erase(it);
  return true;
}

std::vector<std::string> SaveFile::Tags() const {
  std::vector<std::string> tags;
  tags.reserve(values_.size());
  for (const auto& [tag, value] : values_) tags.push_back(tag);
  return tags;
}

// Called by Get after a failed lookup. With any status but Missing the tag must be in the map, as
// the iterator is used below without a test for end().
void SaveFile::LogFailedRead(std::string_view tag, SaveStatus status,
                             std::string_view wanted) const {
  if (status == SaveStatus::Missing) {
    Log::Current().Warning(
        fmt::format("save file \"{}\": tag \"{}\" not found", name_, std::string(tag)));
    return;
  }
  auto it = values_.find(tag);
  Log::Current().Warning(fmt::format("save file \"{}\": tag \"{}\" holds {}, not {}", name_,
                                     std::string(tag), SaveValueTypeName(it->second), wanted));
}

std::optional<std::string> SaveFile::ToJson() const {
  // Starts as an object, not as null, so that a save without tags still writes "values":{} and
  // Parse accepts it again.
  json values = json::object();
  for (const auto& [tag, value] : values_) values[tag] = SaveValueToJson(value);
  json root = {{"version", VERSION}, {"values", std::move(values)}};
  try {
    return root.dump();
  } catch (const json::exception& e) {
    // Only text that is not UTF-8 gets here; replacing it would change the value.
    Log::Current().Error(fmt::format("cannot write save file \"{}\": {}", name_, e.what()));
    return std::nullopt;
  }
}

// All or nothing: the first entry that can't be read rejects the whole file, so a caller never
// gets a save with some tags silently gone.
std::optional<SaveFile> SaveFile::Parse(std::string_view text, std::string name) {
  auto damaged = [&](const std::string& why) -> std::optional<SaveFile> {
    Log::Current().Error(fmt::format("save file \"{}\" is damaged: {}", name, why));
    return std::nullopt;
  };
  // Repeated here although LoadFrom already limits its read, because Parse is public and may be
  // handed text from elsewhere.
  if (text.size() > MAX_FILE_BYTES)
    return damaged(fmt::format("larger than the {} bytes allowed", MAX_FILE_BYTES));
  std::string error;
  std::optional<json> parsed = json_read::Parse(text, error);
  if (!parsed) return damaged("not valid JSON: " + error);
  const json& root = *parsed;
  if (!root.is_object()) return damaged("not a JSON object");
  auto version = root.find("version");
  // Only an integer passes; a version written as 1.0 is refused.
  if (version == root.end() || !version->is_number_integer())
    return damaged("no \"version\" number");
  // Compared at 64 bits: narrowed to a 32-bit int, 4294967297 would turn into 1 and pass as the
  // current version.
  if (version->get<std::int64_t>() != VERSION)
    return damaged(fmt::format("unsupported version {}", version->dump()));
  auto values = root.find("values");
  if (values == root.end() || !values->is_object()) return damaged("no \"values\" object");

  // The name is copied, not moved, because `damaged` refers to it and may still need it in the
  // loop below.
  SaveFile file(name);
  for (const auto& [tag, entry] : values->items()) {
    SaveValue value;
    std::string error;
    if (!SaveValueFromJson(entry, value, error))
      return damaged(fmt::format("tag \"{}\": {}", tag, error));
    file.values_.emplace(tag, std::move(value));
  }
  return file;
}

// The text is complete before the write starts, so a value that can't be serialised leaves the old
// file as it was.
bool SaveFile::Save(const Paths& paths, std::string_view relPath) const {
  auto file = paths.Data(relPath);
  if (!file) return false;
  std::optional<std::string> text = ToJson();
  return text && WriteFileAtomic(*file, *text);
}

std::optional<SaveFile> SaveFile::Load(const Paths& paths, std::string_view relPath) {
  return LoadFrom(paths.Data(relPath), std::string(relPath));
}

std::optional<SaveFile> SaveFile::LoadResource(const Paths& paths, std::string_view name) {
  return LoadFrom(paths.Resource(name), "resources/" + std::string(name));
}

// True only for a regular file. A folder of that name gets a warning, since it would also stand in
// the way of a later save.
bool SaveFile::Exists(const Paths& paths, std::string_view relPath) {
  auto file = paths.Data(relPath);
  if (!file) return false;
  std::error_code ec;
  if (std::filesystem::is_directory(*file, ec)) {
    Log::Current().Warning(
        fmt::format("save file \"{}\": {} is a folder, not a save file", relPath, file->string()));
    return false;
  }
  return std::filesystem::is_regular_file(*file, ec);
}

bool SaveFile::Delete(const Paths& paths, std::string_view relPath) {
  auto file = paths.Data(relPath);
  if (!file) return false;
  std::error_code ec;
  // Also clears a temporary file left beside the target by an interrupted write. Its error is
  // ignored; the result depends on the real file alone.
  std::filesystem::remove(TempFileFor(*file), ec);
  return RemoveFileDurable(*file);
}

// Looks at one folder without descending into subfolders. An error part way through is logged, and
// the names found so far are still returned.
std::vector<std::string> SaveFile::ListFiles(const Paths& paths, std::string_view relFolder,
                                             std::string_view extension) {
  std::vector<std::string> names;
  std::filesystem::path folder = paths.dataDir();
  if (!relFolder.empty()) {
    auto resolved = paths.Data(relFolder);
    if (!resolved) return names;
    folder = *resolved;
  }
  std::string ext(extension);
  // Lets callers pass "json" or ".json" with the same result.
  if (!ext.empty() && ext.front() != '.') ext.insert(ext.begin(), '.');

  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  if (ec) {
    // A folder that doesn't exist yet is a normal state, so it isn't logged.
    if (ec != std::errc::no_such_file_or_directory)
      Log::Current().Error(fmt::format("cannot list {}: {}", folder.string(), ec.message()));
    return names;
  }
  // When increment fails, the iterator becomes the end iterator and the loop stops; `ec` is then
  // reported after the loop.
  for (; it != end; it.increment(ec)) {
    // Separate from `ec`, so that a failed type query on one entry isn't taken for a failure of
    // the listing.
    std::error_code typeEc;
    std::string name = it->path().filename().string();
    if (!it->is_regular_file(typeEc)) {
      if (it->is_directory(typeEc) && !ext.empty() && EndsWith(name, ext))
        Log::Current().Warning(
            fmt::format("{} is a folder, not a save file; skipped", it->path().string()));
      continue;
    }
    // Skipped whatever the extension, since an empty one would otherwise list half-written files.
    if (EndsWith(name, TEMP_FILE_SUFFIX)) continue;
    if (!ext.empty() && !EndsWith(name, ext)) continue;
    names.push_back(std::move(name));
  }
  if (ec) Log::Current().Error(fmt::format("cannot list {}: {}", folder.string(), ec.message()));
  // The file system gives entries in no particular order.
  std::sort(names.begin(), names.end());
  return names;
}

// The content isn't parsed, so a damaged save is copied as it is. It is read completely before the
// target is written.
bool SaveFile::Copy(const Paths& paths, std::string_view fromRel, std::string_view toRel) {
  auto from = paths.Data(fromRel);
  auto to = paths.Data(toRel);
  if (!from || !to) return false;
  std::optional<std::string> content = ReadFile(*from, MAX_FILE_BYTES);
  if (!content) {
    Log::Current().Error(fmt::format("cannot copy {} to {}: the source cannot be read",
                                     from->string(), to->string()));
    return false;
  }
  return WriteFileAtomic(*to, *content);
}

bool SaveFile::DeleteTag(const Paths& paths, std::string_view relPath, std::string_view tag) {
  auto file = paths.Data(relPath);
  if (!file) return false;
  std::error_code ec;
  // Keeps Load from logging a warning about a missing file, which counts as success here.
  if (!std::filesystem::exists(*file, ec)) return true;
  std::optional<SaveFile> save = Load(paths, relPath);
  if (!save) return false;
  // Without the tag there is nothing to change, so the file isn't rewritten.
  if (!save->Remove(tag)) return true;
  return save->Save(paths, relPath);
}

}  // namespace engine
