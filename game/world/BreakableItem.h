#pragma once

#include <string>

#include "engine/data/Template.h"
#include "engine/scene/Ref.h"
#include "game/core/GunType.h"
#include "game/world/ButtonReceiver.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace vorlane {

// A world object that shots and melee blows break (bottles, lamps, signs): it counts hits,
// optionally only from one gun type, and breaks once when its hit points run out, with one
// effect and one sound, hiding after `breakDelay`. Saved as "1" broken, "0" intact.
class BreakableItem : public ButtonReceiver {
  VORLANE_COMPONENT(BreakableItem)

 public:
  void Read(engine::Fields& f) override;

  std::string state() const override { return broken ? "1" : "0"; }
  void Init(const std::string& str) override;
  // A switch only becomes known to it.
  void OnActivate(InteractiveSwitch* btn) override;
  using ButtonReceiver::OnActivate;

  virtual void OnHit(GunType g);
  virtual void OnReset();
  void OnBreak() { OnBreak(true); }
  virtual void OnBreak(bool activateEffect);

  // Read-outs: every hit that counted, and the gun type of the last one.
  int hits() const { return hits_; }
  GunType lastGunType() const { return lastGunType_; }

  std::string breakSound;
  int hitPoints = 1;
  float breakDelay = 0.0f;
  engine::TemplateRef breakEffectPrefab;
  engine::Ref<engine::Transform> breakTransform;
  engine::Ref<engine::GameObject> objectToHide;
  bool hideWhenBroken = false;
  GunType gunRequirement = GunType::None;
  bool broken = false;

 protected:
  void Hide();
  engine::Transform& breakPlace();

 private:
  int hits_ = 0;
  GunType lastGunType_ = GunType::None;
};

}  // namespace vorlane
