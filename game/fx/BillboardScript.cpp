/*
 * Rewrites the whole rotation on each Update from the camera's current position; the right-angle
 * turn is the right-hand factor, so it acts in the sprite's own space. Without a main camera the
 * last rotation stays.
 */
#include "game/fx/BillboardScript.h"

#include "engine/base/Quaternion.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(BillboardScript)

void BillboardScript::Update() {
  engine::Camera* cam = engine::Camera::main(world());
  if (!cam) return;
  engine::Transform& t = transform();
  t.SetRotation(engine::LookRotation(cam->transform().position() - t.position()) *
                engine::AngleAxis(90.0f, engine::vec3::right));
}

}  // namespace vorlane
