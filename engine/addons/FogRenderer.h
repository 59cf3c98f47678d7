#pragma once

#include "engine/scene/Component.h"

namespace engine {

class Fields;

// Hides the renderers of its object and its children while the object stands in fog
// (showExplored: also shows them on explored ground). Does nothing while disabled.
class FogRenderer : public Component {
  VORLANE_COMPONENT(FogRenderer)

 public:
  void Read(Fields& f) override;
  void LateUpdate() override;

  bool showExplored = false;
  bool isVisible() const { return visible_; }

 private:
  bool visible_ = true;
};

}  // namespace engine
