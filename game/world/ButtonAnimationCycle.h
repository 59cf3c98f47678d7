#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/world/ButtonReceiver.h"

namespace engine {
class Animation;
class GameObject;
}  // namespace engine

namespace vorlane {

class SpecializedAudioSource;

// A machine that steps through its clips, one per activation, in a ring. Saved as the clip
// index in decimal, -1 before its first activation.
class ButtonAnimationCycle : public ButtonReceiver {
  VORLANE_COMPONENT(ButtonAnimationCycle)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;

  std::string state() const override { return std::to_string(animationIndex); }
  void Init(const std::string& objState) override;
  void OnActivate(InteractiveSwitch* btn) override;
  using ButtonReceiver::OnActivate;

  void AddStatusUpdateCallback(std::function<void()> callback) {
    statusUpdateCallback = std::move(callback);
  }

  engine::Ref<engine::Animation> anim;
  std::vector<std::string> animationNames;
  std::string onSound;
  engine::Ref<SpecializedAudioSource> loopingSoundSource;
  engine::Ref<engine::GameObject> activationObject;
  engine::Ref<engine::GameObject> deactivationObject;
  float volume = 1.0f;
  int animationIndex = -1;
  std::function<void()> statusUpdateCallback;

 private:
  void PlayAnimation();
  void FinishAnimation();
  void UpdateActivationObjects();
};

}  // namespace vorlane
