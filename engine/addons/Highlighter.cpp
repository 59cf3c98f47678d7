/*
 * Keeps constant, flashing and one-frame highlights as separate states and works out on request
 * whether one shows and in which colour.
 */
#include "engine/addons/Highlighter.h"

#include <cmath>

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(Highlighter)

void Highlighter::ConstantOn(Color c) {
  constant_ = true;
  constantColor_ = c;
}

void Highlighter::FlashingOn(Color a, Color b, float frequency) {
  flashing_ = true;
  flashA_ = a;
  flashB_ = b;
  frequency_ = frequency;
}

void Highlighter::On(Color c) {
  // The frame number makes this highlight lapse by itself when the next frame starts.
  onceFrame_ = world().time().frameCount();
  onceColor_ = c;
}

void Highlighter::Off() {
  constant_ = false;
  flashing_ = false;
  onceFrame_ = -1;
}

bool Highlighter::isHighlighted() const {
  if (!isActiveAndEnabled()) return false;
  return constant_ || flashing_ || onceFrame_ == world().time().frameCount();
}

Color Highlighter::color() const {
  if (onceFrame_ == world().time().frameCount()) return onceColor_;
  if (flashing_) {
    // Flashing runs on real time, so it goes on in pause.
    float t = world().time().realtimeSinceStartup() * frequency_;
    // Maps the sine to 0..1: at frequency 2, 0.125 s gives 1 (flashB_) and 0.375 s gives 0
    // (flashA_).
    float k = 0.5f + 0.5f * std::sin(t * 2.0f * 3.14159265f);
    return LerpUnclamped(flashA_, flashB_, k);
  }
  // Also returned when nothing is on, so ask isHighlighted() first.
  return constantColor_;
}

}  // namespace engine
