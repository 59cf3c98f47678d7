/*
 * Switches fog revealers by who is inside a trigger, and starts or tears down the fog system from
 * the camera's object. FOWTrigger hands each collider to its occupant tracker and acts only when
 * that answers true, passing the change on to both lists. FOWEffectMobile reads isActive when it
 * wakes, is enabled and is disabled, so clearing the flag at run time does nothing until the
 * component is next disabled.
 */
#include "game/fx/FOWTrigger.h"

#include "engine/addons/FogOfWar.h"
#include "engine/addons/FogRenderer.h"
#include "engine/addons/FogRevealer.h"
#include "engine/base/Color.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/fx/FOWLightRevealer.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(FOWTrigger)
VORLANE_REGISTER_COMPONENT(FOWEffectMobile)

void FOWTrigger::Read(engine::Fields& f) {
  f.refs("lightRevealers", lightRevealers).refs("revealers", revealers);
}

void FOWTrigger::OnTriggerEnter(engine::Collider& other) {
  if (inside_.Enter(other)) Switch(true);
}

void FOWTrigger::OnTriggerExit(engine::Collider& other) {
  if (inside_.Exit(other)) Switch(false);
}

void FOWTrigger::Switch(bool on) {
  for (auto& r : lightRevealers)
    if (r) r->SetEnabled(on);
  for (auto& r : revealers) {
    if (!r) continue;
    if (on) r->TurnOn();
    else r->SetEnabled(false);
  }
}

void FOWEffectMobile::Read(engine::Fields& f) { f.field("isActive", isActive); }

void FOWEffectMobile::Awake() {
  if (!isActive) DisableSystem();
}

void FOWEffectMobile::OnEnable() {
  // Switched off for good: enabling must not bring back what its creation tore down.
  if (!isActive) return;
  if (auto* cam = GetComponent<engine::Camera>())
    cam->depthTextureMode = engine::DepthTextureMode::Depth;
  world().System<engine::FogOfWar>().Enable();
}

void FOWEffectMobile::OnDisable() {
  if (!isActive) DisableSystem();
}

void FOWEffectMobile::DisableSystem() {
  world().log().Info("$N Disable System");
  // Only revealers and renderers on this same object are switched off one by one, and that happens
  // before TearDown so none of them is still enabled when the system goes.
  for (auto* r : gameObject().GetComponents<engine::FogRevealer>()) {
    r->isActive = false;
    r->SetEnabled(false);
  }
  for (auto* r : gameObject().GetComponents<engine::FogRenderer>()) r->SetEnabled(false);
  world().System<engine::FogOfWar>().TearDown();
}

void FOWEffectMobile::SetWorldVisible() {
  world().System<engine::ShaderGlobals>().SetColor("_Unexplored", engine::Color::white);
}

}  // namespace vorlane
