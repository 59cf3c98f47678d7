#pragma once

#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventBinding.h"
#include "game/world/InteractiveObject.h"

namespace engine {
class GameObject;
}

namespace vorlane {

class ButtonAnimation;
class FOWLightRevealer;
class InteractiveSwitch;

// The waste-pump panel: three pumps A, B and C, each stopped by its own control switch (a
// pump runs while its switch is off). It reads out which pumps still run, shows the spill
// while any does, and once all three are quiet it puts the spill's light out, raises its
// stopped event and reports itself to the objectives. Its own part of the state string is
// kept as it was restored.
class InteractiveOilControls : public InteractiveObject {
  VORLANE_COMPONENT(InteractiveOilControls)

 public:
  static constexpr int PUMPS = 3;

  void Read(engine::Fields& f) override;
  void Create() override;
  void Init(const std::string& stateStr) override;
  void OnAreaLoadedComplete() override;

  void InitPumpsState();
  void RefreshPumpStates();
  // Puts away the push button under each stopped pump.
  void DisablePumps();
  bool PumpRuns(int i) const;
  // The sentence for the pumps that run ("" when none does), before its colours.
  static std::string StatusText(bool a, bool b, bool c);

  // --- Editor values ---
  std::vector<engine::EventBinding> onStoppedEvent;
  std::vector<engine::Ref<InteractiveSwitch>> pumpControls;
  std::vector<engine::Ref<ButtonAnimation>> oilPumps;
  engine::Ref<engine::GameObject> particleObject;
  // The spill's light: put out once every pump has stopped.
  engine::Ref<FOWLightRevealer> revealer;
  int gamePhaseActivation = 5;
  std::vector<ObservationEntry> pumpsStoppedEntries;
  std::string somePumpsActiveIntro = "The waste spillover has slowed but has not stopped.";

  std::vector<ObservationEntry> pumpStatusEntries;

 private:
  engine::Routine InitAfterAFrame();
};

}  // namespace vorlane
