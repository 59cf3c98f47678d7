/*
 * Turns sphere triggers into alerts for enemy brains. DetectionRadius wakes its own enemy when
 * something enters its sphere, while AlertRadius passes the alarm on to other enemies. The alert
 * sphere is off from Awake until AlertSpotted or Enable switches it on. Both find a missing sphere
 * on their own object, and without one their setters do nothing to it.
 */
#include "game/enemies/DetectionRadius.h"

#include <fmt/format.h>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "game/core/Manager.h"
#include "game/enemies/ZombieAI.h"
#include "game/ui/UIManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(DetectionRadius)
VORLANE_REGISTER_COMPONENT(AlertRadius)

ZombieAI* BrainOf(engine::Collider& other) {
  // Climbs from the collider's own object towards the root, so the nearest brain wins and a hit on
  // a limb still finds the enemy above it.
  for (engine::Transform* t = &other.transform(); t; t = t->parent())
    if (ZombieAI* z = t->gameObject().GetComponent<ZombieAI>()) return z;
  return nullptr;
}

void DetectionRadius::Read(engine::Fields& f) {
  f.ref("ai", ai).ref("detectionCollider", detectionCollider);
}

void DetectionRadius::Awake() {
  if (!detectionCollider) detectionCollider = GetComponent<engine::SphereCollider>();
  if (!ai) ai = GetComponentInParent<ZombieAI>();
  if (engine::SphereCollider* s = detectionCollider.Get()) {
    // Kept before SetDetectionRange can overwrite the centre, which is how the authored offset can
    // be put back later. The radius, by contrast, gives way to the brain's aggroRange when there
    // is a brain.
    defaultDetectionOffset = s->center;
    if (ZombieAI* z = ai.Get()) s->radius = z->aggroRange;
  }
}

float DetectionRadius::radius() const {
  const engine::SphereCollider* s = detectionCollider.Get();
  return s ? s->radius : 0.0f;
}

void DetectionRadius::Enable(bool on) {
  if (UIManager* ui = Manager::ui()) ui->PrintDebug(fmt::format("Enable Detection: {}", radius()));
  // A sphere on the enemy's own object must not switch the enemy off with it.
  const ZombieAI* z = ai.Get();
  if (!z || &z->gameObject() != &gameObject()) gameObject().SetActive(on);
  if (engine::SphereCollider* s = detectionCollider.Get()) s->SetEnabled(on);
}

void DetectionRadius::SetDetectionRange(float r, bool offsetDetection) {
  engine::SphereCollider* s = detectionCollider.Get();
  if (!s) return;
  s->radius = r;
  // The sphere sits on a child: its own origin is the enemy's only while the child is centred.
  s->center = offsetDetection ? defaultDetectionOffset : engine::vec3::zero;
  if (UIManager* ui = Manager::ui()) ui->PrintSecondaryDebug(fmt::format("DRange: {}", r));
}

void DetectionRadius::OnTriggerEnter(engine::Collider& /*other*/) {
  if (UIManager* ui = Manager::ui()) ui->PrintSecondaryDebug("Trigger Detect");
  if (ZombieAI* z = ai.Get()) z->OnAlert();
}

void AlertRadius::Read(engine::Fields& f) {
  f.field("range", range).ref("alertCollider", alertCollider);
}

void AlertRadius::Awake() {
  if (!alertCollider) alertCollider = GetComponent<engine::SphereCollider>();
  if (engine::SphereCollider* s = alertCollider.Get()) s->SetEnabled(false);
}

void AlertRadius::AlertSpotted(engine::Transform* /*t*/) {
  engine::SphereCollider* s = alertCollider.Get();
  if (!s) return;
  // The radius is set before the sphere is switched on, so it doesn't go live with an older size.
  s->radius = range;
  s->SetEnabled(true);
}

void AlertRadius::Enable(bool on) {
  if (engine::SphereCollider* s = alertCollider.Get()) s->SetEnabled(on);
}

void AlertRadius::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag("enemy")) return;
  // Heads and hit surfaces carry the tag too: only a collider that belongs to a brain counts.
  ZombieAI* z = BrainOf(other);
  if (!z) return;
  // The enemy that raised the alarm can touch its own sphere; it must not alert itself.
  if (z->alertRadius() == this) return;
  z->OnAlert();
}

}  // namespace vorlane
