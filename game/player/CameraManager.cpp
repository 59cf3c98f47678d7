#include "game/player/CameraManager.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(CameraManager)

void CameraManager::Read(engine::Fields& f) {
  f.ref("root", root);
}

void CameraManager::UpdateCamera() {
  ++cameraUpdates_;
}

void CameraManager::UpdateColliders() {
  ++colliderUpdates_;
}

void CameraManager::EnableRetroEffects(bool doEnable) {
  retroEffects_ = doEnable;
}

void CameraManager::Init(bool /*isOutside*/) {
  initialized = true;
}

}  // namespace vorlane
