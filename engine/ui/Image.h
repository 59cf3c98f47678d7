#pragma once

#include "engine/ui/Sprite.h"

namespace engine {

// The second widget set's picture: a sprite with a colour and a fill amount.
class Image : public Sprite {
  VORLANE_COMPONENT(Image)
};

}  // namespace engine
