/*
 * Start records the local height once, and LateUpdate then rebuilds world position and rotation
 * from the parent, so a tilted parent cannot swing the shadow sideways.
 */
#include "game/fx/BlobShadowController.h"

#include "engine/base/Quaternion.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(BlobShadowController)

void BlobShadowController::Read(engine::Fields& f) { f.field("ybuffer", ybuffer); }

void BlobShadowController::Start() { ybuffer = transform().localPosition().y; }

void BlobShadowController::LateUpdate() {
  engine::Transform& t = transform();
  engine::Transform* parent = t.parent();
  if (!parent) return;
  // The height grows with the parent: 0.5 under a parent of y scale 2 gives 1 unit.
  t.SetPosition(parent->position() + engine::vec3::up * ybuffer * parent->localScale().y);
  t.SetRotation(engine::LookRotation(engine::vec3::down, parent->forward()));
}

}  // namespace vorlane
