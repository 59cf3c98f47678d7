#include "engine/data/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

// 0 on success, else errno. Folders that cannot be synced (EINVAL) are taken as done.
int SyncDir(const std::filesystem::path& dir) {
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
  temp += std::string(TEMP_FILE_SUFFIX);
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

  std::string error;
  if (!MakeParents(dir, error)) return fail(error, false);

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT)
      Log::Current().Error(fmt::format("cannot read {}: {}", file.string(), ErrnoText(errno)));
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    Log::Current().Error(fmt::format("cannot read {}: not a regular file", file.string()));
    return std::nullopt;
  }
  std::string content;
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      Log::Current().Error(fmt::format("cannot read {}: {}", file.string(), ErrnoText(err)));
      return std::nullopt;
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return content;
}

}  // namespace engine
