/*
 * Ties a door's opening to the loading of an area. LoadArea hands areaName and a callback to the
 * loading zone; when the zone calls back, OnZoneAreaLoaded opens the door, and OnDoorwayExited
 * later starts the closing. Scene messages reach these steps by name through ReceiveMessage.
 */
#include "game/world/AreaLoadingDoor.h"

#include "engine/anim/Animation.h"
#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/Message.h"
#include "engine/scene/Transform.h"
#include "engine/ui/ClipPlayer.h"
#include "game/player/PlayerManager.h"
#include "game/world/AreaLoadingZone.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(AreaLoadingDoor)

void AreaLoadingDoor::Read(engine::Fields& f) {
  Door::Read(f);
  f.field("closeSound", closeSound).ref("loadingZone", loadingZone).field("areaName", areaName);
}

void AreaLoadingDoor::Create() {
  Door::Create();
  // Set after Door::Create so that the base class can't overwrite it.
  action = PlayerAction::Enter;
}

void AreaLoadingDoor::OpenDoor(bool /*initializing*/) {
  engine::Log::Current().Info("$N  OPEN area Loading DOOR!");
  if (engine::Animation* a = anim.Get())
    engine::ClipPlayer::Play(*a, openAnimation, engine::ClipDirection::Forward);
  if (!openSound.empty()) PlaySound(openSound);
  // The state changes as soon as the clip starts; OnAnimationComplete is empty in this class, so
  // nothing waits for the clip's end.
  state_ = openState;
}

void AreaLoadingDoor::CloseDoor() {
  if (state_ == closedState) return;
  // Closing plays the opening clip backwards, so the door needs no clip of its own for it.
  if (engine::Animation* a = anim.Get())
    engine::ClipPlayer::Play(*a, openAnimation, engine::ClipDirection::Reverse);
  if (!closeSound.empty()) PlaySound(closeSound);
}

void AreaLoadingDoor::LoadArea() {
  AreaLoadingZone* zone = loadingZone.Get();
  if (!zone) {
    engine::Log::Current().Warningf("[Warning] {} has no loading zone; {} is not loaded",
                                    gameObject().name(), areaName);
    return;
  }
  // The load unloads this door's scene: the callback holds the door weakly and does nothing
  // once it has gone.
  engine::Ref<AreaLoadingDoor> self(this);
  zone->OnLoadNewArea(areaName, [self] {
    if (self) self->OnZoneAreaLoaded();
  });
}

void AreaLoadingDoor::OnZoneAreaLoaded() {
  OpenDoor(false);
}

void AreaLoadingDoor::OnDoorwayExited() {
  CloseDoor();
}

void AreaLoadingDoor::OnAreaEntered() {
  PlayerManager::DispatchPlayerAction(PlayerAction::Enter, id, focalPosition());
}

bool AreaLoadingDoor::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  static const auto table = engine::MessageTable<AreaLoadingDoor>()
                                .On("LoadArea", &AreaLoadingDoor::LoadArea)
                                .On("OnAreaEntered", &AreaLoadingDoor::OnAreaEntered)
                                .On("OnDoorwayExited", &AreaLoadingDoor::OnDoorwayExited)
                                .On("CloseDoor", &AreaLoadingDoor::CloseDoor);
  // The door's own messages are tried first; Door gets only those that this table doesn't handle.
  // The table is static and built once for all doors.
  return table.Dispatch(*this, name, arg) || Door::ReceiveMessage(name, arg);
}

}  // namespace vorlane
