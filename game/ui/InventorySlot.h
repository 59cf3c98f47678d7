#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
class Label;
class Sprite;
}  // namespace engine

namespace vorlane {

// The widgets of one inventory place, for the screens that lay them out; it does nothing by
// itself.
class InventorySlot : public engine::Component {
  VORLANE_COMPONENT(InventorySlot)

 public:
  void Read(engine::Fields& f) override;

  engine::Ref<engine::Sprite> icon;
  engine::Ref<engine::Sprite> equippedIcon;
  engine::Ref<engine::Image> background;
  engine::Ref<engine::Label> stackLabel;
};

}  // namespace vorlane
