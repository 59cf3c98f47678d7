#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class Log;

// Decoded samples of one sound file: floats in [-1, 1], one or two channels interleaved.
struct SoundData {
  int rate = 0;
  int channels = 1;
  std::vector<float> samples;

  size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
  double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0.0; }
};

// Reads a WAV (any format SDL reads) or Ogg Vorbis file, told apart by their first bytes;
// more than two channels are mixed down to one. A missing, empty or corrupt file is one error
// line naming it and a null result.
std::shared_ptr<const SoundData> LoadSoundFile(const std::filesystem::path& file, Log& log);
// The same for bytes already read; `name` is what the log line calls them.
std::shared_ptr<const SoundData> DecodeSound(std::string_view bytes, std::string_view name, Log& log);

}  // namespace engine
