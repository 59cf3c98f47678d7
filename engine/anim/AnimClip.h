#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Vec.h"
#include "engine/data/EnumNames.h"
#include "engine/scene/Message.h"

namespace engine {

class RecordReader;
class Transform;

// How a clip's time maps past its end.
enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

// A function called by name on the animated object when the clip passes `time`
// (normalised: 0 is the start, 1 the end).
struct AnimationEvent {
  float time = 0.0f;
  std::string function;
  MessageArg arg;
};

enum class CurveProperty { Position, Rotation, Scale };

// Writes one evaluated curve value (rotations as Euler degrees) to a local transform.
void ApplyCurveValue(Transform& target, CurveProperty property, Vec3 value);

// Keyframes of one local transform property of the object ("" path) or a named child.
// Rotation keys are Euler degrees, blended per angle so a key can turn past 180.
struct TransformCurve {
  struct Key {
    float time;  // normalised
    Vec3 value;
  };
  std::string path;
  CurveProperty property = CurveProperty::Position;
  std::vector<Key> keys;

  Vec3 Evaluate(float normalizedTime) const;
};

// A clip: its length, wrap mode, events, curves and root motion. Shared by animator states
// and named clips; immutable once loaded.
class AnimClip {
 public:
  std::string name;
  float length = 1.0f;  // seconds, > 0
  WrapMode wrapMode = WrapMode::Default;
  float speed = 1.0f;
  float frameRate = 30.0f;  // frames per second the clip was made at
  std::vector<AnimationEvent> events;  // sorted by time
  std::vector<TransformCurve> curves;
  // Root motion per second of clip time, in the object's own frame; degrees per second.
  Vec3 rootVelocity{0.0f};
  Vec3 rootAngularVelocity{0.0f};

  bool looping() const { return wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong; }

  // The clip of a data record; null after error lines naming the file and entry.
  static std::shared_ptr<AnimClip> Read(RecordReader& r);

  // The events passed while the unwrapped normalised time went from `from` to `to`, in the
  // order they were passed (several loops of a looping clip in one step give each loop's).
  // With includeStart an event exactly at `from` counts (the first step of a state).
  void CrossedEvents(double from, double to, bool includeStart,
                     std::vector<const AnimationEvent*>& out) const;
  static void CrossedEvents(const std::vector<AnimationEvent>& events, WrapMode wrap, double from,
                            double to, bool includeStart, std::vector<const AnimationEvent*>& out);

  // The clip's position (0..1) for an unwrapped normalised time, by its wrap mode.
  static float WrappedPosition(WrapMode wrap, double normalizedTime);

  // Writes the curves at that clip position onto root and its named children.
  void ApplyCurves(Transform& root, float position) const;
};

}  // namespace engine

VORLANE_ENUM_NAMES(engine::WrapMode, {"Default", 0}, {"Once", 1}, {"Loop", 2}, {"PingPong", 4},
                   {"ClampForever", 8})
VORLANE_ENUM_NAMES(engine::CurveProperty, {"position", 0}, {"rotation", 1}, {"scale", 2})
