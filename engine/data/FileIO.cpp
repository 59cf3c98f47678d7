#include "engine/data/FileIO.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

namespace {

std::string ErrnoText(int err) {
  return std::error_code(err, std::generic_category()).message();
}

bool WriteAll(int fd, std::string_view content) {
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

std::atomic<std::uint64_t> folderSyncs{0};

// 0 on success, else errno. Folders that cannot be synced (EINVAL) are taken as done.
int SyncDir(const std::filesystem::path& dir) {
  ++folderSyncs;
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = 0;
  if (::fsync(fd) != 0 && errno != EINVAL) err = errno;
  ::close(fd);
  return err;
}

// Creates the missing folders above the file and syncs the folder holding each new
// one, so a fresh "Auto" folder survives a crash along with the file inside it.
bool MakeParents(const std::filesystem::path& dir, std::string& error) {
  if (dir.empty()) return true;
  std::error_code ec;
  std::vector<std::filesystem::path> created;
  for (auto d = dir; !d.empty() && !std::filesystem::exists(d, ec); d = d.parent_path()) {
    created.push_back(d);
    if (d == d.parent_path()) break;
  }
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    error = ec ? ec.message() : "not a folder";
    return false;
  }
  for (const auto& d : created) {
    if (int err = SyncDir(d.parent_path())) {
      error = "cannot sync folder " + d.parent_path().string() + ": " + ErrnoText(err);
      return false;
    }
  }
  return true;
}

}  // namespace

std::filesystem::path TempFileFor(const std::filesystem::path& target) {
  std::filesystem::path temp = target;
  temp += "." + std::to_string(::getpid()) + std::string(TEMP_FILE_SUFFIX);
  return temp;
}

bool WriteFileAtomic(const std::filesystem::path& target, std::string_view content) {
  const std::filesystem::path dir = target.parent_path();
  const std::filesystem::path temp = TempFileFor(target);
  auto fail = [&](const std::string& why, bool removeTemp) {
    if (removeTemp) ::unlink(temp.c_str());
    Log::Current().Error(fmt::format("cannot write {}: {}", target.string(), why));
    return false;
  };

  // One write at a time per process: the temp file's name is this process's.
  static std::mutex writing;
  std::lock_guard<std::mutex> lock(writing);

  std::string error;
  if (!MakeParents(dir, error)) return fail(error, false);

  auto create = [&] { return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644); };
  int fd = create();
  // Our own name already taken: a leftover of a write of ours (or of an earlier process
  // with our pid) cut off by a crash, since no other write of ours runs now.
  if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0) fd = create();
  if (fd < 0) return fail(ErrnoText(errno), false);
  if (!WriteAll(fd, content)) {
    int err = errno;
    ::close(fd);
    return fail(ErrnoText(err), true);
  }
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    return fail("sync failed: " + ErrnoText(err), true);
  }
  if (::close(fd) != 0) return fail("close failed: " + ErrnoText(errno), true);
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail(ErrnoText(errno), true);
  // The new content is in place but may not survive a crash: still a failed save.
  if (int err = SyncDir(dir)) return fail("cannot sync its folder: " + ErrnoText(err), false);
  return true;
}

std::uint64_t FolderSyncCount() {
  return folderSyncs.load();
}

bool RemoveFileDurable(const std::filesystem::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    Log::Current().Error(fmt::format("cannot delete {}: {}", file.string(), ErrnoText(errno)));
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    Log::Current().Error(fmt::format("cannot delete {}: it is a folder", file.string()));
    return false;
  }
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
    Log::Current().Error(fmt::format("cannot delete {}: {}", file.string(), ErrnoText(errno)));
    return false;
  }
  if (int err = SyncDir(file.parent_path())) {
    Log::Current().Error(
        fmt::format("deleted {} but cannot sync its folder: {}", file.string(), ErrnoText(err)));
    return false;
  }
  return true;
}

bool EnsureWritableFolder(const std::filesystem::path& dir, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::exists(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      error = "cannot create it: " + ec.message();
      return false;
    }
  }
  if (!std::filesystem::is_directory(dir, ec)) {
    error = "it is not a folder";
    return false;
  }
  // The only sure test of writability (permissions, read-only mounts) is to create a file.
  const std::filesystem::path probe = TempFileFor(dir / ".write-check");
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create files in it: " + ErrnoText(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

int RemoveStaleTempFiles(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  int removed = 0;
  std::error_code ec;
  fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code typeEc;
    if (!it->is_regular_file(typeEc)) continue;
    const std::string name = it->path().filename().string();
    if (name.size() <= TEMP_FILE_SUFFIX.size() ||
        name.compare(name.size() - TEMP_FILE_SUFFIX.size(), TEMP_FILE_SUFFIX.size(),
                     TEMP_FILE_SUFFIX) != 0)
      continue;
    // "<target>.<pid>.vorlane-tmp": kept while that process runs (and isn't us, who has
    // written nothing yet); any other shape is an older leftover.
    const std::string stem = name.substr(0, name.size() - TEMP_FILE_SUFFIX.size());
    const size_t dot = stem.rfind('.');
    long pid = 0;
    if (dot != std::string::npos) {
      const char* first = stem.data() + dot + 1;
      const char* last = stem.data() + stem.size();
      auto [p, pec] = std::from_chars(first, last, pid);
      if (pec != std::errc() || p != last) pid = 0;
    }
    const bool owned = pid > 0 && pid != ::getpid() &&
                       (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
    if (owned) continue;
    if (::unlink(it->path().c_str()) == 0) {
      ++removed;
      Log::Current().Info(fmt::format("removed the leftover temp file {}", it->path().string()));
    }
  }
  return removed;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file, std::size_t maxBytes,
                                    std::string& error) {
  error.clear();
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) error = fmt::format("cannot read {}: {}", file.string(), ErrnoText(errno));
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = fmt::format("cannot read {}: not a regular file", file.string());
    return std::nullopt;
  }
  auto tooLarge = [&] {
    ::close(fd);
    error = fmt::format("cannot read {}: larger than the {} bytes allowed", file.string(), maxBytes);
    return std::nullopt;
  };
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();
  std::string content;
  // Sized once from the file's size; a file that grows while it is read still fits.
  content.reserve(static_cast<size_t>(st.st_size));
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      error = fmt::format("cannot read {}: {}", file.string(), ErrnoText(err));
      return std::nullopt;
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (static_cast<size_t>(n) > maxBytes - content.size()) return tooLarge();
    content.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return content;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file, std::size_t maxBytes) {
  std::string error;
  std::optional<std::string> content = ReadFile(file, maxBytes, error);
  if (!error.empty()) Log::Current().Error(error);
  return content;
}

}  // namespace engine
