/*
 * Declares the panel for the targeted enemy and the random first names. Callers pick an enemy with
 * SetTarget, feed it through SetName, SetRatio and SetStunAmount, and run the reticle with
 * StartTargetLock, StopTargetLock and ReticleFire. Much of the behaviour hangs on a few private
 * flags that the routines check after each wait, so clearing a flag is often how a routine is told
 * to end. The scene references may be unset, and the methods test them before use.
 */
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/combat/StatusEffect.h"
#include "game/core/GunType.h"
#include "game/ui/HUDText.h"

namespace engine {
class Camera;
class Random;
class GameObject;
class Label;
class Sprite;
class Transform;
}  // namespace engine

namespace vorlane {

// The panel that hangs on the targeted enemy: its name, health bar, stun gauge with a burst
// when it fills, the lock-on reticle and the floating texts for that enemy. Every wait is in
// game time, so it all stands still while the game is paused.
class EnemyInfoHUD : public engine::Component {
  VORLANE_COMPONENT(EnemyInfoHUD)

 public:
  using OnUpdateValue = std::function<void(float)>;

  void Read(engine::Fields& f) override;
  void Awake() override;
  void LateUpdate() override;

  void Init();
  void Enable(bool doEnable);
  void ActivateHealthComponents(bool doActivate);
  void SetTarget(engine::Transform* t, bool isStunned);
  void DeselectTarget();
  void SetName(const std::string& name);
  void SetRatio(float ratio);
  void SetStunAmount(float value);
  void ShowDead();
  // Accepts the gun type but does nothing with it.
  void SetGunType(GunType /*type*/) {}
  bool StartTargetLock(float lockTime, OnUpdateValue onUpdate, std::function<void()> callback);
  void StopTargetLock();
  void ReticleFire();
  void OnPause(bool paused);

  void SpawnFloatingText(const std::string& str, engine::Color c);
  void SpawnFloatingText(const std::string& str, HUDText::EntryType type,
                         engine::Transform* t = nullptr);
  void SpawnFloatingText(const std::string& str, engine::Color c, engine::Transform* spawnTransform);
  void SpawnFloatingNumbers(int amount, HUDText::EntryType type);
  void SpawnFloatingNumbers(int amount, HUDText::EntryType type, engine::Transform* spawnTransform);
  void AddStatusEffect(StatusEffectType type, engine::Transform* t = nullptr);

  void Show();
  void Hide();
  // Showing always fades in; immediate matters only for hiding, where it replaces the fade with
  // Hide.
  void SetVisible(bool val, bool immediate);
  void FadeAll(bool fadeIn);
  void FadeComponent(engine::GameObject* c) { FadeComponent(c, fadeDuration); }
  void FadeComponent(engine::GameObject* c, float t);
  void SetAlpha(engine::GameObject* target, float duration, float alpha, const std::string& callback);
  void SetColor(engine::GameObject* target, float duration, engine::Color c);
  void ShowReticle(bool show);
  void ShowReticle(bool show, bool immediate);
  void DisableReticle();
  void PlayAnimationAtPosition(const std::vector<std::string>& spriteNames,
                               engine::Sprite* animSprite, engine::Vec3 pos,
                               std::function<void()> onComplete);
  void PlayAnimation(const std::vector<std::string>& spriteNames, engine::Sprite* animSprite,
                     std::function<void()> onComplete);
  void PlaceAnimationAtPercent(const std::vector<std::string>& spriteNames,
                               engine::Sprite* animSprite, float percent);
  void OnStunAnimationComplete();
  void ActivateStunDisplay(bool active);
  // Changes only the flag, not the alpha. Afterwards FadeAll(true) does nothing and FadeAll(false)
  // is accepted.
  void MarkVisible() { isVisible_ = true; }
  // Does not stop the routine itself: RunCounter sees the cleared flag after its current wait and
  // ends without fading.
  void StopCounter() { counterActive_ = false; }
  // Switches stunRoot on if it was off, as any call of SetStunAmount below 1 does.
  void ResetStunDisplay() { SetStunAmount(0.0f); }
  // A hold: keeps the panel up for hudTimeout, then lets it fade.
  engine::Routine SetCounter();
  engine::Routine UpdatePosition();
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  // Null when nothing is targeted, and also after Hide, which clears the target.
  engine::Transform* target() const { return followTarget_.Get(); }
  bool isVisible() const { return isVisible_; }
  bool locking() const { return locking_; }
  bool playingFireAnim() const { return playingFireAnim_; }
  bool counterActive() const { return counterActive_; }

