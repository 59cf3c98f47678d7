/*
 * Binds the keys of one database entry to the members of an ObjectiveData, under the same names;
 * the checks on the values are made by the database reader afterwards.
 */
#include "game/core/objectives/ObjectiveData.h"

#include "engine/data/Fields.h"

namespace vorlane {

// The database reader reports keys left unused after this call as unknown, so a new key needs a
// line here or the whole file is refused.
void ObjectiveData::Read(engine::Fields& f) {
  f.field("id", id)
      .field("startImmediately", startImmediately)
      .field("action", action)
      .field("targetObjectId", targetObjectId)
      .field("objectiveText", objectiveText)
      .field("completionText", completionText)
      .field("fetchObjective", fetchObjective)
      .field("fetchItemIds", fetchItemIds)
      .field("requireTurnIn", requireTurnIn)
      .field("rewardItemId", rewardItemId)
      .field("initiateGamePhase", initiateGamePhase)
      .field("pairedObjectiveId", pairedObjectiveId)
      .field("dialogue", dialogue)
      .field("mapObjectiveLocation", mapObjectiveLocation)
      .field("iconPosition", iconPosition)
      .field("iconScale", iconScale)
      .field("summary", summary)
      .field("pairedObjectiveIndex", pairedObjectiveIndex)
      .field("checkPointArea", checkPointArea)
      .field("checkPointIndex", checkPointIndex)
      .field("objectiveLocation", objectiveLocation);
}

}  // namespace vorlane
