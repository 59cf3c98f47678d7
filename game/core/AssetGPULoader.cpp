/*
 * Borrows a game camera for one extra draw of an object into a 32 by 32 texture, then puts its
 * position and rotation back. Awake creates the texture; each preload call then moves the camera,
 * renders and restores it before returning.
 */
#include "game/core/AssetGPULoader.h"

#include "engine/base/Quaternion.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(AssetGPULoader)

void AssetGPULoader::Read(engine::Fields& f) {
  f.ref("activeCamera", activeCamera);
}

void AssetGPULoader::Awake() {
  rt_ = engine::RenderTarget{"AssetGPULoader", TEXTURE_SIZE, TEXTURE_SIZE, DEPTH_BITS};
  if (!rt_.Create())
    world().log().Warningf("[Warning] : AssetGPULoader on {}: its texture could not be made",
                           gameObject().name());
}

void AssetGPULoader::SnapshotObject(engine::GameObject& obj) {
  engine::Camera* cam = activeCamera.Get();
  if (!cam) {
    world().log().Warningf("[Warning] : AssetGPULoader on {}: no camera to draw {} with",
                           gameObject().name(), obj.name());
    return;
  }
  // The camera is a view of the game too: it draws into the texture for this draw only, and
  // goes back where it was.
  engine::Transform& t = cam->transform();
  const engine::Vec3 pos = t.position();
  const engine::Quat rot = t.rotation();
  const engine::Vec3 at = obj.transform().position();
  // The camera moves before its rotation is computed, because the look direction starts from the
  // new position. For an object at (2, 0, 3) it stands at (2, 0.5, 3) and looks along (0, -0.5,
  // 0); the up vector is z, since y would be parallel to the view.
  t.SetPosition(at + engine::Vec3(0.0f, SNAPSHOT_HEIGHT, 0.0f));
  t.SetRotation(engine::LookRotation(at - t.position(), engine::Vec3(0.0f, 0.0f, 1.0f)));
  cam->targetTexture = &rt_;
  cam->Render();
  engine::RenderSystem& rs = world().System<engine::RenderSystem>();
  rs.SetActiveTarget(&rt_);
  cam->targetTexture = nullptr;
  rs.SetActiveTarget(nullptr);
  t.SetPosition(pos);
  t.SetRotation(rot);
}

}  // namespace vorlane
