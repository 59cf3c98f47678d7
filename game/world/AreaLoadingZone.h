#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace vorlane {

class AreaLoadingDoor;

// A group of area doors that close together while the next area loads.
class AreaLoadingZone : public engine::Component {
  VORLANE_COMPONENT(AreaLoadingZone)

 public:
  void Read(engine::Fields& f) override;

  // Closes every door, then loads the area; onLoadComplete runs once its objects are in.
  // The player record's working copies of the inventory are taken first, so the area load
  // neither loses what was bought nor brings back what was taken since the last save.
  void OnLoadNewArea(const std::string& areaName, std::function<void()> onLoadComplete);

  std::vector<engine::Ref<AreaLoadingDoor>> areaPortals;
};

}  // namespace vorlane
