/*
 * Tests the object's position against the fog on each late update and switches the renderers under
 * it when the answer changes.
 */
#include "engine/addons/FogRenderer.h"

#include "engine/addons/FogOfWar.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(FogRenderer)

void FogRenderer::Read(Fields& f) {
  f.field("showExplored", showExplored);
}

void FogRenderer::LateUpdate() {
  FogOfWar& fog = world().System<FogOfWar>();
  if (!fog.enabled()) return;
  Vec3 p = transform().position();
  bool now = fog.IsVisible(p) || (showExplored && fog.IsExplored(p));
  // Renderers are touched only on a change, so one added later keeps its own state until then.
  if (now == visible_) return;
  visible_ = now;
  for (Renderer* r : gameObject().GetComponentsInChildren<Renderer>(true)) r->SetEnabled(now);
}

}  // namespace engine
