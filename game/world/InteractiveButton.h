#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Vec.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "game/player/PlayerAction.h"

namespace engine {
class Animation;
class Collider;
class GameObject;
class LineRenderer;
class Material;
class Renderer;
class Transform;
}  // namespace engine

namespace vorlane {

class IInteractiveObject;

// A usable object's action icon: a small world-space icon above the object. While the player
// is in the object's area it watches the distance (every 0.1 s, in the ground plane); within
// the action's range and facing the object it becomes the active icon, and a press (a touch
// on its collider, the overlay's action button or a scripted tap) plays its press clip and
// then uses the object. The icon's parent is the anchor whose position counts.
class InteractiveButton : public engine::Component, public engine::PointerHandler {
  VORLANE_COMPONENT(InteractiveButton)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnDestroy() override;
  void OnBecameVisible() override;
  void OnBecameInvisible() override;
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  // The touch on the icon's collider.
  void OnPress(bool isPressed) override;
  void OnPress();

  void Init();
  void Setup(engine::Component* iObject, PlayerAction actionType, bool testFacing);
  void Select(bool val);
  void UnHide() { hidden = false; }
  void Enable();
  void Disable(bool removeConfirmEvent);
  void RemoveConfirmAction();
  void ShowLocked(bool locked);
  void SetActionActive(bool value);
  void SetActivated(bool value);
  void LoadSecondaryGameObject(engine::GameObject* go);
  static void SetPlayer(engine::Transform* pTransform);
  static bool setup();
  static void SetSystemActive(bool value);
  static bool SystemActive();
  // The icon activated now, or null.
  static InteractiveButton* ActiveButton();

  // The object's own action once it is available, else Inspect.
  PlayerAction action() const { return enableSecondaryAction ? action_ : PlayerAction::Inspect; }
  float playerDistance() const { return playerDistance_; }
  bool activated() const { return activated_; }
  bool isSelected() const { return ActiveButton() == this; }
  bool selected() const { return active_; }
  engine::Transform* parent() const { return parent_.Get(); }
  IInteractiveObject* iObject() const;
  float activateDistance() const { return activateDistance_; }

  // The action's range.
  static float RangeOf(PlayerAction a);
  // Signed degrees from dirA to dirB around axis (both projected on the plane normal to it).
  static float AngleAroundAxis(engine::Vec3 dirA, engine::Vec3 dirB, engine::Vec3 axis);
  bool IsPlayerFacingObject() const;

  // --- Editor values ---
  std::string clipName;
  engine::Ref<engine::Animation> anim;
  engine::Ref<engine::GameObject> secondaryActionIcon;
  engine::Ref<engine::Collider> touchCollider;
  float deactivateDistance = 2.5f;
  float activeColorMultiplier = 1.75f;
  float multiplyDuration = 0.1f;
  float updateInterval = 0.1f;
  float inspectIconFadeNear = 1.08f;
  float inspectIconFadePower = 0.81f;
  std::uint32_t mask = 0xFFFFFFFFu;
  engine::Ref<engine::Renderer> lineEndGraphic;

  bool hidden = false;
  bool enableSecondaryAction = false;
  float defaultColorMultiplier = 1.0f;
  static constexpr float lineEndOffset = 0.05f;

 private:
  engine::Routine DistanceWatch();
  engine::Routine TweenMultiplier(bool up, float duration);
  void OnComplete();
  void SetShaderDistance(float d);
  engine::Material* IconMaterial() const;
  engine::Material* SecondaryMaterial() const;
  engine::Vec3 AnchorPosition() const;
  engine::Transform* PlayerTransform() const;

  engine::Ref<engine::Component> object_;
  engine::Ref<engine::Transform> parent_;
  engine::Ref<engine::LineRenderer> lineRenderer_;
  PlayerAction action_ = PlayerAction::Inspect;
  bool testFacing_ = true;
  float activateDistance_ = 0.5f;
  float playerDistance_ = 1000.0f;
  bool active_ = true;
  bool activated_ = true;
  bool pressPending_ = false;
  int confirmHandle_ = 0;
};

}  // namespace vorlane
