#include "game/core/ScriptProbes.h"

#include <string>

#include "engine/data/EnumNames.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/WorldScriptHost.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/PlayerData.h"
#include "game/core/objectives/ObjectiveData.h"
#include "game/player/PlayerManager.h"
#include "game/world/InteractiveButton.h"
#include "game/world/InteractiveObject.h"

namespace vorlane {

namespace {
std::string Flag(bool b) {
  return b ? "true" : "false";
}
}  // namespace

void AddGameProbes(engine::WorldScriptHost& host) {
  host.SetProbe("state", [] { return std::optional(engine::EnumToString(Manager::state())); });
  host.SetProbe("paused", [] { return std::optional(Flag(Manager::paused())); });
  host.SetProbe("loading", [] { return std::optional(Flag(Manager::loading())); });
  host.SetProbe("area", [] { return std::optional(Manager::areaName()); });
  host.SetProbe("phase", []() -> std::optional<std::string> {
    PlayerData* data = PlayerManager::playerData();
    if (!data) return std::nullopt;
    return std::to_string(data->gamePhase);
  });
  host.SetProbe("credits", []() -> std::optional<std::string> {
    PlayerData* data = PlayerManager::playerData();
    if (!data) return std::nullopt;
    return std::to_string(data->credits);
  });
  engine::World* world = &host.world();
  host.SetProbe("objective", [world]() -> std::optional<std::string> {
    ObjectiveManager* om = world->FindObjectOfType<ObjectiveManager>();
    const ObjectiveData* current = om ? om->currentObjective() : nullptr;
    if (!current) return std::nullopt;
    return current->id;
  });
  engine::WorldScriptHost* h = &host;
  host.SetLocator("icon", [world, h](std::string_view name) -> std::optional<engine::Vec2> {
    InteractiveButton* icon = InteractiveButton::ActiveButton();
    engine::GameObject* go = world->Find(name);
    if (!icon || !go || !icon->isActiveAndEnabled()) return std::nullopt;
    // The active icon belongs to the named object when it uses that object, or when the
    // object is the icon itself or one of its ancestors.
    auto* used = dynamic_cast<engine::Component*>(icon->iObject());
    bool mine = used && &used->gameObject() == go;
    for (engine::Transform* t = &icon->transform(); t && !mine; t = t->parent())
      mine = &t->gameObject() == go;
    if (!mine) return std::nullopt;
    return h->ScreenPointOf(icon->transform().position());
  });
}

}  // namespace vorlane
