/*
 * Counts hits on a scene object and, when its hit points run out, spawns an effect, plays a sound
 * and may hide something. OnHit leads to OnBreak, which sets `broken` and calls Hide at once or
 * through a delayed call. Init restores the same end state from saved text without effect or
 * sound.
 */
#include "game/world/BreakableItem.h"

#include "engine/audio/AudioClip.h"
#include "engine/base/Quaternion.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"
#include "game/world/InteractiveSwitch.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(BreakableItem)

void BreakableItem::Read(engine::Fields& f) {
  ButtonReceiver::Read(f);
  f.field("breakSound", breakSound)
      .field("hitPoints", hitPoints)
      .field("breakDelay", breakDelay)
      .field("breakEffectPrefab", breakEffectPrefab)
      .ref("breakTransform", breakTransform)
      .ref("objectToHide", objectToHide)
      .field("hideWhenBroken", hideWhenBroken)
      .field("gunRequirement", gunRequirement)
      .field("broken", broken);
}

void BreakableItem::Init(const std::string& str) {
  state_ = str;
  broken = !str.empty() && str[0] == '1';
  // The first character is this class's flag; what follows is left in state_ for a subclass. "01"
  // gives broken = false and state_ = "1", which BreakableTelevision::Init reads as its `on` flag.
  if (str.size() > 1) state_ = str.substr(1);
  if (hideWhenBroken && !objectToHide) objectToHide.Reset(&gameObject());
  if (broken && hideWhenBroken) Hide();
}

void BreakableItem::OnActivate(InteractiveSwitch* btn) {
  button.Reset(btn);
}

void BreakableItem::OnHit(GunType g) {
  if (gunRequirement != GunType::None && g != gunRequirement) return;
  ++hits_;
  lastGunType_ = g;
  // Keeps falling below zero after the break, which BreakableTelevision::OnHit needs to reach its
  // destroy threshold.
  --hitPoints;
  if (hitPoints <= 0 && !broken) OnBreak(!breakEffectPrefab.empty());
}

engine::Transform& BreakableItem::breakPlace() {
  engine::Transform* t = breakTransform.Get();
  return t ? *t : transform();
}

void BreakableItem::OnBreak(bool activateEffect) {
  engine::Transform& at = breakPlace();
  if (activateEffect) {
    if (const engine::Template* tpl = breakEffectPrefab.Get()) {
      // Turns the effect's up axis to the break place's forward direction.
      const engine::Quat rot = engine::FromToRotation(engine::Vec3(0.0f, 1.0f, 0.0f), at.forward());
      if (engine::Transform* fx = Manager::Spawn(*tpl, at.position(), rot))
        fx->gameObject().SetLayer(gameObject().layer());
    }
  }
  if (!breakSound.empty())
    if (AudioManager* a = Manager::audioManager())
      a->Play(engine::AudioClip::Find(breakSound), at.position(), 1.0f, 1.0f);
  broken = true;
  if (!hideWhenBroken) return;
  if (breakDelay > 0.0f) {
    // The delayed call holds a Ref and tests it, since the item may be gone by then.
    engine::Ref<BreakableItem> self(this);
    Manager::CallLater(
        *this,
        [self] {
          if (self) self->Hide();
        },
        breakDelay);
  } else {
    Hide();
  }
}

void BreakableItem::Hide() {
  if (engine::Collider* c = GetComponent<engine::Collider>()) c->SetEnabled(false);
  engine::GameObject* o = objectToHide.Get();
  if (!o) o = &gameObject();
  o->SetActive(false);
}

void BreakableItem::OnReset() {
  gameObject().SetActive(true);
  broken = false;
}

}  // namespace vorlane
