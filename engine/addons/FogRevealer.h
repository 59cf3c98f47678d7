#pragma once

#include <memory>

#include "engine/addons/FogRevealerRecord.h"
#include "engine/base/Vec.h"
#include "engine/scene/Component.h"

namespace engine {

class Fields;

// The fog package's own revealer: a record that follows the object while the component
// is enabled and active.
class FogRevealer : public Component {
  VORLANE_COMPONENT(FogRevealer)

 public:
  void Read(Fields& f) override;
  void Awake() override;
  void OnEnable() override { Sync(); }
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override { Sync(); }

  Vec2 range{1.0f, 5.0f};  // inner, outer
  LineOfSight lineOfSight = LineOfSight::None;
  bool isActive = true;

  // Switches it on (and enables it).
  void TurnOn();
  const std::shared_ptr<FogRevealerRecord>& record() const { return record_; }

 private:
  void Sync();
  std::shared_ptr<FogRevealerRecord> record_;
};

}  // namespace engine
