#include "game/combat/ITargetable.h"

#include "engine/addons/FogOfWar.h"
#include "engine/addons/FogRenderer.h"
#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/combat/Health.h"
#include "game/player/PlayerManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ITargetable)

void ITargetable::Read(engine::Fields& f) {
  f.ref("targetTransform", targetTransform)
      .ref("hudTransform", hudTransform)
      .ref("health", health)
      .ref("fowRenderer", fowRenderer)
      .ref("hlRenderer", hlRenderer)
      .field("enableHighlighting", enableHighlighting);
}

void ITargetable::Awake() {
  xform_ = &transform();
  highlightableLayer = std::max(0, engine::LayerMask::NameToLayer("Highlightable"));
}

engine::Vec3 ITargetable::playerPosition() const {
  const engine::Transform* p = PlayerManager::playerTransform();
  return p ? p->position() : engine::Vec3(0.0f);
}

engine::Vec3 ITargetable::target() const {
  const engine::Transform* t = targetTransform.Get();
  return t ? t->position() : transform().position();
}

engine::Vec3 ITargetable::head() const {
  const engine::Transform* t = hudTransform.Get();
  return t ? t->position() : target();
}

engine::Vec3 ITargetable::targetVector() const {
  return target() - playerPosition();
}

float ITargetable::distToTarget() {
  dist_ = engine::SqrMagnitude(targetVector());
  return dist_;
}

bool ITargetable::isVisible() const {
  const engine::Renderer* r = hlRenderer.Get();
  const bool seen = !r || r->isVisible();
  if (const engine::FogRenderer* fog = fowRenderer.Get()) return fog->isVisible() && seen;
  // Without a fog of war at work (off, or no active record lighting it) everything stands in
  // the open.
  // The player's revealer is one of the fog's revealers, so a body in a cell it lights counts
  // as seen.
  const engine::FogOfWar* fow = world().FindSystem<engine::FogOfWar>();
  const bool open = !fow || !fow->enabled() || !fow->revealing() ||
                    fow->IsVisible(transform().position());
  return open && seen;
}

void ITargetable::OnDetected() {
  if (onDetectedDelegate) onDetectedDelegate();
}

void ITargetable::OnTargeted() {
  if (onTargetedDelegate) onTargetedDelegate();
  if (!enableHighlighting) return;
  if (engine::Renderer* r = hlRenderer.Get()) {
    engine::GameObject& go = r->gameObject();
    if (savedLayer_ < 0) savedLayer_ = go.layer();
    go.SetLayer(highlightableLayer);
  }
  ConstantOn(TARGETED_ENEMY_COLOR);
}

void ITargetable::OnUntargeted() {
  if (onUnTargetedDelegate) onUnTargetedDelegate();
  if (!enableHighlighting) return;
  // Back to the renderer's own layer: its collider may sit on a layer that shots and
  // sight rays test.
  if (engine::Renderer* r = hlRenderer.Get(); r && savedLayer_ >= 0)
    r->gameObject().SetLayer(savedLayer_);
  savedLayer_ = -1;
  ConstantOff();
}

}  // namespace vorlane
