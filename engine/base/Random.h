#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "engine/base/Vec.h"

namespace engine {

// One seedable uniform generator (each World owns one). The same seed gives the same numbers on
// every platform: the draws are made from raw mt19937 output, not from the library's
// distributions.
class Random {
 public:
  explicit Random(std::uint32_t seed = 0) : engine_(seed) {}

  void Seed(std::uint32_t seed) { engine_.seed(seed); }

  // Whole number in [a, b): b itself is never drawn. When b <= a the range is empty and a is
  // returned.
  int Range(int a, int b);
  // Real number between a and b, both included (either order).
  float Range(float a, float b);
  // Real number in [0, 1], both included.
  float value();

  Vec3 insideUnitSphere();
  Vec2 insideUnitCircle();
  Vec3 onUnitSphere();
  // Uniformly distributed rotation.
  Quat rotation();

  // For tests: the next real-number draws (value, and Range of two floats) return these, in
  // order, as they stand. Whole-number draws keep using the generator. A real-number draw
  // after the script ran out also does, and is counted.
  void Script(std::vector<float> draws);
  void EndScript();
  size_t scriptedLeft() const { return script_.size(); }
  int overdrawn() const { return overdrawn_; }

 private:
  bool Scripted(float& out);

  std::mt19937 engine_;
  std::deque<float> script_;
  bool scripting_ = false;
  int overdrawn_ = 0;
};

}  // namespace engine
