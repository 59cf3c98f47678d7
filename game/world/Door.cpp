/*
 * Opens a door and frees the way for the player and for path finding. A use runs from OnInteract
 * to OpenDoor, which starts the clip, and OnAnimationComplete then retags the navigation graph or,
 * for a portal, warps the player. Unlocking goes through ShowUnlockWindow, whose callback either
 * just unlocks or also opens. The state changes when the clip starts, but the paths open when it
 * ends. Create has to run before the paths are retagged, because it stores the doorway's bounds.
 */
#include "game/world/Door.h"

#include "engine/addons/FogOfWar.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/nav/NavGraph.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Message.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/ClipPlayer.h"
#include "game/core/Manager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"
#include "game/world/InteractiveButton.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(Door)

namespace {

engine::Log& Log() {
  return engine::Log::Current();
}

// How far around a door the fog of war is worked out again once it stands open.
constexpr float FOG_REFRESH_RANGE = 4.0f;

}  // namespace

void Door::Read(engine::Fields& f) {
  InteractiveObject::Read(f);
  // "type" names the component in scene files.
  f.field("openStyle", type)
      .field("isPortal", isPortal)
      .field("isFire", isFire)
      .field("opensFromOneSide", opensFromOneSide)
      .field("openFromPositiveZAxis", openFromPositiveZAxis)
      .ref("disableObjectOnOpen", disableObjectOnOpen)
      .field("portalArea", portalArea)
      .field("areaSpawnIndex", areaSpawnIndex)
      .ref("unlockEffect", unlockEffect)
      .ref("doorCollider", doorCollider)
      .ref("secondaryCollider", secondaryCollider)
      .field("disableColliderGameObject", disableColliderGameObject)
      .field("reenableColliderAfterAnimation", reenableColliderAfterAnimation)
      .field("openOnUnlock", openOnUnlock)
      .ref("anim", anim)
      .field("openAnimation", openAnimation)
      .field("openSound", openSound);
}

// The opening style overrides the action set in the editor: Kick gives KickOpenDoor whatever was
// set there. Only None keeps the editor's action.
PlayerAction Door::ActionOf(OpenStyle style, PlayerAction editorAction) {
  switch (style) {
    case OpenStyle::Inward:
      return PlayerAction::OpenDoorIn;
    case OpenStyle::Outward:
      return PlayerAction::OpenDoorOut;
    case OpenStyle::Kick:
      return PlayerAction::KickOpenDoor;
    case OpenStyle::SwipeCard:
      return PlayerAction::OpenDoorSwipe;
    case OpenStyle::BendDown:
      return PlayerAction::LootLow;
    case OpenStyle::None:
      break;
  }
  return editorAction;
}

void Door::Create() {
  displayDarkMessage = false;
  action = ActionOf(type, action);
  if (!anim) anim.Reset(GetComponent<engine::Animation>());
  // Stored up front, because opening switches the collider off before UpdateGraphPaths needs the
  // doorway's box.
  if (engine::Collider* c = doorCollider.Get()) bounds = c->bounds();
  InteractiveObject::Create();
}

void Door::Init(const std::string& stateStr) {
  InteractiveObject::Init(stateStr);
  if (locked && isFire) mapMark = MapMarkType::Fire;
}

void Door::OnAreaLoadedComplete() {
  InteractiveObject::OnAreaLoadedComplete();
  // Brings a saved open door back to its open pose, with its colliders and paths to match. Passing
  // true keeps a restored portal from warping the player during the load.
  if (state_ == openState) OpenDoor(true);
}

void Door::OnInteract() {
  InteractiveObject::OnInteract();
  if (enableAction() && !locked) {
    OpenDoor(false);
    // Only a portal stays usable; the icon of a door that went with its opening stays hidden.
    if (active)
      if (InteractiveButton* b = iButton.Get()) b->UnHide();
  }
}

// A latched door skips the base check. On the side it unfastens from, it shows the unlock window
// and returns true; on the other side it returns false and shows nothing here.
bool Door::CheckLocked() {
  if (!opensFromOneSide) return InteractiveObject::CheckLocked();
  if (CheckPlayerOrientation()) {
    ShowBasicUnlock();
    return true;
  }
  return false;
}

