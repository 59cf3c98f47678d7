#pragma once

#include <string>
#include <vector>

#include "engine/ui/EventBinding.h"
#include "game/world/InteractiveObject.h"

namespace vorlane {

// A usable object that fires another saved object of its area, its receiver (found by id at
// the area's completion when `initReceiver` is set). Each firing toggles `on`, shows the
// receiver's focus scene or waits `buttonSignalDelay`, and raises `onEvent` or `offEvent`;
// the receiver reports back through OnActivationComplete. Its part of the state string is
// the on flag, the receiver's id and `stateMod`.
class InteractiveSwitch : public InteractiveObject {
  VORLANE_COMPONENT(InteractiveSwitch)

 public:
  static constexpr const char* activatedState = "1";
  static constexpr const char* deactivatedState = "0";

  void Read(engine::Fields& f) override;
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  void Create() override;
  std::string state() const override;
  void Init(const std::string& objState) override;
  void OnAreaLoadedComplete() override;
  void OnInteract() override;
  void OnOutOfRange() override {}

  // The switch's own part of the state string (between "@" and "^").
  virtual void InitSwitchState(const std::string& str);
  virtual void OnActivationComplete();
  virtual void ActivationCall();

  void InitReceiver();
  void DelayedActivate();
  void Cleanup();
  void Deactivate();
  void OnFocusOut();
  bool receiverShowsFocusScene() const;

  std::vector<engine::EventBinding> onEvent;
  std::vector<engine::EventBinding> offEvent;
  std::string buttonPressSound;
  float volume = 1.0f;
  bool deactivateOnPress = false;
  engine::Ref<InteractiveBase> receiver;
  bool initReceiver = false;
  std::string receiverId;
  float buttonSignalDelay = 0.0f;
  float buttonReenableDelay = 1.0f;
  bool on = false;
  std::string stateMod;

 protected:
  void RaiseEvents();
};

}  // namespace vorlane
