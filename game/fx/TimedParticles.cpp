#include "game/fx/TimedParticles.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(TimedParticles)

void TimedParticles::Read(engine::Fields& f) {
  f.ref("pRenderer", pRenderer);
}

void TimedParticles::Awake() {
  if (!pRenderer) pRenderer = GetComponentInChildren<engine::Renderer>(true);
}

void TimedParticles::OnSpawned() {
  if (pRenderer) pRenderer->SetEnabled(true);
}

void TimedParticles::SetTimer(float t) {
  // The routine belongs to the object, so it ends when the pool takes the object back.
  StartRoutine(HideAfter(t), "HideAfter");
}

engine::Routine TimedParticles::HideAfter(float t) {
  co_await engine::WaitForSeconds{t};
  if (pRenderer) pRenderer->SetEnabled(false);
}

}  // namespace vorlane