bool Door::CheckPlayerOrientation() const {
  InteractiveButton* b = iButton.Get();
  // Without a button the check passes, while without a player it fails.
  if (!b) return true;
  engine::Transform* p = PlayerManager::playerTransform();
  if (!p) return false;
  const engine::Vec3 f = transform().forward();
  // The side is measured from the parent the button reports, then from its transform's parent, and
  // from the door itself if there is neither.
  engine::Transform* anchor = b->parent() ? b->parent() : b->transform().parent();
  const engine::Vec3 from = anchor ? anchor->position() : transform().position();
  const float side = glm::dot(f, p->position() - from);
  // With forward +z and the anchor at z = 5, a player at z = 7 gives 2 and passes only if
  // openFromPositiveZAxis is set. A side of 0 belongs to the negative half, so a position
  // satisfies exactly one of the two settings.
  return openFromPositiveZAxis ? side > 0.0f : side <= 0.0f;
}

void Door::ShowUnlockWindow(const std::string& message) {
  UIManager* u = Manager::ui();
  if (!u) return;
  engine::Ref<Door> self(this);
  // With openOnUnlock the window's callback unlocks and opens in one go. Otherwise it only
  // unlocks, and opening takes another use. Both callbacks test a Ref, since the door may be gone
  // by the time the window calls back.
  if (openOnUnlock) {
    u->ShowFocusWindow(message, MessageButtonState::Close,
                       [self] {
                         if (self) self->UnlockAndOpen();
                       },
                       focus);
  } else {
    u->ShowFocusWindow(message, MessageButtonState::Unlock,
                       [self] {
                         if (self) self->UnlockObject();
                       },
                       focus);
  }
}

void Door::ShowBasicUnlock() {
  ShowUnlockWindow("You unfastened the latch");
}

void Door::ShowUnlock() {
  ShowUnlockWindow("You used the " + keyWordColor() + keyName);
}

void Door::UnlockAndOpen() {
  locked = false;
  OpenDoor(false);
  PlayerManager::DispatchPlayerActionForObjective(PlayerAction::Unlock, id);
  // The unlock is reported under the linked object's id as well, so an objective tied to either id
  // hears of it.
  if (InteractiveObject* other = disableObjectOnOpen.Get())
    PlayerManager::DispatchPlayerActionForObjective(PlayerAction::Unlock, other->id);
  if (InteractiveButton* b = iButton.Get()) b->UnHide();
}

void Door::UnlockObject() {
  if (!opensFromOneSide) {
    InteractiveObject::UnlockObject();
    return;
  }
  RemoteUnlock();
  PlayerManager::DispatchPlayerAction(PlayerAction::Unlock, id, focalPosition());
  UnhideActionButton(true);
}

// With an Animation there are three cases: a restore jumps to the end pose, a first opening plays
// the clip, and a further use of an opened portal warps at once. Without one the door opens or
// warps immediately. In the end a door that is no portal disables itself and its linked object.
void Door::OpenDoor(bool initializing) {
  engine::Animation* a = anim.Get();
  if (a) {
    if (initializing) {
      if (a->Play(openAnimation))
        if (engine::AnimationState* s = a->State(openAnimation)) {
          // Normalized time 1 is the end of the clip. Sample applies that pose right away, so the
          // restored door does not swing open in view.
          s->SetNormalizedTime(1.0f);
          a->Sample();
        }
      if (!reenableColliderAfterAnimation) {
        DisableDoorCollider();
      } else if (disableColliderGameObject) {
        if (engine::Collider* c = doorCollider.Get()) c->gameObject().SetActive(false);
        if (engine::Collider* c = secondaryCollider.Get()) c->gameObject().SetActive(false);
      } else if (engine::Collider* c = secondaryCollider.Get()) {
        c->SetEnabled(false);
      }
      UpdateGraphPaths(true);
    } else if (state_ != openState) {
      engine::Ref<Door> self(this);
      if (!engine::ClipPlayer::Play(*a, openAnimation, engine::ClipDirection::Forward,
                                    [self](const std::string& clip) {
                                      if (self) self->OnAnimationComplete(clip);
                                    })) {
        // A door without its clip still opens, at once.
        OnAnimationComplete(openAnimation);
      }
      if (!openSound.empty()) PlaySound(openSound);
      // Set when the clip starts, not when it ends, so another use during the clip cannot start it
      // again.
      state_ = openState;
      // Off while the clip plays, so the moving door does not block the player.
      // OnAnimationComplete may turn it back on.
      DisableDoorCollider();
    } else if (isPortal) {
      WarpPlayer();
    }
  } else {
    // A portal without an Animation leaves state_ alone here, so later uses come through this
    // branch again.
    if (isPortal) {
      // A restored portal moves the player only when it is used.
      if (!initializing) WarpPlayer();
    } else if (!initializing) {
      state_ = openState;
      if (engine::GameObject* fx = unlockEffect.Get()) fx->SetActive(true);
      if (!openSound.empty()) PlaySound(openSound);
    }
    DisableDoorCollider();
    // Nothing plays, so the paths open at once.
    if (!isPortal) UpdateGraphPaths(true);
  }
  if (!isPortal) {
    if (InteractiveObject* other = disableObjectOnOpen.Get()) other->Disable();
    Disable();
  }
}

