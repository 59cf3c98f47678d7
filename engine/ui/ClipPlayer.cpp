/*
 * Plays an Animation's clip forward or backward by setting its time by hand. Play holds the clip
 * at speed 0 and records its real speed, Update moves the time each frame and samples the pose,
 * and Finish returns the speed and reports the end. One player per object is reused, so a new Play
 * replaces the one in progress without reporting it.
 */
#include "engine/ui/ClipPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/tween/Tweens.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(ClipPlayer)

ClipPlayer* ClipPlayer::Play(Animation& animation, std::string_view clip, ClipDirection direction,
                             Finished onFinished) {
  AnimationState* s = animation.State(clip);
  if (!s) {
    animation.world().log().Warningf("[Warning] ClipPlayer on '{}': no clip \"{}\"",
                                     animation.gameObject().name(), clip);
    return nullptr;
  }
  GameObject& go = animation.gameObject();
  ClipPlayer* player = go.GetComponent<ClipPlayer>();
  if (!player) player = go.AddComponent<ClipPlayer>();
  // Replacing a play in progress: give its clip its speed back first.
  if (player->playing_)
    if (Animation* old = player->animation_.Get())
      if (AnimationState* os = old->State(player->clip_)) os->SetSpeed(player->speed_);

  const float length = s->length();
  float t = s->time();
  // A looping clip of length 2 at time 5 is really at 1. A time equal to the length isn't wrapped,
  // so Toggle can still see that the clip is at its end.
  if (s->wrapMode() == WrapMode::Loop && t > length) t = std::fmod(t, length);
  t = std::clamp(t, 0.0f, length);
  if (direction == ClipDirection::Toggle)
    direction = t >= length ? ClipDirection::Reverse : ClipDirection::Forward;
  // A clip already at the end it is heading for starts over from the opposite end.
  if (direction == ClipDirection::Forward && t >= length) t = 0.0f;
  if (direction == ClipDirection::Reverse && t <= 0.0f) t = length;

  player->animation_.Reset(&animation);
  player->clip_ = std::string(clip);
  player->direction_ = direction;
  player->onFinished_ = std::move(onFinished);
  player->receiver_.Reset();
  player->method_.clear();
  // Must be read before the hold below sets 0, and after a replaced play has given its speed back;
  // otherwise 0 would be saved as the clip's own speed.
  player->speed_ = s->speed();
  player->time_ = t;
  player->playing_ = true;

  animation.Play(clip);
  s->SetSpeed(0.0f);  // held: the player drives the time
  s->SetTime(t);
  animation.Sample();
  player->SetEnabled(true);
  return player;
}

ClipPlayer& ClipPlayer::OnFinished(GameObject* receiver, std::string method) {
  receiver_.Reset(receiver);
  method_ = std::move(method);
  return *this;
}

void ClipPlayer::Update() {
  if (!playing_) return;
  Animation* anim = animation_.Get();
  AnimationState* s = anim ? anim->State(clip_) : nullptr;
  if (!s) {
    playing_ = false;  // the animation or its clip went away: nothing to report
    return;
  }
  const float length = s->length();
  const float dt = world().System<Tweens>().gameClockDelta();
  // Only the size of the speed counts, as direction_ gives the sign: speed -2 with a dt of 0.1
  // moves the time by 0.2 either way. Zero or non-finite speeds run at 1, so the play can still
  // reach its end.
  const float rate = std::isfinite(speed_) && speed_ != 0.0f ? std::fabs(speed_) : 1.0f;
  time_ += dt * rate * static_cast<float>(direction_);
  bool done = direction_ == ClipDirection::Forward ? time_ >= length : time_ <= 0.0f;
  time_ = std::clamp(time_, 0.0f, length);
  // The engine stops a clip that sits at its end; while played here it stays on.
  s->SetEnabled(true);
  s->SetWeight(1.0f);
  s->SetTime(time_);
  anim->Sample();
  if (done) Finish();
}

void ClipPlayer::Finish() {
  // Cleared before the callback runs, so a Play started from inside it isn't switched off
  // afterwards.
  playing_ = false;
  Animation* anim = animation_.Get();
  if (AnimationState* s = anim ? anim->State(clip_) : nullptr) {
    s->SetSpeed(speed_);
    if (direction_ == ClipDirection::Reverse) anim->Stop(clip_);  // rests at 0, pose kept
  }
  // The clip name, callback and message target are moved or copied to locals because a new Play
  // from the callback overwrites the members.
  std::string clip = clip_;
  Finished callback = std::move(onFinished_);
  onFinished_ = nullptr;
  GameObject* receiver = receiver_.Get();
  std::string method = std::move(method_);
  receiver_.Reset();
  method_.clear();
  if (callback) callback(clip);
  if (receiver && !method.empty()) receiver->SendMessage(method, clip, false);
}

}  // namespace engine
