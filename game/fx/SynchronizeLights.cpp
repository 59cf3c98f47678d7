/*
 * Feeds the direction and colour of two lights to a material's shader properties. LateUpdate does
 * all the work, reading each light afresh, so nothing is stored between frames.
 */
#include "game/fx/SynchronizeLights.h"

#include "engine/base/Quaternion.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(SynchronizeLights)

void SynchronizeLights::Read(engine::Fields& f) {
  f.ref("light0", light0).ref("light1", light1);
}

void SynchronizeLights::LateUpdate() {
  auto* r = GetComponent<engine::Renderer>();
  if (!r) return;
  const auto copy = [&](engine::Light* l, const char* direction, const char* colour) {
    // An unset light is skipped, which leaves its two properties at whatever the material already
    // holds.
    if (!l) return;
    engine::Material& m = r->material();
    // The light's rotation is applied to (0, 0, -1), so an unrotated light gives exactly that
    // vector.
    const engine::Vec3 d = engine::Rotate(l->transform().rotation(), engine::Vec3(0.0f, 0.0f, -1.0f));
    m.SetVector(direction, {d.x, d.y, d.z, 0.0f});
    m.SetColor(colour, l->color);
  };
  copy(light0.Get(), "_LightDirection0", "_MyLightColor0");
  copy(light1.Get(), "_LightDirection1", "_MyLightColor1");
}

}  // namespace vorlane
