#pragma once

#include <string>
#include <string_view>

namespace engine {

// A sound: a name and a length in seconds. Clips come from the sound clip table
// (assets/clips/sounds.json) and live as long as their World.
class AudioClip {
 public:
  AudioClip(std::string name, float length) : name_(std::move(name)), length_(length) {}

  const std::string& name() const { return name_; }
  float length() const { return length_; }

  // The running World's clip of that name; null and a log line when there is none.
  static const AudioClip* Find(std::string_view name);

 private:
  std::string name_;
  float length_;
};

}  // namespace engine
