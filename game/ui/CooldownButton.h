#pragma once

#include <functional>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class Image;
class WidgetGroup;
}  // namespace engine

namespace vorlane {

// A touch button that runs one action and then refills its outline over a cooldown before
// it can be pressed again. Its group's alpha and input flag show whether it is ready.
class CooldownButton : public engine::Component {
  VORLANE_COMPONENT(CooldownButton)

 public:
  using Action = std::function<void()>;

  void Read(engine::Fields& f) override;
  void Awake() override;

  void SetAction(const std::string& spr, Action callback, float cd, bool startEnabled);
  void SetAction(const std::string& spr, Action callback) { SetAction(spr, std::move(callback), 0.0f, true); }
  // A cooldown of (about) 0 never refills.
  void SetCooldown(float value);
  void OnPress();
  void Reset();
  void Cooldown();
  void Enable();
  void TryEnable();
  void Disable(bool hide);
  void TryDisable(bool hide);
  void EnableActionObjects(bool doEnable, bool doHide = false, bool doScale = false);
  bool actionReady() const { return enabled_; }
  bool hidden() const { return hidden_; }
  bool deactivated() const { return deactivated_; }
  const std::string& actionSprite() const { return actionSprite_; }

  // --- Scene values ---
  engine::Ref<engine::Image> actionIcon;
  engine::Ref<engine::Image> buttonOutline;
  engine::Ref<engine::Image> buttonHighlight;
  float disabledAlpha = 0.3f;
  float disabledScale = 0.9f;
  float tweenDuration = 0.2f;

  bool inCooldown = false;
  static constexpr const char* TWEEN_GROUP = "Overlay";

 private:
  engine::Routine ShowCooldown();

  Action callback_;
  float cooldownIncrement_ = 0.0f;
  bool enabled_ = false;
  bool hidden_ = false;
  bool deactivated_ = false;
  bool listening_ = false;
  std::string actionSprite_;
  engine::Ref<engine::WidgetGroup> group_;
  engine::Ref<engine::Button> button_;
};

// The overlay's reload button: a click asks the player's gun manager to reload.
class ReloadButton : public engine::Component {
  VORLANE_COMPONENT(ReloadButton)

 public:
  void Start() override;
  void OnClick();
  int clicks() const { return clicks_; }

 private:
  int clicks_ = 0;
};

}  // namespace vorlane
