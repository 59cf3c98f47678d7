#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationState.h"
#include "engine/scene/Component.h"

namespace engine {

// Named clips played on an object: each advances by scaled time × its speed, wraps or clamps
// by its wrap mode, writes its curves onto the object and its named children and sends its
// events by name. A clip that plays once stops on its last pose. Clips come from a clip set of
// assets/clips/<clipTable>.json or from AddClip.
class Animation : public Component {
  VORLANE_COMPONENT(Animation)

 public:
  void Read(Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Adds (or replaces) a clip under a name; false and a log line for a bad clip.
  bool AddClip(std::shared_ptr<const AnimClip> clip, std::string_view name);
  const AnimClip* GetClip(std::string_view name) const;
  int clipCount() const { return static_cast<int>(states_.size()); }

  // The state of a clip; null when there is no clip of that name.
  AnimationState* State(std::string_view name);
  AnimationState* operator[](std::string_view name) { return State(name); }

  // The default clip.
  const std::string& clip() const { return defaultClip_; }
  void SetClip(std::string_view name) { defaultClip_ = std::string(name); }
  bool playAutomatically = false;

  // Plays a clip alone (the default clip without a name). A clip already playing keeps its
  // time; a stopped one that is at its end starts again. False when there is no such clip.
  bool Play();
  bool Play(std::string_view name);
  // Fades the clip in and every other playing clip out over fadeLength seconds.
  bool CrossFade(std::string_view name, float fadeLength = 0.3f);
  // Stops and rewinds every clip, or one; the pose stays where it is.
  void Stop();
  void Stop(std::string_view name);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const {
    for (const auto& s : states_)
      if (s->enabled_) return true;
    return false;
  }
  // Writes the pose of the enabled clips now (also at time scale 0).
  void Sample();

  // The animation pass (AnimationSystem calls it).
  void Advance(float dt);

 private:
  AnimationState* Find(std::string_view name) const;
  void BeginPlay(AnimationState& s);
  void ApplyPose(const std::vector<AnimationState*>& states);
  void LoadClipSet();
  // A part's pose before any clip moved it, taken the first time only additive clips move it.
  Vec3 RestPose(const std::string& path, CurveProperty property, const Transform& t);
  struct RestValue {
    std::string path;
    CurveProperty property;
    Vec3 value;
  };
  std::vector<RestValue> restPose_;

  std::string defaultClip_;
  std::string clipTable_ = "legacy";
  std::string clipSet_;
  std::vector<std::unique_ptr<AnimationState>> states_;
  bool loaded_ = false;
  std::uint64_t generation_ = 0;
  std::vector<std::string> warnedPaths_;
};

}  // namespace engine