  // --- Scene values ---
  engine::Ref<engine::Transform> uiRoot;
  engine::Ref<engine::GameObject> healthRoot;
  engine::Ref<engine::Label> label;
  engine::Ref<engine::Sprite> healthBG, healthBar;
  engine::Ref<engine::Sprite> reticleAnimationSprite;
  engine::Ref<HUDText> floatingText;
  engine::Ref<engine::GameObject> stunRoot;
  engine::Ref<engine::Sprite> stunDisplayBG, stunDisplayFill;
  engine::Ref<engine::Sprite> stunAnimationSprite;
  std::vector<std::string> animationSpriteNames;
  // Frames shared by the lock-on and the fire animation: the first spreads them over the lock
  // time, the second plays them at frameRate.
  std::vector<std::string> targetSpriteNames;
  float hudTimeout = 1.5f;
  float fadeDuration = 0.5f;
  int fps = 30;
  // A fraction from 0 to 1, not a percentage: 0.8 starts the fade after four fifths of the fire
  // animation.
  float fadeAtPercentage = 0.8f;
  engine::Color transparentWhite{1.0f, 1.0f, 1.0f, 0.33f};
  engine::Color transparentRed{1.0f, 0.0f, 0.0f, 0.66f};

  // Seconds per frame despite the name. Awake derives it from fps, so changing fps later has no
  // effect on it.
  float frameRate = 1.0f / 30.0f;
  // Replaced in Awake by the value from Settings.
  float textDuration = 0.1f;
  // Seconds left before an untargeted panel fades. SetCounter fills it with hudTimeout and
  // RunCounter counts it down.
  float activityTimer = 0.0f;
  static constexpr const char* HIDDEN_NAME = "-DEAD-";

 private:
  engine::Routine RunCounter();
  engine::Routine UpdateReticle(float lockTime, OnUpdateValue onUpdate,
                                std::function<void()> callback);
  engine::Routine PlayReticleFire();
  engine::Routine UpdateAnimation(std::vector<std::string> spriteNames,
                                  engine::Ref<engine::Sprite> animSprite, engine::Vec3 pos,
                                  std::function<void()> onComplete);
  void Follow();
  void ShowFrame(engine::Sprite& s, const std::string& name);
  engine::GameObject* ReticleObject() const;

  // The objects that fade and switch together. Awake fills all five places in one go, so adding a
  // part means changing the size here and the list there.
  std::array<engine::Ref<engine::GameObject>, 5> components_;
  engine::Ref<engine::Transform> followTarget_;
  // The state last asked for, not the current alpha. It starts true, and the Hide in Awake sets it
  // to false so that the first fade-in is not skipped.
  bool isVisible_ = true;
  // Marks a running countdown and at the same time serves as its stop signal.
  bool counterActive_ = false;
  bool playingFireAnim_ = false;
  // A request to switch the reticle off that came during the fire animation and is waiting for its
  // end.
  bool disableReticle_ = false;
  bool locking_ = false;
  bool updatingPosition_ = false;
  // Kept as a member rather than only inside the routine, so that StopTargetLock can discard it.
  std::function<void()> lockCallback_;
};

// First names the interface gives enemies the first time they are targeted.
struct RandomNames {
  static std::string GrabBoyName(engine::Random& rnd);
  static std::string GrabGirlName(engine::Random& rnd);
  // Seven in ten a boy's name.
  static std::string GrabRandomName(engine::Random& rnd);
};
struct BoyNames {
  static const std::vector<std::string>& names();
};
struct GirlNames {
  static const std::vector<std::string>& names();
};

}  // namespace vorlane
