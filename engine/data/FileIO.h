#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Suffix of the sibling file a write goes through before it is renamed into place.
// Readers never look at it; the next write to the same file reuses and so cleans it.
inline constexpr std::string_view TEMP_FILE_SUFFIX = ".vorlane-tmp";

std::filesystem::path TempFileFor(const std::filesystem::path& target);

// Replaces the file so that a crash leaves either the old or the new content, never
// a mix: parent folders are created, the content goes to the sibling temp file,
// which is synced and renamed over the target, then the folder is synced. On failure
// the temp file is removed, the old file is left as it was, a line is logged and the
// result is false.
bool WriteFileAtomic(const std::filesystem::path& target, std::string_view content);

// The whole file, or std::nullopt. A missing file is not logged (callers decide
// whether that is a failure); any other read error is.
std::optional<std::string> ReadFile(const std::filesystem::path& file);

}  // namespace engine
