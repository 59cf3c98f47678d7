// The pause menu's map tab: the player and the marks of inspected objects on the town map.
#include <string>

#include "engine/base/Quaternion.h"
#include "engine/data/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/ScrollView.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/objectives/ObjectiveData.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"
#include "game/world/Door.h"
#include "game/world/InteractiveObject.h"

namespace vorlane {

namespace {

// The root scale the template was made with.
engine::Vec3 TemplateScale(const std::string& name) {
  // Falls back to a scale of 1 if the template, its "scale" or any of the three numbers is
  // missing. One bad entry discards the whole vector, so a half-read scale is never returned.
  const engine::Template* t = engine::TemplateRef(name).Get();
  if (!t) return engine::Vec3(1.0f);
  const auto it = t->root().find("scale");
  if (it == t->root().end() || !it->is_array() || it->size() != 3) return engine::Vec3(1.0f);
  engine::Vec3 s(1.0f);
  for (int i = 0; i < 3; ++i) {
    if (!(*it)[static_cast<size_t>(i)].is_number()) return engine::Vec3(1.0f);
    s[i] = (*it)[static_cast<size_t>(i)].get<float>();
  }
  return s;
}

float Yaw(const engine::Transform& t) {
  return t.eulerAngles().y;
}

}  // namespace

engine::Vec3 UIManager::GetMapPosition(engine::Vec3 p) const {
  // One factor, taken from the widths, serves both axes; a zero world width gives 0 instead of a
  // division by zero. World x becomes map x and world z map y, measured from the map's centre.
  // With mapSize 1000 by 800, worldSize.x 500 and no offsets, k is 2 and the point x 100, z 50
  // lands at (200 - 500, 100 - 400) = (-300, -300).
  const float k = worldSize.x != 0.0f ? mapSize.x / worldSize.x : 0.0f;
  const float a = p.x * k + playerMarkerOffset.x;
  const float b = p.z * k + playerMarkerOffset.y;
  const float mapY = mapObject ? mapObject->transform().localPosition().y : 0.0f;
  return engine::Vec3(a - mapSize.x / 2.0f, b - mapSize.y / 2.0f + mapY / 2.0f, 0.0f);
}

engine::Vec3 UIManager::GetMapPosition(const engine::Transform& tr) const {
  return GetMapPosition(tr.position());
}

// The first entry of the type wins. An unknown type returns an empty string, which both callers
// take as "draw no marker".
std::string UIManager::GetMapMarkPrefab(MapMarkType type) {
  for (const MapMark& m : mapMarks)
    if (m.type == type) return m.prefab;
  world().log().Warningf("Map mark of type [{}] not found!", engine::EnumToString(type));
  return {};
}

// Adds to mapMarkers without emptying it, so RemoveMapMarkers has to run before the next call or
// the marks appear twice.
void UIManager::SetMapMarkers() {
  world().log().Info("SETTING MAP MARKERS!");
  if (engine::Transform* player = PlayerManager::playerTransform(); player && mapPlayerMarker) {
    mapPlayerMarker->SetLocalPosition(GetMapPosition(*player));
    // The heading about the world's vertical axis becomes a turn about the map's z axis, with its
    // sign reversed.
    mapPlayerMarker->SetLocalRotation(engine::Euler(0.0f, 0.0f, -Yaw(*player)));
  }
  for (InteractiveObject* obj : world().FindObjectsOfType<InteractiveObject>(true)) {
    if (!obj->hasInspected || !obj->active || obj->mapMark == MapMarkType::None) continue;
    engine::Transform* parent = obj->transform().parent();
    world().log().Infof("Found inspected object ... {} [{}]",
                        parent ? parent->gameObject().name() : obj->gameObject().name(),
                        engine::EnumToString(obj->mapMark));
    const std::string prefab = GetMapMarkPrefab(obj->mapMark);
    if (prefab.empty()) continue;
    engine::Transform* marker = Manager::Spawn(prefab);
    if (!marker) continue;
    marker->SetParent(mapWindowRoot.Get(), false);
    world().log().Info("created map marker prefab!");
    // The random factor varies the size a little: 0.9 to 1.0 for most objects, 1.8 to 2.0 for
    // doors.
    float factor = mapRandom_.Range(0.9f, 1.0f);
    if (dynamic_cast<Door*>(obj)) factor *= 2.0f;
    // Starts from the template's scale and not the marker's current one, so a marker reused from
    // the pool doesn't carry over an earlier factor.
    marker->SetLocalScale(TemplateScale(prefab) * factor);
    marker->SetLocalPosition(GetMapPosition(obj->transform()));
    marker->SetLocalRotation(obj->mapMark == MapMarkType::Barrier
                                 ? engine::Euler(0.0f, 0.0f, Yaw(obj->transform()))
                                 : engine::kIdentity);
    mapMarkers.emplace_back(marker);
  }
  if (ObjectiveManager* om = PlayerManager::objectives()) {
    const ObjectiveData* optional = om->optionalObjective();
    const ObjectiveData* current = om->currentObjective();
    // At most one objective is marked. A running optional objective with a map location comes
    // first; otherwise the current one is used, unless it waits for a fetch turn-in.
    if (om->optionalObjectiveRunning() && optional && optional->mapObjectiveLocation) {
      AddObjectiveMarker(*optional);
    } else if (current && current->mapObjectiveLocation && !om->awaitingFetchTurnIn) {
      AddObjectiveMarker(*current);
    }
  }
  // Comes after the player's marker has been placed, or the view would centre on its old position.
  if (mapScroller && mapPlayerMarker) mapScroller->CenterOn(*mapPlayerMarker);
}

void UIManager::AddObjectiveMarker(const ObjectiveData& objective) {
  // Without its template the pool is never asked.
  const std::string prefab = GetMapMarkPrefab(MapMarkType::Objective);
  if (prefab.empty()) return;
  engine::Transform* marker = Manager::Spawn(prefab);
  if (!marker) return;
  marker->SetParent(mapWindowRoot.Get(), false);
  marker->SetLocalScale(TemplateScale(prefab) * objective.iconScale);
  // The icon position is already in map coordinates, so it doesn't go through GetMapPosition.
  marker->SetLocalPosition(engine::Vec3(objective.iconPosition.x, objective.iconPosition.y, 0.0f));
  marker->SetLocalRotation(engine::Euler(0.0f, 0.0f, mapRandom_.Range(-10.0f, 10.0f)));
  mapMarkers.emplace_back(marker);
}

void UIManager::RemoveMapMarkers() {
  // A marker that has gone in the meantime tests false and is skipped; the list is emptied in
  // either case.
  for (const engine::Ref<engine::Transform>& m : mapMarkers)
    if (m) Manager::Despawn(m.Get());
  mapMarkers.clear();
}

}  // namespace vorlane
