#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

class World;

// The sound clips of the game by name, read from assets/clips/sounds.json on first use.
class AudioClipTable {
 public:
  static constexpr const char* kFile = "clips/sounds.json";

  explicit AudioClipTable(World& world) : world_(world) {}

  // Null and a log line when there is no such clip.
  const AudioClip* Find(std::string_view name);
  // Adds a clip made in code (or replaces one); null for a bad name or length.
  const AudioClip* Add(std::string_view name, float length);
  size_t size();

 private:
  void Load();

  World& world_;
  bool loaded_ = false;
  std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
};

}  // namespace engine
