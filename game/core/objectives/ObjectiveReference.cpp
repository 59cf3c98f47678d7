/*
 * Links objective ids to objects placed in the scene. Read fills the goal lists and the other
 * scene references, instance finds the component in the current World, and the two lookup methods
 * search their own list through Find to return the target's id as text. An empty string means no
 * id was found.
 */
#include "game/core/objectives/ObjectiveReference.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/enemies/EnemyArea.h"
#include "game/world/Door.h"
#include "game/world/InspectableObject.h"
#include "game/world/IDContainer.h"
#include "game/world/InteractiveBase.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ObjectiveReference)

namespace {

// The target's id as the area restore gave it, else its container's (an object the restore
// has not reached yet).
std::string TargetId(const InteractiveBase& target) {
  if (!target.id.empty()) return target.id;
  const IDContainer* c = target.GetComponent<IDContainer>();
  return c ? c->id : std::string();
}

// Matches by objectiveId, not by index. A goal whose target is unset is passed over, so a later
// goal with the same id can still answer.
std::string Find(const std::vector<ObjectiveReference::ObjectiveGoal>& goals,
                 const std::string& objectiveId) {
  for (const ObjectiveReference::ObjectiveGoal& g : goals)
    if (g.objectiveId == objectiveId && g.target) return TargetId(*g.target);
  return {};
}

}  // namespace

void ObjectiveReference::ObjectiveGoal::Read(engine::Fields& f) {
  f.field("index", index).field("objectiveId", objectiveId).ref("target", target);
}

void ObjectiveReference::Read(engine::Fields& f) {
  // Renaming a key here, optionalOjectives included, means renaming it in the scene data as well.
  f.field("objectives", objectives)
      .field("optionalOjectives", optionalOjectives)
      .field("powerEvents", powerEvents)
      .refs("firstObjectiveInspectables", firstObjectiveInspectables)
      .refs("firstObjectiveColliders", firstObjectiveColliders)
      .ref("firstEnemyArea", firstEnemyArea)
      .refs("motelDoors", motelDoors)
      .ref("parkBreakers", parkBreakers)
      .ref("churchEnable", churchEnable)
      .ref("churchDisable", churchDisable);
}

// Searches anew on each call instead of caching, so it follows the current World. If several are
// found, the last in the search result is used.
ObjectiveReference* ObjectiveReference::instance() {
  engine::World* w = engine::World::Current();
  if (!w) return nullptr;
  std::vector<ObjectiveReference*> all = w->FindObjectsOfType<ObjectiveReference>(false);
  return all.empty() ? nullptr : all.back();
}

std::string ObjectiveReference::GetObjectiveTargetID(const std::string& objectiveId) const {
  return Find(objectives, objectiveId);
}

std::string ObjectiveReference::GetOptionalObjectiveTargetID(
    const std::string& objectiveId) const {
  return Find(optionalOjectives, objectiveId);
}

}  // namespace vorlane
