/*
 * Moves a tracer forward each frame until its reach or its lifetime runs out, then hands it back
 * through Manager. Awake, Finish and OnDespawned all put the reach back to `dist`, so a shot must
 * call SetDistance after them or its value is lost.
 */
#include "game/combat/SimpleBullet.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(SimpleBullet)

void SimpleBullet::Read(engine::Fields& f) {
  f.field("speed", speed)
      .field("dist", dist)
      .field("bulletMeshLength", bulletMeshLength)
      .ref("bulletRenderer", bulletRenderer);
}

void SimpleBullet::Awake() {
  if (!bulletRenderer) bulletRenderer = GetComponentInChildren<engine::Renderer>(true);
  lifeTime_ = 0.0f;
  distance_ = dist;
}

void SimpleBullet::OnSpawned() {
  SetEnabled(true);
  if (engine::Renderer* r = bulletRenderer.Get()) r->SetEnabled(true);
}

void SimpleBullet::Update() {
  const float dt = world().time().deltaTime();
  lifeTime_ += dt;
  const float step = speed * dt;
  engine::Transform& t = transform();
  t.SetPosition(t.position() + t.forward() * step);
  // A struck distance of 20 with a 0.5 mesh leaves 19.75; in steps of 2 the tenth brings it to
  // -0.25 and ends the flight.
  distance_ -= step;
  if (lifeTime_ > MAX_LIFE_SECONDS || distance_ < 0.0f) Finish();
}

void SimpleBullet::OnDespawned() {
  if (engine::Renderer* r = bulletRenderer.Get()) r->SetEnabled(false);
  SetEnabled(false);
  lifeTime_ = 0.0f;
  distance_ = dist;
}

void SimpleBullet::Finish() {
  if (engine::Renderer* r = bulletRenderer.Get()) r->SetEnabled(false);
  Manager::Despawn(&transform());
  SetEnabled(false);
  lifeTime_ = 0.0f;
  distance_ = dist;
}

}  // namespace vorlane
