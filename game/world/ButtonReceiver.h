#pragma once

#include <string>

#include "engine/scene/Ref.h"
#include "game/world/InteractiveBase.h"

namespace vorlane {

class InteractiveObject;
class InteractiveSwitch;

// A saved object that a switch or a power event fires: it runs its effect, then completes,
// which tells the switch, uses its secondary object and reports Activate to the objectives.
// Its whole saved string is its own state.
class ButtonReceiver : public InteractiveBase {
  VORLANE_COMPONENT(ButtonReceiver)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  void OnActivate() override;
  // Fired by a switch (null: a power event).
  virtual void OnActivate(InteractiveSwitch* btn);
  void OnAreaLoadedComplete() override;
  void OnActivationComplete();
  void OnActivationComplete(const std::string& /*finishedClip*/) { OnActivationComplete(); }
  engine::Vec3 focalPosition() const;

  engine::Ref<InteractiveObject> secondaryActivation;
  engine::Ref<InteractiveSwitch> button;

 protected:
  // A restored running machine completes its switch and uses its secondary object once every
  // object of the area has its state (so the secondary object has its own).
  bool completeAfterLoad_ = false;
  bool completionScheduled_ = false;
  void CompleteRestored();
};

}  // namespace vorlane
