#pragma once

#include <memory>
#include <string>

#include "engine/anim/AnimClip.h"

namespace engine {

// How a clip's pose joins the others: blended by weight, or added on top of the blended pose
// as its change from its own first frame (hit reactions over whatever else plays).
enum class AnimationBlendMode { Blend = 0, Additive = 1 };

// One named clip of an Animation component and how it is playing: time, speed, weight, enabled.
class AnimationState {
 public:
  AnimationState(std::string name, std::shared_ptr<const AnimClip> clip);

  const std::string& name() const { return name_; }
  const AnimClip& clip() const { return *clip_; }
  float length() const { return clip_->length; }

  // Seconds; unbounded for looping and ping-pong clips.
  float time() const { return static_cast<float>(time_); }
  void SetTime(float seconds);
  float normalizedTime() const { return static_cast<float>(time_ / clip_->length); }
  void SetNormalizedTime(float t) { SetTime(t * clip_->length); }
  float speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s; }
  float weight() const { return weight_; }
  void SetWeight(float w);
  // An enabled state advances with the frame and shows in the pose.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  // Default means the clip's own mode (Once when it has none).
  WrapMode wrapMode() const;
  void SetWrapMode(WrapMode m) { wrapMode_ = m; }
  // Higher layers take their weight first; lower ones share what is left.
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  AnimationBlendMode blendMode() const { return blendMode_; }
  void SetBlendMode(AnimationBlendMode m) { blendMode_ = m; }

 private:
  friend class Animation;
  std::string name_;
  std::shared_ptr<const AnimClip> clip_;
  double time_ = 0.0;
  float speed_ = 1.0f;
  float weight_ = 0.0f;
  bool enabled_ = false;
  WrapMode wrapMode_ = WrapMode::Default;
  int layer_ = 0;
  AnimationBlendMode blendMode_ = AnimationBlendMode::Blend;
  bool fresh_ = false;        // an event exactly at the current time still fires
  float fadeTarget_ = -1.0f;  // < 0: no fade
  float fadeRate_ = 0.0f;     // weight per second
};

}  // namespace engine
