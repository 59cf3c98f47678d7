#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vorlane {

// The text form of a save's time stamp: local time "yyyy-MM-ddTHH:mm:ss", read and written the
// same way whatever the device's language.
class TimeStamp {
 public:
  static std::string Format(std::chrono::local_seconds t);
  // None for anything but a valid date and time in that exact form.
  static std::optional<std::chrono::local_seconds> Parse(std::string_view text);
  static std::chrono::local_seconds Now();
};

}  // namespace vorlane
