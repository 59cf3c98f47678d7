#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// Outlines an object's renderers, as state: a constant highlight in one colour, a flashing
// one between two colours, or a highlight for the current frame only. Nothing shows while
// the component is disabled.
class Highlighter : public Component {
  VORLANE_COMPONENT(Highlighter)

 public:
  void ConstantOn(Color c);
  void ConstantOff() { constant_ = false; }
  void FlashingOn(Color a, Color b, float frequency = 2.0f);
  void FlashingOff() { flashing_ = false; }
  // Shown this frame only (hover-style), over the others.
  void On(Color c);
  void Off();

  bool constant() const { return constant_; }
  bool flashing() const { return flashing_; }
  bool isHighlighted() const;
  // What shows now: the one-frame colour, else the flashing colour, else the constant one.
  Color color() const;

 private:
  bool constant_ = false;
  Color constantColor_ = Color::white;
  bool flashing_ = false;
  Color flashA_ = Color::white, flashB_ = Color::white;
  float frequency_ = 2.0f;
  int onceFrame_ = -1;
  Color onceColor_ = Color::white;
};

}  // namespace engine
