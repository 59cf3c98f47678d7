#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// A sound: a name, a length in seconds and the sound file that holds its samples (none for a
// clip made in code, which plays silent). Clips come from the sound clip table
// (assets/clips/sounds.json) and live as long as their World. The length is the table's: it
// decides how long a voice plays, in headless runs as with a device.
class AudioClip {
 public:
  AudioClip(std::string name, float length, std::filesystem::path file = {})
      : name_(std::move(name)), length_(length), file_(std::move(file)) {}

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  const std::filesystem::path& file() const { return file_; }

  // The running World's clip of that name; null and a log line when there is none.
  static const AudioClip* Find(std::string_view name);

 private:
  std::string name_;
  float length_;
  std::filesystem::path file_;
};

}  // namespace engine
