#include "app/AppOptions.h"

#include <charconv>

namespace vorlane {

namespace {
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  if (text.empty()) return false;
  if constexpr (std::is_floating_point_v<T>) {
    try {
      size_t used = 0;
      out = static_cast<T>(std::stod(text, &used));
      return used == text.size() && out >= 0;
    } catch (...) {
      return false;
    }
  } else {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
  }
}
}  // namespace

std::string AppUsage() {
  return "usage: vorlane [--assets DIR] [--data-dir DIR] [--seed N] [--script FILE]\n"
         "               [--frames N | --seconds S] [--headless] [--log-level LEVEL]\n"
         "  LEVEL is debug, info, warning, error or off.\n";
}

std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error) {
  AppOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--assets") {
      if (!value(o.assetsDir)) return std::nullopt;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (a == "--seed") {
      if (!value(v) || !ParseNumber(v, o.seed)) return error = "--seed needs a whole number", std::nullopt;
    } else if (a == "--frames") {
      int n = 0;
      if (!value(v) || !ParseNumber(v, n) || n < 0) return error = "--frames needs a count", std::nullopt;
      o.frames = n;
    } else if (a == "--seconds") {
      double s = 0;
      if (!value(v) || !ParseNumber(v, s)) return error = "--seconds needs a number", std::nullopt;
      o.seconds = s;
    } else if (a == "--log-level") {
      if (!value(v) || !engine::ParseLogLevel(v, o.logLevel))
        return error = "--log-level needs debug, info, warning, error or off", std::nullopt;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace vorlane
