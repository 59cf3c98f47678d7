/*
 * Plays named clips on an object, blending them by weight and layer. Play, CrossFade and Stop just
 * change the states; Advance then moves times and fades, collects passed events, writes the
 * blended pose through ApplyPose and sends the events last. The clip set is loaded on first need,
 * and the component is registered with the AnimationSystem while enabled. AddClip raises
 * generation_, by which Advance notices that an event handler has changed the states.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Scratch.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(Animation)

void Animation::Read(Fields& f) {
  f.field("clip", defaultClip_)
      .field("playAutomatically", playAutomatically)
      .field("clipTable", clipTable_)
      .field("clipSet", clipSet_);
}

void Animation::LoadClipSet() {
  if (loaded_) return;
  // Set before the load, so a failure is logged once and not tried again.
  loaded_ = true;
  if (clipSet_.empty()) return;
  const auto* clips = world().System<AnimationSystem>().LoadClipSet(clipTable_, clipSet_);
  if (!clips) {
    world().log().Errorf("Animation on '{}': no clips (clip set \"{}\" of clips/{}.json)",
                         gameObject().name(), clipSet_, clipTable_);
    return;
  }
  for (const auto& c : *clips) AddClip(c, c->name);
}

void Animation::Awake() {
  LoadClipSet();
}

void Animation::OnEnable() {
  world().System<AnimationSystem>().Register(*this);
  if (playAutomatically && !defaultClip_.empty()) Play();
}

void Animation::OnDisable() {
  // The system may be absent at this point, so it is looked up and checked rather than demanded.
  if (auto* s = world().FindSystem<AnimationSystem>()) s->Unregister(*this);
}

void Animation::OnDestroy() {
  if (auto* s = world().FindSystem<AnimationSystem>()) s->Unregister(*this);
}

bool Animation::AddClip(std::shared_ptr<const AnimClip> clip, std::string_view name) {
  // The negated comparison also refuses a NaN length; Advance and ApplyPose divide by it.
  if (!clip || name.empty() || !(clip->length > 0.0f) || !std::isfinite(clip->length)) {
    world().log().Errorf("Animation on '{}': clip \"{}\" needs a name and a length above 0",
                         gameObject().name(), name);
    return false;
  }
  ++generation_;
  for (auto& s : states_)
    if (s->name() == name) {
      // Destroys the old state, so pointers to it from State() are dead afterwards.
      s = std::make_unique<AnimationState>(std::string(name), std::move(clip));
      return true;
    }
  // States sit behind unique_ptr, so growing the list leaves pointers to the others valid.
  states_.push_back(std::make_unique<AnimationState>(std::string(name), std::move(clip)));
  return true;
}

AnimationState* Animation::Find(std::string_view name) const {
  for (const auto& s : states_)
    if (s->name() == name) return s.get();
  return nullptr;
}

const AnimClip* Animation::GetClip(std::string_view name) const {
  // Loads late, so that a query made before Awake finds the clips too.
  const_cast<Animation*>(this)->LoadClipSet();
  AnimationState* s = Find(name);
  return s ? &s->clip() : nullptr;
}

AnimationState* Animation::State(std::string_view name) {
  LoadClipSet();
  return Find(name);
}

// An enabled state keeps its time, so playing a running clip again doesn't rewind it. A finished 2
// s clip at time 2 restarts at 0, or, with negative speed, one at 0 restarts at 2.
void Animation::BeginPlay(AnimationState& s) {
  // A stopped clip that sits at its end in the direction it plays starts over.
  if (!s.enabled_) {
    WrapMode m = s.wrapMode();
    if (m == WrapMode::Once || m == WrapMode::ClampForever) {
      if (s.speed_ >= 0.0f && s.time_ >= s.clip_->length) s.time_ = 0.0;
      if (s.speed_ < 0.0f && s.time_ <= 0.0) s.time_ = s.clip_->length;
    }
    // Makes the next Advance count events exactly at the starting time, such as one at 0, which a
    // step otherwise leaves out.
    s.fresh_ = true;
  }
  s.enabled_ = true;
}

bool Animation::Play() {
  if (defaultClip_.empty()) {
    world().log().Warningf("[Warning] Animation on '{}' has no default clip", gameObject().name());
    return false;
  }
  return Play(defaultClip_);
}

bool Animation::Play(std::string_view name) {
  AnimationState* target = State(name);
  if (!target) {
    world().log().Warningf("[Warning] Animation on '{}': no clip \"{}\"", gameObject().name(),
                           name);
    return false;
  }
  // Cuts the other clips at once, including any fade they were in.
  for (auto& s : states_) {
    if (s.get() == target) continue;
    s->enabled_ = false;
    s->time_ = 0.0;
    s->weight_ = 0.0f;
    s->fadeTarget_ = -1.0f;
  }
  BeginPlay(*target);
  target->weight_ = 1.0f;
  // A negative target means no fade; this cancels one that might still be taking the clip down to
  // 0.
  target->fadeTarget_ = -1.0f;
  return true;
}

bool Animation::CrossFade(std::string_view name, float fadeLength) {
  // Zero, negative and NaN lengths become a hard cut, which also keeps the rates below finite for
  // them.
  if (!(fadeLength > 0.0f)) return Play(name);
  AnimationState* target = State(name);
  if (!target) {
    world().log().Warningf("[Warning] Animation on '{}': no clip \"{}\"", gameObject().name(),
                           name);
    return false;
  }
  for (auto& s : states_) {
    if (s.get() == target || !s->enabled_) continue;
    s->fadeTarget_ = 0.0f;
    // Weight per second: a fade of 0.5 s gives a rate of 2, so a clip at weight 0.6 is gone after
    // 0.3 s.
    s->fadeRate_ = 1.0f / fadeLength;
  }
  // A target that is still running fades up from its present weight, which avoids a jump.
  if (!target->enabled_) target->weight_ = 0.0f;
  BeginPlay(*target);
  target->fadeTarget_ = 1.0f;
  target->fadeRate_ = 1.0f / fadeLength;
  return true;
}

// Leaves the transforms in their last pose. Weights can stay, since Play and CrossFade set them
// when a stopped clip starts.
void Animation::Stop() {
  for (auto& s : states_) {
    s->enabled_ = false;
    s->time_ = 0.0;
    s->fadeTarget_ = -1.0f;
  }
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = State(name)) {
    s->enabled_ = false;
    s->time_ = 0.0;
    s->fadeTarget_ = -1.0f;
  }
}

bool Animation::IsPlaying(std::string_view name) const {
  AnimationState* s = Find(name);
  // A clip that is fading out still counts as playing.
  return s && s->enabled_;
}

// Writes the pose for the current times without moving them or sending events.
void Animation::Sample() {
  Scratch<AnimationState*> on;
  for (auto& s : states_)
    if (s->enabled_) on->push_back(s.get());
  ApplyPose(*on);
}

// Gathers one channel per path and property, from the highest layer down, each layer taking what
// is left of a total weight of 1. With layer 1 at weight 0.25 and value 8 over layer 0 at weight 1
// and value 4, the sum is 8 * 0.25 + 4 * 0.75 = 5.
void Animation::ApplyPose(const std::vector<AnimationState*>& states) {
  struct Channel {
    // Points into a curve of a clip, which its state must keep alive during the call.
    const std::string* path;
    CurveProperty property;
    Vec3 sum{0.0f};
    float weight = 0.0f;
    // The weight still free for lower layers, and what the current layer gathers.
    float remaining = 1.0f;
    int layer = 0;
    Vec3 layerSum{0.0f};
    float layerWeight = 0.0f;
    Vec3 additive{0.0f};
    bool hasAdditive = false;
  };
  // Lent lists: a pose every frame allocates nothing once warm.
  Scratch<Channel> channelList;
  std::vector<Channel>& channels = *channelList;
  auto channelOf = [&](const TransformCurve& c) -> Channel& {
    auto it = std::find_if(channels.begin(), channels.end(), [&](const Channel& ch) {
      return *ch.path == c.path && ch.property == c.property;
    });
    if (it != channels.end()) return *it;
    channels.push_back({&c.path, c.property});
    // The reference holds until the next new channel, which may move the list.
    return channels.back();
  };
  auto closeLayer = [](Channel& ch) {
    if (ch.layerWeight <= 0.0f) return;
    // States sharing a layer split its part by weight: two at weight 1 give layerWeight 2 and take
    // 1, so each counts half.
    const float take = std::min(ch.layerWeight, ch.remaining);
    ch.sum += ch.layerSum * (take / ch.layerWeight);
    ch.weight += take;
    ch.remaining -= take;
    ch.layerSum = Vec3(0.0f);
    ch.layerWeight = 0.0f;
  };
  // Blended clips, highest layer first.
  Scratch<AnimationState*> orderList;
  std::vector<AnimationState*>& order = *orderList;
  // A state at weight 0 writes nothing, though Advance still moves its time and collects its
  // events.
  for (AnimationState* s : states)
    if (s->weight_ > 0.0f) order.push_back(s);
  // A stable insertion sort: a handful of states, and std::stable_sort would take a buffer.
  for (size_t i = 1; i < order.size(); ++i)
    for (size_t j = i; j > 0 && order[j - 1]->layer_ < order[j]->layer_; --j)
      std::swap(order[j - 1], order[j]);
  for (AnimationState* s : order) {
    const float pos = AnimClip::WrappedPosition(s->wrapMode(), s->time_ / s->clip_->length);
    for (const TransformCurve& c : s->clip_->curves) {
      Channel& ch = channelOf(c);
      if (s->blendMode_ == AnimationBlendMode::Additive) {
        // Adds the change since the clip's own start, outside the layer weights: from 10 to 16 at
        // weight 0.5 adds 3.
        ch.additive += (c.Evaluate(pos) - c.Evaluate(0.0f)) * s->weight_;
        ch.hasAdditive = true;
        continue;
      }
      // The order is sorted by layer, so once a lower layer reaches this channel the higher one is
      // complete.
      if (ch.layerWeight > 0.0f && ch.layer != s->layer_) closeLayer(ch);
      ch.layer = s->layer_;
      ch.layerSum += c.Evaluate(pos) * s->weight_;
      ch.layerWeight += s->weight_;
    }
  }
  for (Channel& ch : channels) {
    // The lowest layer of each channel is still open here.
    closeLayer(ch);
    Transform* target = ch.path->empty() ? &transform() : transform().Find(*ch.path);
    if (!target) {
      // Remembered per component, so a missing child is reported once and not on every frame.
      if (std::find(warnedPaths_.begin(), warnedPaths_.end(), *ch.path) == warnedPaths_.end()) {
        warnedPaths_.push_back(*ch.path);
        world().log().Warningf("[Warning] Animation on '{}': no child \"{}\" to animate",
                               gameObject().name(), *ch.path);
      }
      continue;
    }
    Vec3 v;
    if (ch.weight > 0.0f) {
      // Normalises a total below 1: a lone clip at weight 0.3 still shows its full pose.
      v = ch.sum / ch.weight;
    } else {
      // Only additive clips move this part: they add to its rest pose.
      v = RestPose(*ch.path, ch.property, *target);
    }
    if (ch.hasAdditive) v += ch.additive;
    ApplyCurveValue(*target, ch.property, v);
  }
}

// Keeps the value found on first use. Reading the transform on every frame would add the offset
// onto the result of the frame before, and the part would drift.
Vec3 Animation::RestPose(const std::string& path, CurveProperty property, const Transform& t) {
  for (const RestValue& r : restPose_)
    if (r.path == path && r.property == property) return r.value;
  Vec3 v(0.0f);
  switch (property) {
    case CurveProperty::Position: v = t.localPosition(); break;
    case CurveProperty::Rotation: v = t.localEulerAngles(); break;
    case CurveProperty::Scale: v = t.localScale(); break;
  }
  restPose_.push_back({path, property, v});
  return v;
}

void Animation::Advance(float dt) {
  struct Pending {
    std::shared_ptr<const AnimClip> keep;  // handlers may replace the clip
    std::vector<const AnimationEvent*> events;
  };
  Scratch<AnimationState*> shownList, finishedList;
  std::vector<AnimationState*>& shown = *shownList;
  std::vector<AnimationState*>& finished = *finishedList;
  std::vector<Pending> pending;  // allocates only on a frame that crosses an event
  for (auto& up : states_) {
    AnimationState& s = *up;
    if (!s.enabled_) continue;
    const double len = s.clip_->length;
    const double prev = s.time_;
    // A speed that isn't finite counts as 0, so it can't spoil the stored time.
    s.time_ += static_cast<double>(dt) * (std::isfinite(s.speed_) ? s.speed_ : 0.0f);
    const WrapMode m = s.wrapMode();
    if (m == WrapMode::Once || m == WrapMode::ClampForever) {
      bool atEnd = false;
      if (s.time_ >= len && s.speed_ >= 0.0f) s.time_ = len, atEnd = true;
      if (s.time_ <= 0.0 && s.speed_ < 0.0f) s.time_ = 0.0, atEnd = true;
      // A clip played once holds its last pose and stops there.
      if (atEnd && m == WrapMode::Once) finished.push_back(&s);
    }
    if (s.fadeTarget_ >= 0.0f) {
      // Fades move forward even when dt is negative.
      float step = s.fadeRate_ * std::fabs(dt);
      if (s.weight_ < s.fadeTarget_)
        s.weight_ = std::min(s.fadeTarget_, s.weight_ + step);
      else
        s.weight_ = std::max(s.fadeTarget_, s.weight_ - step);
      // Exact comparison works because min and max land on the target itself.
      if (s.weight_ == s.fadeTarget_) {
        if (s.fadeTarget_ == 0.0f) {
          s.enabled_ = false;
          s.time_ = 0.0;
        }
        s.fadeTarget_ = -1.0f;
      }
    }
    Pending p{s.clip_, {}};
    // Dividing by the length gives unwrapped times: a 2 s clip going from 1.8 s to 4.2 s steps
    // from 0.9 to 2.1.
    AnimClip::CrossedEvents(s.clip_->events, m, prev / len, s.time_ / len, s.fresh_, p.events);
    s.fresh_ = false;
    if (!p.events.empty()) pending.push_back(std::move(p));
    if (s.enabled_) shown.push_back(&s);
  }
  ApplyPose(shown);
  // Switched off after the pose, so the final frame of a finished clip is still written.
  for (AnimationState* s : finished) s->enabled_ = false;

  // A handler may destroy or disable this component or change its clips. The events left are then
  // dropped, and self is tested first because members can't be read once the object is gone.
  Ref<Animation> self(this);
  const std::uint64_t gen = generation_;
  for (const Pending& p : pending) {
    for (const AnimationEvent* e : p.events) {
      gameObject().SendMessage(e->function, e->arg, false);
      if (!self || generation_ != gen || !isActiveAndEnabled()) return;
    }
  }
}

}  // namespace engine
