#pragma once

#include <deque>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class Label;
class Widget;
}  // namespace engine

namespace vorlane {

// The overlay's objective button: it shows the current objective's text, and the objective
// messages queued for it one after another, each after a blinking signal. Tapping it shows
// the current objective, or takes away what is showing.
class ObjectiveButton : public engine::Component {
  VORLANE_COMPONENT(ObjectiveButton)

 public:
  static constexpr float START_DELAY = 0.5f;
  static constexpr float NEXT_MESSAGE_DELAY = 1.5f;
  // The label's text while the current objective is not yet active.
  static constexpr const char* INACTIVE_TEXT = ".....";

  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnDisable() override;

  void OnClick();
  // The current objective's text, unless something is showing or the button is not on screen.
  void DisplayDialogSequence(bool delay = false);
  void QueueDialog(const std::string& msg);
  void CheckForQueuedMessage();
  // Replaces what is showing; queued instead while the game is paused or the messages held.
  void ForceNewDialog(const std::string& str);
  void PauseMessages(bool doPause);
  void RemoveDialog();
  void Hide() { RemoveDialog(); }
  // Shows `str` (the button's object is switched on first).
  void DisplayObjective(const std::string& str, bool delayStart);

  // Keywords in angle brackets in the overlay's keyword colour.
  static std::string FormatMessage(const std::string& str);

  engine::Ref<engine::Widget> signalImage;
  engine::Ref<engine::Label> label;
  std::string onSound;
  std::string offSound;
  float dialogDuration = 5.0f;
  bool displaying = false;
  bool pauseMessages = false;
  std::deque<std::string> messageQueue;

 private:
  engine::Routine DisplaySequence(std::string text, bool delayStart, bool isDescription);
  void ShowDescription(bool delayStart);
  void ClearShown();
  void PlayFlat(const std::string& clip);
  void ScheduleQueueCheck();

  engine::Ref<engine::Button> button_;
};

}  // namespace vorlane
