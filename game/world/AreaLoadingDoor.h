#pragma once

#include <string>

#include "game/world/Door.h"

namespace vorlane {

class AreaLoadingZone;

// A door between two parts of the world: its zone closes it while the next area loads, it
// opens again when the area is in, and it closes behind the player. Scene triggers call
// LoadArea, OnAreaEntered and OnDoorwayExited.
class AreaLoadingDoor : public Door {
  VORLANE_COMPONENT(AreaLoadingDoor)

 public:
  void Read(engine::Fields& f) override;
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  void Create() override;
  void OpenDoor(bool initializing) override;
  void OnAnimationComplete(const std::string& /*activeAnim*/) override {}

  void LoadArea();
  // The zone's load is done (a plain call, apart from the area restore's completion).
  void OnZoneAreaLoaded();
  void CloseDoor();
  void OnDoorwayExited();
  void OnAreaEntered();

  std::string closeSound;
  engine::Ref<AreaLoadingZone> loadingZone;
  std::string areaName;
};

}  // namespace vorlane
