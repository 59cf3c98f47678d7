#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Ref.h"
#include "game/fx/AdjustableCameraEffect.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace vorlane {

// A glowing, patterned silhouette of the objects on one layer (the enemies) where the
// objects of another (the walls) hide them. Two hidden cameras that follow the main one draw
// each layer into a target of its own with a replacement shader; the outline pass compares
// the two over the picture.
class WallVisionOutlineEffect : public AdjustableCameraEffect {
  VORLANE_COMPONENT(WallVisionOutlineEffect)

 public:
  static constexpr const char* SILHOUETTE_SHADER = "Hidden/Camera-DepthNormalTexture";

  void Read(engine::Fields& f) override;
  void OnDisable() override;
  void OnPreRender() override;
  void OnRenderImage(const engine::RenderTarget& source,
                     const engine::RenderTarget& destination) override;

  float strength() const override { return glowStrength; }
  void SetStrength(float value) override { glowStrength = value; }

  std::string occluderShader;
  engine::Color color = engine::Color::white;
  float glowStrength = 1.0f;
  std::string patternTexture;
  float patternScale = 1.0f;
  float patternWeight = 1.0f;
  std::uint32_t occluderLayer = 0;
  std::uint32_t wallVisionLayer = 0;
  std::string rampTexture;

  engine::Camera* silhouetteCamera() const;
  engine::Camera* occluderCamera() const;

 private:
  // The hidden camera of that name, made once; it takes the main camera's view each frame.
  engine::Camera* AuxCamera(engine::Ref<engine::GameObject>& slot, const char* name);

  engine::RenderTarget silhouetteTexture_;
  engine::RenderTarget occluderTexture_;
  engine::Ref<engine::GameObject> silhouetteCamGameObject_;
  engine::Ref<engine::GameObject> occluderCamGameObject_;
};

}  // namespace vorlane
