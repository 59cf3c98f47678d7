/*
 * Keeps non-finite input out of a clip's time and weight and settles its wrap mode.
 */
#include "engine/anim/AnimationState.h"

#include <algorithm>
#include <cmath>

namespace engine {

// speed_ is read through clip_, which is declared before it and must not be null.
AnimationState::AnimationState(std::string name, std::shared_ptr<const AnimClip> clip)
    : name_(std::move(name)), clip_(std::move(clip)), speed_(clip_->speed) {}

void AnimationState::SetTime(float seconds) {
  time_ = std::isfinite(seconds) ? seconds : 0.0;
  // Moving the time by hand fires nothing for the jump.
  fresh_ = false;
}

void AnimationState::SetWeight(float w) {
  // Drops any running fade, so the weight set here holds.
  weight_ = std::isfinite(w) ? std::max(0.0f, w) : 0.0f;
  fadeTarget_ = -1.0f;
}

WrapMode AnimationState::wrapMode() const {
  WrapMode m = wrapMode_ != WrapMode::Default ? wrapMode_ : clip_->wrapMode;
  return m == WrapMode::Default ? WrapMode::Once : m;
}

}  // namespace engine
