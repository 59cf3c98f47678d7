/*
 * Stores keys in time order and blends between the two around the asked time. AddKey is the one
 * way into the list, for the constructor and Read too, so times are finite, sorted and unique,
 * which Evaluate relies on.
 */
#include "engine/ui/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Fields.h"

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Key> keys) {
  for (const Key& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  // With t0 equal to t1 the second key replaces the first, leaving a constant v1.
  return AnimationCurve{{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}};
}

void AnimationCurve::AddKey(Key k) {
  if (!std::isfinite(k.time)) return;
  auto it = std::lower_bound(keys_.begin(), keys_.end(), k.time,
                             [](const Key& a, float t) { return a.time < t; });
  if (it != keys_.end() && it->time == k.time) {
    *it = k;
  } else {
    keys_.insert(it, k);
  }
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (std::isnan(time) || time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The two returns above keep time strictly inside the keys, so hi has a key before it and dt is
  // above zero.
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Key& k) { return t < k.time; });
  const Key& b = *hi;
  const Key& a = *(hi - 1);
  float dt = b.time - a.time;
  float s = (time - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Tangents are value per unit of time, hence the factor dt. Flat keys (0, 0) and (2, 10) at time
  // 1 give s = 0.5, h01 = 0.5 and the result 5.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

void AnimationCurve::Read(Fields& f) {
  if (!f.has("keys")) return;
  std::vector<std::vector<float>> raw;
  f.field("keys", raw);  // a wrong shape is reported here
  if (!f.ok()) return;
  // Filled in full before keys_ is touched, so a bad entry leaves the old curve standing.
  std::vector<Key> keys;
  for (const auto& k : raw) {
    if (k.size() != 2 && k.size() != 4) {
      f.Error("keys", "expected [time, value] or [time, value, inTangent, outTangent]");
      return;
    }
    keys.push_back({k[0], k[1], k.size() == 4 ? k[2] : 0.0f, k.size() == 4 ? k[3] : 0.0f});
  }
  keys_.clear();
  for (const Key& k : keys) AddKey(k);
}

}  // namespace engine
