/*
 * Filters each line by level, then hands it to the capture, stderr and the sinks, in that order.
 * Current picks the log set by SetCurrent, or the process default while none is set.
 */
#include "engine/base/Log.h"

#include <cstdio>

namespace engine {

namespace {
// Only a pointer: SetCurrent does not take ownership, and null brings the default back.
Log* g_current = nullptr;
}

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Off: return "off";
  }
  return "?";
}

bool ParseLogLevel(std::string_view text, LogLevel& out) {
  for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error,
                     LogLevel::Off}) {
    if (LogLevelName(l) == text) {
      out = l;
      return true;
    }
  }
  return false;
}

Log::Log() = default;

void Log::Write(LogLevel level, std::string_view text) {
  // Off is the highest level, so setting it hides every line; the second test also drops a line
  // written at Off itself.
  if (level < level_ || level == LogLevel::Off) return;
  if (capturing_) captured_.push_back({level, std::string(text)});
  if (console_) {
    const char* prefix = level == LogLevel::Error ? "error: " : "";
    // The precision bounds the read, since a string_view need not end in a zero byte.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  }
  for (auto& [id, sink] : sinks_) sink(level, text);
}

int Log::AddSink(Sink sink) {
  // Ids count up from 1 and are not reused after a removal.
  sinks_.emplace_back(nextSink_, std::move(sink));
  return nextSink_++;
}

void Log::RemoveSink(int id) {
  std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

void Log::ClearSinks() { sinks_.clear(); }

bool Log::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts lines, not occurrences: a line holding the text twice adds 1.
int Log::Count(std::string_view text) const {
  int n = 0;
  for (const auto& line : captured_)
    if (line.text.find(text) != std::string::npos) ++n;
  return n;
}

Log& Log::ProcessDefault() {
  static Log log;
  return log;
}

Log& Log::Current() { return g_current ? *g_current : ProcessDefault(); }

void Log::SetCurrent(Log* log) { g_current = log; }

}  // namespace engine
