#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "game/items/ItemEnums.h"

namespace engine {
class GameObject;
class Image;
class Label;
}  // namespace engine

namespace vorlane {

// A button of the character tab: shows one attribute's level and spends a point on it.
class AttributeButton : public engine::Component, public engine::PointerHandler {
  VORLANE_COMPONENT(AttributeButton)

 public:
  void Read(engine::Fields& f) override;
  // The level ("MAX" at the top); pressable only with points to spend below the top.
  void Setup(int numPoints, int availablePoints);
  void OnClick() override;
  void SetEnableButton(bool value);
  void SetColor(engine::GameObject& go, engine::Color c, bool immediate);
  bool pressable() const;

  BaseStatType attributeType = BaseStatType::None;
  engine::Ref<engine::Label> pointLabel;
  engine::Color enabledColor = engine::Color::white;
  engine::Color disabledColor = engine::Color::grey;
  engine::Ref<engine::Image> icon, bg;
};

}  // namespace vorlane
