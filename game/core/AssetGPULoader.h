#pragma once

#include "engine/render/RenderTarget.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace vorlane {

// Makes the graphics side load an object by drawing it once, small, from just above it. Its
// camera draws into the small texture only for that one draw.
class AssetGPULoader : public engine::Component {
  VORLANE_COMPONENT(AssetGPULoader)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;

  void PreLoadObject(engine::GameObject& obj) { SnapshotObject(obj); }
  const engine::RenderTarget& texture() const { return rt_; }

  static constexpr int TEXTURE_SIZE = 32;
  static constexpr int DEPTH_BITS = 24;
  // The camera looks down at the object from this far above it.
  static constexpr float SNAPSHOT_HEIGHT = 0.5f;

  engine::Ref<engine::Camera> activeCamera;

 private:
  void SnapshotObject(engine::GameObject& obj);

  engine::RenderTarget rt_;
};

}  // namespace vorlane
