#pragma once

#include <memory>
#include <string>

#include "engine/render/ImageEffect.h"
#include "engine/scene/Ref.h"

namespace engine {
class Material;
}

namespace vorlane {

class DistanceTracker;

// A camera image effect whose strength scene components drive (distance trackers, the
// camera rig). It draws through a material made from its shader on first use; a missing or
// unsupported shader switches it off before its first frame.
class AdjustableCameraEffect : public engine::ImageEffect {
  VORLANE_COMPONENT(AdjustableCameraEffect)

 public:
  void Read(engine::Fields& f) override;
  void Start() override;
  void OnDisable() override;

  // The base has no strength: it reads 0 and ignores writes.
  virtual float strength() const { return 0.0f; }
  virtual void SetStrength(float /*value*/) {}

  // The effect's material, made from `shader` when first asked for.
  engine::Material& material();
  bool hasMaterial() const { return material_ != nullptr; }

  std::string shader;
  // The tracker that drives the strength now; trackers hand it over among themselves.
  engine::Ref<DistanceTracker> controller;

 protected:
  // False (with a log line) when the shader is missing or the device cannot run it.
  bool ShaderUsable();

 private:
  std::unique_ptr<engine::Material> material_;
};

}  // namespace vorlane
