#pragma once

#include "engine/base/Vec.h"

namespace vorlane {

// The recoil of a gun class: how long a kick lasts, how fast it settles, and how far it
// moves and squashes the gun model.
struct GunKickParams {
  float kickDuration = 0.2f;
  float kickSmoothing = 0.15f;
  engine::Vec3 kickOffset{0.0f, -0.02f, -0.075f};
  engine::Vec3 scaleOffset{0.2f, 0.5f, 0.25f};
  // Shots in a burst before the kick shows at full size; 0 kicks fully at once.
  int efficientBurst = 0;

  template <typename F>
  void Read(F& f) {
    f.field("kickDuration", kickDuration)
        .field("kickSmoothing", kickSmoothing)
        .field("kickOffset", kickOffset)
        .field("scaleOffset", scaleOffset);
  }
};

}  // namespace vorlane
