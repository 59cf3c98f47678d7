#pragma once

#include <chrono>
#include <functional>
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
  // The device's local time, or the clock set below.
  static std::chrono::local_seconds Now();
  // The clock of a run that must repeat exactly (stamps to the second decide which
  // slot is the newer); empty goes back to the device's clock.
  static void SetClock(std::function<std::chrono::local_seconds()> clock);
};

}  // namespace vorlane
