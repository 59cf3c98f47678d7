#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class Fields;

// A light's flare, shown while enabled.
class LensFlare : public Component {
  VORLANE_COMPONENT(LensFlare)

 public:
  void Read(Fields& f) override;

  float brightness = 1.0f;
  Color color = Color::white;
};

}  // namespace engine
