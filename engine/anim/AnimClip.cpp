/*
 * Reads animation clips from JSON records and answers what playback asks of them: the position in
 * the clip for a running time, the events passed in a step and the curve values at a position.
 * Times here are fractions of the clip's length, and unwrapped ones keep counting, so 2.25 is a
 * quarter into the third loop. Read rejects a clip on errors and sorts its events; Evaluate relies
 * on the key order that ReadCurve checks.
 */
#include "engine/data/JsonRead.h"
#include "engine/anim/AnimClip.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/anim/RecordReader.h"
#include "engine/base/Quaternion.h"
#include "engine/scene/Transform.h"

namespace engine {

void ApplyCurveValue(Transform& target, CurveProperty property, Vec3 value) {
  switch (property) {
    case CurveProperty::Position:
      target.SetLocalPosition(value);
      break;
    case CurveProperty::Rotation:
      target.SetLocalRotation(Euler(value));
      break;
    case CurveProperty::Scale:
      target.SetLocalScale(value);
      break;
  }
}

// Holds the first and last values outside the keys and blends linearly between them. With keys of
// 0 at time 0.2 and 10 at 0.6, t = 0.3 gives u = 0.25 and the value 2.5.
Vec3 TransformCurve::Evaluate(float t) const {
  if (keys.empty()) return Vec3(0.0f);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& b = keys[i];
    // Stops at the first key at or after t. Two inner keys at the same time therefore make a jump:
    // the first shows at that time, and blending goes on from the second.
    if (t > b.time) continue;
    const Key& a = keys[i - 1];
    float span = b.time - a.time;
    float u = span > 0.0f ? (t - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * u;
  }
  return keys.back().value;
}

namespace {

bool ReadEvent(RecordReader& r, AnimationEvent& e) {
  // Comparing with the count at entry keeps errors from earlier records from failing this one.
  int before = r.errors();
  r.Number("time", e.time, 0.0f, 1.0f);
  if (!r.String("function", e.function) || e.function.empty())
    r.Error("function", "an event needs the name of the function it calls");
  // Counts the argument keys present, even those whose value can't be read; with none, the event
  // keeps its default argument.
  int args = 0;
  if (r.Has("int")) {
    int v = 0;
    if (r.Int("int", v)) e.arg = v;
    ++args;
  }
  if (r.Has("float")) {
    float v = 0.0f;
    if (r.Number("float", v)) e.arg = v;
    ++args;
  }
  if (r.Has("string")) {
    std::string v;
    if (r.String("string", v)) e.arg = v;
    ++args;
  }
  if (args > 1) r.Error("int", "an event carries at most one of \"int\", \"float\", \"string\"");
  r.CheckUnknown();
  return r.errors() == before;
}

bool ReadCurve(RecordReader& r, TransformCurve& c) {
  int before = r.errors();
  r.String("path", c.path);
  if (!r.Has("property")) r.Error("property", "needed: position, rotation or scale");
  r.Enum("property", c.property);
  const nlohmann::json* keys = r.Array("keys");
  if (keys) {
    if (keys->empty()) r.Error("keys", "a curve needs at least one key");
    // Lies below every allowed time, so the first key passes the order check.
    float last = -1.0f;
    for (const auto& k : *keys) {
      float f[4] = {};
      size_t count = 0;
      std::string why;
      if (!json_read::ToFloats(k, f, 4, 4, count, why)) {
        r.Error("keys", "each key is [time, x, y, z]: " + why);
        break;
      }
      const float t = f[0];
      // Equal times are allowed, as they make a jump in the curve.
      if (t < 0.0f || t > 1.0f || t < last) {
        r.Error("keys", "key times are normalised (0..1) and must not go backwards");
        break;
      }
      last = t;
      c.keys.push_back({t, Vec3(f[1], f[2], f[3])});
    }
  }
  r.CheckUnknown();
  return r.errors() == before;
}

}  // namespace

std::shared_ptr<AnimClip> AnimClip::Read(RecordReader& r) {
  if (!r.ok()) return nullptr;
  int before = r.errors();
  auto clip = std::make_shared<AnimClip>();
  r.String("name", clip->name);
  if (!r.Has("length")) r.Error("length", "a clip needs its length in seconds");
  // The lower bound keeps the length above zero, since playback divides by it.
  r.Number("length", clip->length, 1e-4f);
  if (r.Has("loop") && r.Has("wrapMode"))
    r.Error("loop", "give \"loop\" or \"wrapMode\", not both");
  bool loop = false;
  // A false "loop" means Once, not Default.
  if (r.Bool("loop", loop)) clip->wrapMode = loop ? WrapMode::Loop : WrapMode::Once;
  r.Enum("wrapMode", clip->wrapMode);
  r.Number("speed", clip->speed);
  r.Number("frameRate", clip->frameRate, 1.0f);
  if (const nlohmann::json* events = r.Array("events")) {
    for (size_t i = 0; i < events->size(); ++i) {
      RecordReader er((*events)[i], r.file(), r.where() + fmt::format(" event {}", i + 1), r.log(),
                      r.errors());
      AnimationEvent e;
      if (er.ok() && ReadEvent(er, e)) clip->events.push_back(std::move(e));
    }
  }
  // Stable, so events at the same time keep their order from the record.
  std::stable_sort(
      clip->events.begin(), clip->events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  if (const nlohmann::json* curves = r.Array("curves")) {
    for (size_t i = 0; i < curves->size(); ++i) {
      RecordReader cr((*curves)[i], r.file(), r.where() + fmt::format(" curve {}", i + 1), r.log(),
                      r.errors());
      TransformCurve c;
      if (cr.ok() && ReadCurve(cr, c)) clip->curves.push_back(std::move(c));
    }
  }
  if (const nlohmann::json* rm = r.Object("rootMotion")) {
    RecordReader mr(*rm, r.file(), r.where() + " rootMotion", r.log(), r.errors());
    mr.Vector("velocity", clip->rootVelocity);
    mr.Vector("angularVelocity", clip->rootAngularVelocity);
    mr.CheckUnknown();
  }
  r.CheckUnknown();
  // Checked after all sections, so one load can log mistakes in several entries; a single bad
  // event or curve rejects the whole clip.
  if (r.errors() != before) return nullptr;
  return clip;
}

void AnimClip::CrossedEvents(double from, double to, bool includeStart,
                             std::vector<const AnimationEvent*>& out) const {
  CrossedEvents(events, wrapMode, from, to, includeStart, out);
}

// Turns each event into the unwrapped times at which it is passed, keeps those within the step and
// appends them to out in passing order. The start is left out by default, so an event on the
// border of two steps fires once. Looping from 0.9 to 2.3, an event at 0.25 is passed at 1.25 and
// 2.25.
void AnimClip::CrossedEvents(const std::vector<AnimationEvent>& events, WrapMode wrap, double from,
                             double to, bool includeStart,
                             std::vector<const AnimationEvent*>& out) {
  if (events.empty() || (from == to && !includeStart)) return;
  const bool forward = to >= from;
  const double lo = std::min(from, to);
  const double hi = std::max(from, to);
  struct Hit {
    double at;
    size_t index;
    const AnimationEvent* e;
  };
  // Reused: events are crossed every few frames by every animator, and must not cost a
  // heap allocation each time.
  static thread_local std::vector<Hit> hits;
  // The list outlives the call, so hits of the previous one must go.
  hits.clear();
  auto consider = [&](double p, size_t i) {
    bool in = forward ? ((includeStart ? p >= from : p > from) && p <= to)
                      : ((includeStart ? p <= from : p < from) && p >= to);
    if (in) hits.push_back({p, i, &events[i]});
  };
  for (size_t i = 0; i < events.size(); ++i) {
    const double e = events[i].time;
    if (wrap == WrapMode::Loop) {
      // Every loop k passes the event at k + e.
      double k0 = std::max(0.0, std::floor(lo - e));
      // Starts at the last pass at or before lo, so none inside the step is missed; loops before
      // time 0 don't count.
      for (double k = k0; k + e <= hi; k += 1.0) consider(k + e, i);
    } else if (wrap == WrapMode::PingPong) {
      // Cycle k runs forward over [2k, 2k+1] and back over [2k+1, 2k+2].
      double k0 = std::max(0.0, std::floor((lo - 2.0) / 2.0));
      // Starts a cycle early, and consider drops what lies outside. From 2.5 to 4, an event at
      // 0.25 is passed once, at 3.75 on the way back.
      for (double k = k0; 2.0 * k <= hi; k += 1.0) {
        consider(2.0 * k + e, i);
        // An event at 0 or 1 sits on a turning point, where the way back would count it twice: for
        // 1, both times are 2k + 1.
        if (e > 0.0 && e < 1.0) consider(2.0 * k + 2.0 - e, i);
      }
    } else {
      // Without looping an event has one time, so a step wholly past 1 finds nothing.
      consider(e, i);
    }
  }
  // A handful at most: an insertion sort, which keeps equal times in event order and, unlike
  // std::stable_sort, never asks for a buffer.
  const auto before = [forward](const Hit& a, const Hit& b) {
    // Backwards, events at equal times come in reverse too, mirroring the forward order.
    if (a.at != b.at) return forward ? a.at < b.at : a.at > b.at;
    return forward ? a.index < b.index : a.index > b.index;
  };
  for (size_t i = 1; i < hits.size(); ++i)
    for (size_t j = i; j > 0 && before(hits[j], hits[j - 1]); --j) std::swap(hits[j], hits[j - 1]);
  for (const Hit& h : hits) out.push_back(h.e);
}

// Loop turns 2.25 into 0.25 and -0.25 into 0.75, while PingPong turns 1.25 into 0.75 and holds
// negative times at 0. The other modes clamp to 0..1.
float AnimClip::WrappedPosition(WrapMode wrap, double t) {
  switch (wrap) {
    case WrapMode::Loop: {
      double f = t - std::floor(t);
      // The exact end of a loop shows the end pose rather than jumping to the start.
      if (f == 0.0 && t > 0.0) return 1.0f;
      return static_cast<float>(f);
    }
    case WrapMode::PingPong: {
      double m = std::fmod(std::max(0.0, t), 2.0);
      return static_cast<float>(m <= 1.0 ? m : 2.0 - m);
    }
    default:
      return static_cast<float>(std::clamp(t, 0.0, 1.0));
  }
}

// Writes without blending, so of two curves for the same property and path the later one wins.
void AnimClip::ApplyCurves(Transform& root, float position) const {
  for (const TransformCurve& c : curves) {
    Transform* target = c.path.empty() ? &root : root.Find(c.path);
    // A clip may name children this object lacks; their curves are skipped.
    if (!target) continue;
    Vec3 v = c.Evaluate(position);
    ApplyCurveValue(*target, c.property, v);
  }
}

}  // namespace engine
