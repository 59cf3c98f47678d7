#pragma once

#include "engine/base/Log.h"

namespace engine::testing {

// Makes a quiet, capturing log current for the life of a test.
struct CapturedLog {
  CapturedLog() {
    log.SetConsole(false);
    log.StartCapture();
    Log::SetCurrent(&log);
  }
  ~CapturedLog() { Log::SetCurrent(nullptr); }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  Log log;
};

}  // namespace engine::testing
