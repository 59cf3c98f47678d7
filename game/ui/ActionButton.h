#pragma once

#include <array>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "game/player/PlayerAction.h"

namespace engine {
class GameObject;
class Sprite;
class WidgetCollider;
}  // namespace engine

namespace vorlane {

class InteractiveButton;

// The overlay's context button: it offers the action of the nearest usable object whose icon
// is active (its icon shows the action), a melee knock-back when none is in reach, or a
// special move. Its parts fade together between full and half alpha; its outline fills as the
// melee cooldown runs. Usable icons offer themselves when they activate and withdraw when
// they deactivate, and melee mode comes back after a use or after the cooldown.
class ActionButton : public engine::Component, public engine::PointerHandler {
  VORLANE_COMPONENT(ActionButton)

 public:
  static ActionButton* instance();
  // The icon whose action is offered, or null.
  static InteractiveButton* iButton();
  static void StartMeleeCooldown();
  static void SetCooldown(float seconds);

  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnDestroy() override;
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  void OnPress(bool isDown) override;
  void EnableAction(InteractiveButton* interaction);
  void ChangeIcon(PlayerAction action);
  void EnableSpecialMove();
  void EnableActionObjects(bool doEnable);
  void DisableAction();
  void DisableGraphics();
  void EnableGraphics(bool enableAction);
  void EnableMeleeAttack();
  void OnMelee();
  void PlayEvadeEvent() { _actionHidden = false; }
  bool CheckQuicktimeSuccess() const { return true; }
  void OnEnableCallback();
  void OnDisableCallback();

  bool buttonEnabled() const { return _enabled; }
  bool meleeActive() const { return _meleeActive; }
  bool allowMelee() const { return _allowMelee; }
  bool specialMeleeEnabled() const { return _specialMeleeEnabled; }
  bool actionHidden() const { return _actionHidden; }
  const std::string& iconName() const;

  // --- Scene values ---
  engine::Ref<engine::Sprite> actionIcon;
  engine::Ref<engine::Sprite> buttonOutline;
  engine::Ref<engine::Sprite> buttonHighlight;
  engine::Ref<engine::Sprite> meleeHighlight;
  engine::Ref<engine::Sprite> cooldownSprite;
  std::string speakIcon = "action button - speak icon";
  std::string interactIcon = "action button - interact icon";
  std::string inspectIcon = "action button - inspect icon";
  std::string meleeIcon = "action button - melee icon";
  std::string specialMeleeIcon = "action button - special melee icon";
  std::string lootIcon = "action button - loot icon";
  std::string openIcon = "action button - open icon";
  std::string enterIcon = "action button - enter icon";
  std::string kickIcon = "action button - kick icon";
  float _actionButtonTweenDuration = 0.35f;
  float _disabledAlpha = 0.5f;
  // The wait after a knock-back before melee mode comes back.
  float meleeCooldown = 1.0f;

  static constexpr const char* TWEEN_GROUP = "Overlay";

 private:
  engine::Routine EnableMelee(float delay);
  engine::Routine ShowCooldown();
  void ShowPart(const engine::Ref<engine::Sprite>& part, bool show);
  void SetIcon(const std::string& sprite);

  bool _enabled = false;
  bool _meleeActive = false;
  bool _allowMelee = false;
  bool _specialMeleeEnabled = false;
  bool _actionHidden = false;
  engine::Ref<engine::WidgetCollider> btnCollider;
  std::array<engine::Ref<engine::GameObject>, 3> _actionTweenGroup;
};

}  // namespace vorlane
