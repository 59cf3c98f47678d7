#pragma once

#include "engine/base/Hash.h"

namespace engine {

// What one layer of an animator is playing, as read by the game each frame.
struct AnimatorStateInfo {
  int shortNameHash = 0;
  int fullPathHash = 0;  // "Layer.State"
  int tagHash = 0;
  // Unwrapped: a looping state grows by one per loop, a finished one keeps growing past 1.
  float normalizedTime = 0.0f;
  float length = 0.0f;  // seconds of one pass of the clip
  float speed = 1.0f;
  bool loop = false;

  // True for the short name or the full "Layer.State" name.
  bool IsName(std::string_view name) const {
    int h = static_cast<int>(StringHash(name));
    return h == shortNameHash || h == fullPathHash;
  }
  bool IsTag(std::string_view tag) const { return static_cast<int>(StringHash(tag)) == tagHash; }
};

}  // namespace engine
