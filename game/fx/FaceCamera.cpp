/*
 * Start looks up the main camera once, and each LateUpdate then turns the object along the line
 * between the two positions.
 */
#include "game/fx/FaceCamera.h"

#include "engine/base/Quaternion.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(FaceCamera)

void FaceCamera::Read(engine::Fields& f) { f.field("flipFacingDirection", flipFacingDirection); }

void FaceCamera::Start() {
  mTrans.Reset(&transform());
  if (engine::Camera* c = engine::Camera::main(world())) camera.Reset(&c->transform());
}

void FaceCamera::LateUpdate() {
  engine::Transform* cam = camera.Get();
  engine::Transform* own = mTrans.Get();
  // With no camera found at Start, or either transform gone since, the object keeps its rotation.
  if (!cam || !own) return;
  engine::Vec3 dir = cam->position() - own->position();
  if (flipFacingDirection) dir = -dir;
  own->SetRotation(engine::LookRotation(dir));
}

}  // namespace vorlane
