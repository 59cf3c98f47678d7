#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace vorlane {

// The command line of the `vorlane` executable.
struct AppOptions {
  std::string dataDir;
  std::string assetsDir = "assets";
  std::uint32_t seed = 0;
  std::string script;
  std::string statsFile;
  // At most one of the two stop limits is set.
  std::optional<int> frames;
  std::optional<double> seconds;
  bool headless = false;
  // The sound device in a headless run as well (a window opens it anyway).
  bool sound = false;
  // A window of this size (pixels), or the whole screen; the default is 1280 × 720.
  int windowWidth = 1280;
  int windowHeight = 720;
  bool fullscreen = false;
  // Renders the run's frames (--frames, 1 unless given) and writes the last one here as a PNG.
  std::string screenshot;
  // Ends the run with a short account of what happened (areas, objectives, saves, frames).
  bool summary = false;
  bool help = false;
  engine::LogLevel logLevel = engine::LogLevel::Info;
};

// Longest run --seconds accepts (a week): beyond it a frame count would overflow long before
// anyone waits for the end.
// The largest window side --window takes.
inline constexpr int kMaxWindowSide = 16384;

inline constexpr double kMaxRunSeconds = 7.0 * 24 * 3600;

// Parses argv; on a bad option returns nullopt and fills `error`.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error);
std::string AppUsage();

}  // namespace vorlane
