#pragma once

#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

std::string_view LogLevelName(LogLevel level);
// Booleans in the game's log lines read "True" and "False".
inline const char* BoolName(bool b) { return b ? "True" : "False"; }
bool ParseLogLevel(std::string_view text, LogLevel& out);

struct LogLine {
  LogLevel level;
  std::string text;
};

// A log with sinks. Each World owns one; Log::Current() is the running World's log,
// or a process default that writes to stderr when no World exists.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  Log();

  void Write(LogLevel level, std::string_view text);
  void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }

  template <typename... Args>
  void Debugf(fmt::format_string<Args...> f, Args&&... args) {
    if (level_ > LogLevel::Debug) return;  // skip the formatting of hidden lines
    WriteFormatted(LogLevel::Debug, f, std::forward<Args>(args)...);
  }
  template <typename... Args>
  void Infof(fmt::format_string<Args...> f, Args&&... args) {
    WriteFormatted(LogLevel::Info, f, std::forward<Args>(args)...);
  }
  template <typename... Args>
  void Warningf(fmt::format_string<Args...> f, Args&&... args) {
    WriteFormatted(LogLevel::Warning, f, std::forward<Args>(args)...);
  }
  template <typename... Args>
  void Errorf(fmt::format_string<Args...> f, Args&&... args) {
    WriteFormatted(LogLevel::Error, f, std::forward<Args>(args)...);
  }

  // Lines below the level are dropped before any sink or capture sees them.
  void SetLevel(LogLevel level) { level_ = level; }
  LogLevel level() const { return level_; }

  int AddSink(Sink sink);
  void RemoveSink(int id);
  void ClearSinks();
  // The stderr sink every log starts with.
  void SetConsole(bool on) { console_ = on; }

  void StartCapture() { capturing_ = true; }
  void StopCapture() { capturing_ = false; }
  void ClearCaptured() { captured_.clear(); }
  const std::vector<LogLine>& Captured() const { return captured_; }
  // True when some captured line contains the text.
  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;

  static Log& Current();
  static Log& ProcessDefault();
  static void SetCurrent(Log* log);

 private:
  // Formats on the stack: a line of ordinary length costs no allocation when no capture keeps it.
  template <typename... Args>
  void WriteFormatted(LogLevel level, fmt::format_string<Args...> f, Args&&... args) {
    if (level < level_) return;
    fmt::basic_memory_buffer<char, 256> line;
    fmt::format_to(std::back_inserter(line), f, std::forward<Args>(args)...);
    Write(level, std::string_view(line.data(), line.size()));
  }

  LogLevel level_ = LogLevel::Info;
  bool console_ = true;
  bool capturing_ = false;
  std::vector<LogLine> captured_;
  std::vector<std::pair<int, Sink>> sinks_;
  int nextSink_ = 1;
};

}  // namespace engine
