/*
 * Checks a camera effect's shader at Start and disables the component when the shader is unset or
 * unsupported. The material is built on the first call to material() and dropped in OnDisable, so
 * a later call builds a new one. material() does not check the shader itself and relies on Start
 * for that.
 */
#include "game/fx/AdjustableCameraEffect.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/fx/DistanceTracker.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(AdjustableCameraEffect)

void AdjustableCameraEffect::Read(engine::Fields& f) {
  f.field("shader", shader);
}

bool AdjustableCameraEffect::ShaderUsable() {
  if (shader.empty()) {
    world().log().Warningf("{}: '{}' has no shader: switched off", TypeName(), gameObject().name());
    return false;
  }
  if (!world().System<engine::ShaderGlobals>().IsSupported(shader)) {
    world().log().Warningf("{}: the shader '{}' does not run here: switched off", TypeName(),
                           shader);
    return false;
  }
  return true;
}

void AdjustableCameraEffect::Start() {
  if (!ShaderUsable()) SetEnabled(false);
}

void AdjustableCameraEffect::OnDisable() {
  // References returned by material() end here, so callers should ask again rather than keep one.
  material_.reset();
}

engine::Material& AdjustableCameraEffect::material() {
  if (!material_) material_ = std::make_unique<engine::Material>(std::string(TypeName()), shader);
  return *material_;
}

}  // namespace vorlane
