#pragma once

#include <string>

#include "engine/base/Bounds.h"
#include "engine/data/EnumNames.h"
#include "game/world/InteractiveObject.h"

namespace engine {
class Animation;
class BoxCollider;
class Collider;
}  // namespace engine

namespace vorlane {

// A usable object that opens once and then stays open: it plays its opening clip, stops
// blocking the player and the enemies' paths and, unless it is a portal, is no longer usable.
// It may be locked by a named key, latched so it unfastens from one side only, burning, linked
// to a second object that goes with it, or a portal that moves the player to another area.
// Its part of the state string is "1" open, "0" closed.
class Door : public InteractiveObject {
  VORLANE_COMPONENT(Door)

 public:
  enum class OpenStyle { Inward = 0, Outward = 1, Kick = 2, SwipeCard = 3, BendDown = 4, None = 5 };

  static constexpr int opentag = 1;
  static constexpr int closedtag = 2;
  static constexpr const char* openState = "1";
  static constexpr const char* closedState = "0";

  void Read(engine::Fields& f) override;
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  void Create() override;
  std::string state() const override { return InteractiveObject::state(); }
  void Init(const std::string& stateStr) override;
  void OnAreaLoadedComplete() override;
  void OnInteract() override;
  bool CheckLocked() override;
  void ShowUnlock() override;
  void UnlockObject() override;

  // initializing: a restored open door, without clip, sound or state change.
  virtual void OpenDoor(bool initializing);
  virtual void OnAnimationComplete(const std::string& activeAnim);

  void WarpPlayer();
  void UnlockAndOpen();
  void ShowBasicUnlock();
  bool CheckPlayerOrientation() const;
  void DisableDoorCollider();
  void ReenableDoorCollider();
  void UpdateGraphPaths(bool opened);
  // Retags the active path-finding graph over the bounds; a tag above 31 is refused.
  static bool TagGraph(const engine::Bounds& bounds, int tag);
  void ShowOpenButton();
  bool isOpen() const { return state_ == openState; }
  static PlayerAction ActionOf(OpenStyle style, PlayerAction editorAction);

  // --- Editor values ---
  OpenStyle type = OpenStyle::Outward;
  bool isPortal = false;
  bool isFire = false;
  bool opensFromOneSide = false;
  bool openFromPositiveZAxis = false;
  engine::Ref<InteractiveObject> disableObjectOnOpen;
  std::string portalArea;
  int areaSpawnIndex = 0;
  engine::Ref<engine::GameObject> unlockEffect;
  engine::Ref<engine::Collider> doorCollider;
  engine::Ref<engine::Collider> secondaryCollider;
  bool disableColliderGameObject = false;
  bool reenableColliderAfterAnimation = true;
  bool openOnUnlock = false;
  engine::Ref<engine::Animation> anim;
  std::string openAnimation = "open";
  std::string openSound;
  engine::Bounds bounds;

 protected:
  void ShowUnlockWindow(const std::string& message);
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::Door::OpenStyle, {"Inward", 0}, {"Outward", 1}, {"Kick", 2},
                   {"SwipeCard", 3}, {"BendDown", 4}, {"None", 5})