void Door::OnAnimationComplete(const std::string& /*activeAnim*/) {
  if (isPortal)
    WarpPlayer();
  else
    UpdateGraphPaths(true);
  // Restores the collider at the door's opened position, as the clip has finished by now.
  if (reenableColliderAfterAnimation) ReenableDoorCollider();
  world().System<engine::FogOfWar>().RefreshArea(transform().position(), FOG_REFRESH_RANGE);
}

void Door::WarpPlayer() {
  // Held off around the area change and turned back on afterwards, so the two calls must stay
  // paired. An early return between them would leave it off.
  Manager::SetUpdateEnemiesWithPhaseChange(false);
  PlayerManager::DispatchPlayerActionForObjective(PlayerAction::Enter, id);
  Manager::GoToArea(portalArea, areaSpawnIndex);
  Manager::SetUpdateEnemiesWithPhaseChange(true);
}

void Door::DisableDoorCollider() {
  engine::Collider* c = doorCollider.Get();
  // Without a main collider nothing happens, even if a secondary one is set.
  if (!c) return;
  engine::Collider* c2 = secondaryCollider.Get();
  if (disableColliderGameObject) {
    c->gameObject().SetActive(false);
    if (c2) c2->gameObject().SetActive(false);
  } else {
    c->SetEnabled(false);
    if (c2) c2->SetEnabled(false);
  }
}

void Door::ReenableDoorCollider() {
  engine::Collider* c = doorCollider.Get();
  // Objects switched off through disableColliderGameObject stay off, so that option wins over
  // reenableColliderAfterAnimation.
  if (!c || disableColliderGameObject) return;
  c->SetEnabled(true);
  if (engine::Collider* c2 = secondaryCollider.Get()) c2->SetEnabled(true);
}

bool Door::TagGraph(const engine::Bounds& b, int tag) {
  // Accepts tags from 0 to MAX_TAG. A refused tag, no active graph or a negative result from
  // UpdateGraphs gives false, while a result of 0 still counts as success.
  if (tag > engine::NavGraph::MAX_TAG || tag < 0) {
    Log().Error("tag > 31");
    return false;
  }
  engine::NavGraph* graph = engine::NavGraph::Active();
  if (!graph) return false;
  return graph->UpdateGraphs(b, tag) >= 0;
}

void Door::UpdateGraphPaths(bool opened) {
  // A door without a collider has no doorway to open.
  if (!doorCollider) return;
  // Uses the bounds saved in Create, not the live collider, which may be off by now.
  TagGraph(bounds, opened ? opentag : closedtag);
}

void Door::ShowOpenButton() {
  if (InteractiveButton* b = iButton.Get()) b->Select(true);
}

bool Door::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  static const auto table = engine::MessageTable<Door>()
                                .On("UnlockAndOpen", &Door::UnlockAndOpen)
                                .On("ShowOpenButton", &Door::ShowOpenButton)
                                .On("WarpPlayer", &Door::WarpPlayer);
  return table.Dispatch(*this, name, arg) || InteractiveObject::ReceiveMessage(name, arg);
}

}  // namespace vorlane
