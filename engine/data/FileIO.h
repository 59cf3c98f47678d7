#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Suffix of the sibling file a write goes through before it is renamed into place.
// Readers never look at it.
inline constexpr std::string_view TEMP_FILE_SUFFIX = ".vorlane-tmp";

// The sibling temp file this process writes `target` through: "<target>.<pid>.vorlane-tmp",
// so two processes sharing a data folder never write into each other's temp file.
std::filesystem::path TempFileFor(const std::filesystem::path& target);

// Replaces the file so that a crash leaves either the old or the new content, never
// a mix: parent folders are created, the content goes to this process's temp file
// (created exclusively), which is synced and renamed over the target, then the folder is
// synced. On failure the temp file is removed, the old file is left as it was, a line is
// logged and the result is false.
bool WriteFileAtomic(const std::filesystem::path& target, std::string_view content);

// Unlinks the file and syncs its folder, so the removal survives a crash. A missing file
// counts as removed; a folder is refused. Failures are logged.
bool RemoveFileDurable(const std::filesystem::path& file);

// The whole file, or std::nullopt. A missing file is not logged (callers decide
// whether that is a failure); any other read error is, and so is a file larger than
// `maxBytes`, which is refused unread.
std::optional<std::string> ReadFile(const std::filesystem::path& file,
                                    std::size_t maxBytes = static_cast<std::size_t>(-1));
// The same, with the line a failure would log put in `error` instead ("" for a missing file):
// touches no log, so a worker thread may read.
std::optional<std::string> ReadFile(const std::filesystem::path& file, std::size_t maxBytes,
                                    std::string& error);

// Creates the folder when missing and checks that files can be created in it. On failure
// `error` says why (not a folder, no permission...).
bool EnsureWritableFolder(const std::filesystem::path& dir, std::string& error);

// Folder syncs done by this process so far (a write's and a delete's), for tests that check a
// change was made durable.
std::uint64_t FolderSyncCount();

// Removes this game's temp files under `dir` (recursively) that no running process owns:
// leftovers of a write cut off by a crash. Returns how many went.
int RemoveStaleTempFiles(const std::filesystem::path& dir);

}  // namespace engine
