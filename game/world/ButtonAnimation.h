#pragma once

#include <functional>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/world/ButtonReceiver.h"

namespace engine {
class Animation;
class GameObject;
}  // namespace engine

namespace vorlane {

class SpecializedAudioSource;

// An on/off machine: an optional intro clip, a main clip that may loop (a looping machine
// completes after its loop count of passes on the game's real-time clock), a running sound,
// and objects shown while it is on or off. Saved as "1" on, "0" off; a restore shows the
// pose without replaying the clips.
class ButtonAnimation : public ButtonReceiver {
  VORLANE_COMPONENT(ButtonAnimation)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;

  std::string state() const override { return on ? "1" : "0"; }
  void Init(const std::string& objState) override;
  void OnActivate(InteractiveSwitch* btn) override;
  using ButtonReceiver::OnActivate;

  void AddStatusUpdateCallback(std::function<void()> callback) {
    statusUpdateCallback = std::move(callback);
  }
  bool GetState() const { return on; }

  engine::Ref<engine::Animation> anim;
  std::string introAnimationName;
  std::string animationName;
  std::string onSound;
  std::string offSound;
  engine::Ref<SpecializedAudioSource> loopingSoundSource;
  engine::Ref<engine::GameObject> activationObject;
  engine::Ref<engine::GameObject> deactivationObject;
  float volume = 1.0f;
  float animationSpeed = 1.0f;
  bool looping = false;
  int numberOfLoopsBeforeComplete = 5;
  bool on = false;
  std::function<void()> statusUpdateCallback;

 private:
  void PlayAnimation();
  void FinishAnimation();
  void UpdateActivationObjects();
  void PlaySound(const std::string& clip);
  void PlayClip(const std::string& clip, bool forward);
  engine::Routine Play(std::string clip, std::function<void()> onComplete);
};

}  // namespace vorlane
