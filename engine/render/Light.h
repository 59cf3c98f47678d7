/*
 * Holds a light's settings as public data that Read fills, with the names its type goes by in
 * data.
 */
#pragma once

#include "engine/base/Color.h"
#include "engine/data/EnumNames.h"
#include "engine/scene/Component.h"

namespace engine {

class Fields;

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

// A light as state; switched with its enabled flag.
class Light : public Component {
  VORLANE_COMPONENT(Light)

 public:
  void Read(Fields& f) override;

  LightType type = LightType::Point;
  Color color = Color::white;
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 30.0f;
};

}  // namespace engine

// Keep these names and numbers in step with the enumerators of LightType.
VORLANE_ENUM_NAMES(engine::LightType, {"Spot", 0}, {"Directional", 1}, {"Point", 2})
