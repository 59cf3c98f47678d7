#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace engine {

class Atlas;
class Sprite;

// The picture that follows the pointer while something is dragged. Needs a Sprite on its
// object (added when missing); shows it only while a picture is set.
class DragCursor : public Component {
  VORLANE_COMPONENT(DragCursor)

 public:
  void Awake() override;
  void Update() override;

  void Show(Atlas* atlas, std::string spriteName);
  void Clear();
  bool showing() const { return showing_; }
  Sprite* sprite() const;

 private:
  bool showing_ = false;
};

}  // namespace engine
