#include "game/world/InspectableObject.h"

#include <utility>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/core/Manager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"
#include "game/world/InteractiveState.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(InspectableObject)
VORLANE_REGISTER_COMPONENT(InspectableNote)
VORLANE_REGISTER_COMPONENT(Map)

void InspectableObject::Create() {
  action = PlayerAction::Inspect;
  InteractiveObject::Create();
}

void InspectableObject::OnInteract() {
  if (!PlayerManager::inDarkArea()) {
    InteractiveObject::OnInteract();
    return;
  }
  if (InteractiveState* s = InteractiveState::Current()) s->activeObject.Reset(this);
  // The turn and the window, but, as for every object, no inspection reaches the objectives:
  // the player saw nothing.
  PlayerManager::DispatchPlayerAction(PlayerAction::Inspect, std::string(), focalPosition());
  PlayerManager* hub = PlayerManager::instance();
  std::vector<std::string> pages =
      hub ? hub->tooDarkToSeeMessage : std::vector<std::string>{"It\u2019s too dark to see clearly"};
  engine::Ref<InspectableObject> self(this);
  if (UIManager* u = Manager::ui())
    u->ShowFocusWindowNoZoom(std::move(pages), MessageButtonState::Close,
                             [self] {
                               if (self) self->UnhideActionButton();
                             },
                             focus);
}

void InspectableNote::Create() {
  action = PlayerAction::InspectNote;
  InteractiveObject::Create();
}

void InspectableNote::OnNoteClosed() {
  // Not counted as shown: the paper opens again next time.
  UnhideActionButton(true);
}

void Map::Read(engine::Fields& f) {
  InteractiveObject::Read(f);
  f.field("mapType", mapType).field("starPosition", starPosition);
}

void Map::Create() {
  action = PlayerAction::InspectNote;
  InteractiveObject::Create();
}

void Map::OnInteract() {
  // The darkness refusal is a window of its own; no map over it.
  const bool refusedInTheDark = displayDarkMessage && PlayerManager::inDarkArea();
  InteractiveObject::OnInteract();
  if (refusedInTheDark || !enableAction()) return;
  if (UIManager* u = Manager::ui()) {
    engine::Ref<Map> self(this);
    u->ShowMap(mapType, starPosition, focus, [self] {
      if (self) self->OnMapClosed();
    });
  }
}

void Map::OnMapClosed() {
  UnhideActionButton(true);
}

}  // namespace vorlane
