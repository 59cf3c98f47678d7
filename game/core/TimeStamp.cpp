/*
 * Turns local times into fixed-width text and back, and supplies the current local time. Format
 * and Parse mirror each other to the second, while Now asks the function held by Clock first and
 * falls back to the system time. That function is shared by the whole process, so one call to
 * SetClock changes every later Now.
 */
#include "game/core/TimeStamp.h"

#include <cctype>
#include <ctime>

#include <fmt/format.h>

namespace vorlane {

namespace {

std::function<std::chrono::local_seconds()>& Clock() {
  static std::function<std::chrono::local_seconds()> clock;
  return clock;
}

// Does no bounds check, so the caller must have verified the length first, as Parse does. Signs
// and spaces fail, which means a parsed value can't be negative.
bool Digits(std::string_view text, size_t at, size_t count, int& out) {
  out = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

std::string TimeStamp::Format(std::chrono::local_seconds t) {
  using namespace std::chrono;
  // Rounding down keeps the remainder non-negative before 1970 too: one second before the epoch
  // gives 1969-12-31 and 23:59:59.
  const local_days day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> hms{t - day};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(ymd.year()),
                     static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), hms.hours().count(),
                     hms.minutes().count(), hms.seconds().count());
}

std::optional<std::chrono::local_seconds> TimeStamp::Parse(std::string_view text) {
  using namespace std::chrono;
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  int y, mo, d, h, mi, s;
  if (!Digits(text, 0, 4, y) || !Digits(text, 5, 2, mo) || !Digits(text, 8, 2, d) ||
      !Digits(text, 11, 2, h) || !Digits(text, 14, 2, mi) || !Digits(text, 17, 2, s)) {
    return std::nullopt;
  }
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // The digits alone would let 2023-02-29 through; ok() rejects it by the calendar.
  if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  return local_days{ymd} + hours{h} + minutes{mi} + seconds{s};
}

void TimeStamp::SetClock(std::function<std::chrono::local_seconds()> clock) {
  Clock() = std::move(clock);
}

std::chrono::local_seconds TimeStamp::Now() {
  if (const auto& clock = Clock()) return clock();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  using namespace std::chrono;
  // std::tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 1 becomes
  // 2024-02.
  const year_month_day ymd{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                           day{static_cast<unsigned>(local.tm_mday)}};
  return local_days{ymd} + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

}  // namespace vorlane
