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
  std::optional<int> frames;
  std::optional<double> seconds;
  bool headless = false;
  bool help = false;
  engine::LogLevel logLevel = engine::LogLevel::Info;
};

// Parses argv; on a bad option returns nullopt and fills `error`.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error);
std::string AppUsage();

}  // namespace vorlane
