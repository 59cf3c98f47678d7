/*
 * Shuts a group of doors before an area change and passes the caller's completion callback on to
 * Manager, which does the loading.
 */
#include "game/world/AreaLoadingZone.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "game/core/Manager.h"
#include "game/core/PlayerData.h"
#include "game/player/PlayerManager.h"
#include "game/world/AreaLoadingDoor.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(AreaLoadingZone)

void AreaLoadingZone::Read(engine::Fields& f) {
  f.refs("areaPortals", areaPortals);
}

void AreaLoadingZone::OnLoadNewArea(const std::string& areaName,
                                    std::function<void()> onLoadComplete) {
  for (const engine::Ref<AreaLoadingDoor>& door : areaPortals)
    if (door) door->CloseDoor();
  // A missing player record skips only the refresh; the load still goes ahead.
  if (PlayerData* pd = PlayerManager::playerData()) pd->RefreshWorkingCopies();
  Manager::LoadArea(areaName, std::move(onLoadComplete));
}

}  // namespace vorlane
