/*
 * Turns the argument list into an AppOptions in one pass from left to right, then checks the
 * options against each other. The first problem stores a message in the caller's error string and
 * gives nullopt, so a caller never sees half-filled options. A repeated option isn't an error: the
 * last one counts. Because the cross-checks run after the loop, the order in which options are
 * given doesn't change whether a combination is accepted.
 */
#include "app/AppOptions.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace vorlane {

namespace {

// Accepts the text only when from_chars has used all of it: "12" passes, while "12x" stops at the
// x and is refused. Leading spaces, a plus sign and values too large for T fail as well, and a
// minus sign fails when T is unsigned.
template <typename T>
bool ParseWhole(const std::string& text, T& out) {
  if (text.empty()) return false;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}

// A finite number in [0, kMaxRunSeconds]; "inf", "nan" and "1e300" are refused.
bool ParseSeconds(const std::string& text, double& out) {
  if (text.empty()) return false;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // from_chars itself reads "inf" and "nan" as valid numbers, so a complete parse isn't enough and
  // the value has to be checked too.
  return ec == std::errc() && p == text.data() + text.size() && std::isfinite(out) && out >= 0.0 &&
         out <= kMaxRunSeconds;
}

}  // namespace

std::string AppUsage() {
  // The limits and defaults here are plain text: 604800 repeats kMaxRunSeconds (7 * 24 * 3600) and
  // 1280x720 repeats the defaults in AppOptions, so they have to be changed together.
  return "usage: vorlane [--assets DIR] [--data-dir DIR] [--seed N] [--script FILE]\n"
         "               [--frames N | --seconds S] [--headless] [--stats FILE]\n"
         "               [--log-level LEVEL] [--summary] [--window WxH] [--fullscreen] [--screenshot FILE]\n"
         "               [--sound]\n"
         "  The game opens a window when a display is there, unless --headless is given.\n"
         "  --sound       plays through the sound device in a headless run too (a window does\n"
         "                unless it only takes a screenshot); the run then keeps real time\n"
         "  --window WxH  the window's size in pixels (default 1280x720); --fullscreen fills the\n"
         "                screen\n"
         "  --summary     ends the run with what happened: areas, objectives, kills, saves\n"
         "  The log goes to vorlane.log in the data folder and, from LEVEL up, to the terminal.\n"
         "  --screenshot FILE  draws the run's frames (--frames, 1 unless given), writes the\n"
         "                last as a PNG and stops; needs a display\n"
         "  --frames N    stop after N frames; --seconds S stops after S seconds of game time\n"
         "                (0 to 604800); the two can't be combined\n"
         "  --script FILE scripted input; the run stops shortly after the script's last event\n"
         "  --stats FILE  write the run's frame times (median, p99, the area-load frame) as JSON\n"
         "  LEVEL is debug, info, warning, error or off.\n"
         "Without --frames, --seconds or --script the game runs until interrupted (Ctrl+C).\n";
}

std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error) {
  AppOptions o;
  auto bad = [&](std::string message) -> std::optional<AppOptions> {
    error = std::move(message);
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the option as its value, whatever it looks like: "--script
    // --headless" makes "--headless" the script's name. Moving i on keeps the loop from reading
    // the value as an option, while a still refers to the option itself.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    // These four have their value read into v before the chain below, so their branches only parse
    // it. An option added here must not call value() again, or it would swallow the next argument.
    const bool takesNumber = a == "--seed" || a == "--frames" || a == "--seconds" || a == "--log-level";
    if (takesNumber && !value(v)) return std::nullopt;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--sound") {
      o.sound = true;
    } else if (a == "--assets") {
      if (!value(o.assetsDir)) return std::nullopt;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
      if (o.dataDir.empty()) return bad("--data-dir needs a folder");
    } else if (a == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (a == "--stats") {
      if (!value(o.statsFile)) return std::nullopt;
      if (o.statsFile.empty()) return bad("--stats needs a file name");
    } else if (a == "--seed") {
      if (!ParseWhole(v, o.seed)) return bad("--seed needs a whole number");
    } else if (a == "--frames") {
      // A signed int lets "-5" parse, hence the separate test for negatives; 0 is allowed here and
      // refused later only for a screenshot.
      int n = 0;
      if (!ParseWhole(v, n) || n < 0) return bad("--frames needs a count");
      o.frames = n;
    } else if (a == "--seconds") {
      double s = 0;
      if (!ParseSeconds(v, s))
        return bad(fmt::format("--seconds needs a number of seconds from 0 to {}", kMaxRunSeconds));
      o.seconds = s;
    } else if (a == "--summary") {
      o.summary = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--window") {
      if (!value(v)) return std::nullopt;
      // Splits at the first x: "1280x720" gives "1280" and "720". In "1280x720x2" the second part
      // is "720x2", which ParseWhole refuses, as it does the empty width of "x720".
      size_t x = v.find('x');
      int w = 0, h = 0;
      if (x == std::string::npos || !ParseWhole(v.substr(0, x), w) || !ParseWhole(v.substr(x + 1), h) ||
          w < 1 || h < 1 || w > kMaxWindowSide || h > kMaxWindowSide)
        return bad(fmt::format("--window needs a size WxH, each side from 1 to {}", kMaxWindowSide));
      o.windowWidth = w;
      o.windowHeight = h;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
      if (o.screenshot.empty()) return bad("--screenshot needs a file name");
    } else if (a == "--log-level") {
      if (!engine::ParseLogLevel(v, o.logLevel))
        return bad("--log-level needs debug, info, warning, error or off");
    } else {
      return bad("unknown option " + a);
    }
  }
  if (o.frames && o.seconds) return bad("--frames and --seconds can't be used together");
  if (!o.screenshot.empty() && o.headless) return bad("--screenshot needs a window, not --headless");
  if (!o.screenshot.empty() && o.seconds) return bad("--screenshot counts --frames, not --seconds");
  // The default comes after the --seconds checks, so it can't set a second stop limit, and before
  // the next line, which reads *o.frames and needs it to hold a value.
  if (!o.screenshot.empty() && !o.frames) o.frames = 1;
  if (!o.screenshot.empty() && *o.frames < 1) return bad("--screenshot needs at least one frame");
  return o;
}

}  // namespace vorlane
