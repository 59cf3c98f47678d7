#pragma once

#include <vector>

namespace engine {

class Fields;

// A curve of keys (time, value, in and out tangents), cubic Hermite between neighbouring
// keys and holding the first and last values outside them. Keys made from (time, value)
// alone have flat tangents: a smooth step between two keys. Usable as a tween's curve.
class AnimationCurve {
 public:
  struct Key {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
  };

  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Key> keys);
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);

  // Kept sorted by time; a key at the time of another replaces it.
  void AddKey(Key k);
  void AddKey(float time, float value) { AddKey({time, value, 0.0f, 0.0f}); }
  const std::vector<Key>& keys() const { return keys_; }

  // 0 without keys.
  float Evaluate(float time) const;

  // From a file: {"keys": [[time, value, inTangent, outTangent], ...]}.
  void Read(Fields& f);

 private:
  std::vector<Key> keys_;
};

}  // namespace engine
