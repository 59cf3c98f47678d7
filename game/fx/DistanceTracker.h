#pragma once

#include <memory>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}  // namespace engine

namespace vorlane {

// Measures the distance from its marker to a target and feeds it to a material parameter.
// What other components ask of it so far: the material it drives and whether it works only
// while its object is seen. Other components switch it by enabling and disabling it.
class DistanceTracker : public engine::Component {
  VORLANE_COMPONENT(DistanceTracker)

 public:
  void Read(engine::Fields& f) override;

  virtual engine::Transform* GetTarget() { return nullptr; }
  void InitMaterial(std::shared_ptr<engine::Material> m) { mat = std::move(m); }
  bool checkVisibility() const { return checkVisibility_; }
  void SetCheckVisibility(bool value) { checkVisibility_ = value; }

  std::shared_ptr<engine::Material> mat;

 protected:
  bool checkVisibility_ = true;
};

}  // namespace vorlane
