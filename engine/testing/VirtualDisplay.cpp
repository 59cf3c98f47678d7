#include "engine/testing/VirtualDisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
namespace {
// Set once a display was up: the leak check at exit stops every thread, and Mesa's software
// renderer leaves threads behind that make that stop crash. Leaks were not counted while the
// display was up anyway.
bool drewOnADisplay = false;
}  // namespace
extern "C" int __lsan_is_turned_off() { return drewOnADisplay ? 1 : 0; }
#endif

namespace engine::testing {

namespace {

std::string FindXvfb() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / "Xvfb";
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return {};
}

}  // namespace

VirtualDisplay::VirtualDisplay(int width, int height) {
  std::string xvfb = FindXvfb();
  if (xvfb.empty()) {
    reason_ = "Xvfb is not installed (scripts/setup installs it): skipping a test that draws";
    return;
  }
  installed_ = true;
  // A display number nobody holds. Two test programs may pick the same one at once: the
  // server that loses the race exits, and the next number is tried.
  int number = 90 + static_cast<int>(getpid() % 400);
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  for (int attempt = 0; attempt < 20 && pid_ <= 0; ++attempt, ++number) {
    for (int tries = 0; tries < 200; ++tries, ++number) {
      std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
      std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
      if (access(lock.c_str(), F_OK) != 0 && access(socket.c_str(), F_OK) != 0) break;
    }
    display_ = ":" + std::to_string(number);
    pid_t pid = fork();
    if (pid == 0) {
      int null = open("/dev/null", O_RDWR);
      if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
      }
      execl(xvfb.c_str(), "Xvfb", display_.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
            "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid < 0) {
      reason_ = "could not start Xvfb";
      return;
    }
    const std::string socket = "/tmp/.X11-unix/X" + display_.substr(1);
    bool up = false, exited = false;
    for (int i = 0; i < 200 && !up && !exited; ++i) {
      int status = 0;
      exited = waitpid(pid, &status, WNOHANG) == pid;
      up = !exited && access(socket.c_str(), F_OK) == 0;
      if (!up && !exited) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // Up, and still ours a moment later (a loser of the race exits once it sees the lock).
    if (up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      int status = 0;
      exited = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (up && !exited) {
      pid_ = pid;
    } else if (!exited) {
      kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
    }
  }
  if (pid_ <= 0) {
    reason_ = "Xvfb did not start";
    return;
  }
  if (const char* old = std::getenv("DISPLAY")) {
    previous_ = old;
    hadPrevious_ = true;
  }
  setenv("DISPLAY", display_.c_str(), 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
#if defined(__SANITIZE_ADDRESS__)
  // SDL's video and Mesa keep a few blocks for the life of the process (and Mesa's are in
  // drivers unloaded before the leak check, so they cannot be suppressed by name).
  __lsan_disable();
  drewOnADisplay = true;
#endif
}

VirtualDisplay::~VirtualDisplay() {
#if defined(__SANITIZE_ADDRESS__)
  if (pid_ > 0) __lsan_enable();
#endif
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (hadPrevious_)
    setenv("DISPLAY", previous_.c_str(), 1);
  else if (pid_ > 0)
    unsetenv("DISPLAY");
}

}  // namespace engine::testing
