#pragma once

#include <limits>

namespace engine::mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float DEG_2_RAD = 0.017453292f;
inline constexpr float RAD_2_DEG = 57.29578f;
inline constexpr float INFINITY_F = std::numeric_limits<float>::infinity();
// The smallest positive float, as the original engine defines its epsilon.
inline constexpr float EPSILON = std::numeric_limits<float>::denorm_min();

inline float Clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}
inline int Clamp(int value, int min, int max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}
inline float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }  // t clamped to [0, 1]
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);
// The shorter way round; the result is not wrapped.
float LerpAngle(float a, float b, float t);

float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
// Shortest signed difference in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// t wrapped into [0, length].
float Repeat(float t, float length);
// Triangle wave between 0 and length.
float PingPong(float t, float length);
float SmoothStep(float from, float to, float t);

// One critically damped smoothing step. smoothTime below 0.0001 counts as 0.0001; pass
// INFINITY_F for no top speed. The step has no default on purpose: the caller picks its clock.
// A zero step (a paused frame) returns current and leaves velocity alone.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float deltaTime);

bool Approximately(float a, float b);
// 1 for zero and positive values, -1 for negative ones.
float Sign(float f);

// Nearest whole number, halves to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
float RoundHalfEven(float f);
int RoundToInt(float f);
int FloorToInt(float f);
int CeilToInt(float f);

// Frame-rate independent easing: starting at 0, round-half-even(deltaTime * 1000) times move
// strength * 0.001 of the remaining way to 1.
float SpringLerp(float strength, float deltaTime);

}  // namespace engine::mathf
