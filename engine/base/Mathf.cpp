#include "engine/base/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine::mathf {

float InverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

float LerpAngle(float a, float b, float t) {
  float delta = Repeat(b - a, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return a + delta * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float Repeat(float t, float length) {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  // A paused frame: the formula below would give 0/0 for the velocity.
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTarget = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float output = target + (change + temp) * e;
  // Passing the target stops on it. As in the original, the test also fires when the output lands
  // exactly on the target, and when current equals the target and the output falls below it.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    velocity = 0.0f;
  }
  return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float deltaTime) {
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), EPSILON * 8.0f);
}

float Sign(float f) {
  return f >= 0.0f ? 1.0f : -1.0f;
}

// nearbyint follows the current rounding mode, which is round-to-nearest-even by default.
float RoundHalfEven(float f) {
  return std::nearbyint(f);
}

int RoundToInt(float f) {
  return static_cast<int>(std::nearbyint(f));
}

int FloorToInt(float f) {
  return static_cast<int>(std::floor(f));
}

int CeilToInt(float f) {
  return static_cast<int>(std::ceil(f));
}

float SpringLerp(float strength, float deltaTime) {
  float rounded = RoundHalfEven(deltaTime * 1000.0f);
  long long steps = rounded > 0.0f ? static_cast<long long>(std::min(rounded, 1e15f)) : 0;
  float fraction = strength * 0.001f;
  float v = 0.0f;
  // Stepped in float like the original; once v stops changing, further steps change nothing.
  for (long long i = 0; i < steps; ++i) {
    float next = v + fraction * (1.0f - v);
    if (next == v) break;
    v = next;
  }
  return v;
}

}  // namespace engine::mathf
