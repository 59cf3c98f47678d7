#pragma once

#include <string>

#include "engine/scene/Ref.h"
#include "game/world/InteractiveObject.h"

namespace vorlane {

class SpecializedAudioSource;

// A usable sound object, a radio: each use switches its scene sound source on or off (even in
// the dark or while locked) and brings the icon back `buttonReenableDelay` later. Its part of
// the state string is "1" on, "0" off; every restore replays the source's state.
class InteractiveAudio : public InteractiveObject {
  VORLANE_COMPONENT(InteractiveAudio)

 public:
  static constexpr const char* activatedState = "1";
  static constexpr const char* deactivatedState = "0";

  void Read(engine::Fields& f) override;
  void Create() override;
  std::string state() const override;
  void Init(const std::string& objState) override;
  void OnInteract() override;
  void OnOutOfRange() override {}

  // The object's own part of the state string.
  virtual void InitAudioState(const std::string& str);
  virtual void OnActivationComplete();

  void TurnOn();
  void TurnOff();

  engine::Ref<SpecializedAudioSource> audioSource;
  std::string buttonPressSound;
  float volume = 1.0f;
  float buttonSignalDelay = 0.0f;
  float buttonReenableDelay = 1.0f;
  bool on = false;

 private:
  void ReenableLater();
};

}  // namespace vorlane
