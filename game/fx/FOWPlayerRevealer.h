#pragma once

#include <memory>

#include "engine/addons/FogRevealerRecord.h"
#include "engine/base/Vec.h"
#include "engine/scene/Component.h"

namespace vorlane {

// The player's sight in the fog of war: a record named "Player" that follows this object
// (the game manager leads it ahead of the player) and a line-of-sight record that tells the
// lamps whether the player can see them. Switched inactive, the player reveals nothing but
// the lamps still learn what the player saw from where the sight last stood.
class FOWPlayerRevealer : public engine::Component {
  VORLANE_COMPONENT(FOWPlayerRevealer)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

  // The outer range of what the player sees.
  void ChangeSightRange(float r);
  void ChangeLoSCheck(engine::LineOfSight mode);
  void Rebuild();

  float sightRange() const { return range.y; }
  const std::shared_ptr<engine::FogRevealerRecord>& record() const { return mRevealer; }
  const std::shared_ptr<engine::FogRevealerRecord>& lineOfSight() const { return lOSRevealer; }

  engine::Vec2 range{0.52f, 2.0f};  // inner, outer
  float playerLOSCheckRange = 3.0f;
  bool isActive = true;

 private:
  std::shared_ptr<engine::FogRevealerRecord> mRevealer;
  std::shared_ptr<engine::FogRevealerRecord> lOSRevealer;
};

}  // namespace vorlane
