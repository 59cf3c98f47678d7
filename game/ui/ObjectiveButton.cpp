/*
 * Plays one text at a time on the overlay as a timed routine: a sound, a blinking signal, the
 * text, then its removal. The objective's description and the messages both end in
 * DisplaySequence, started under one routine name so that a new start can stop the old one.
 * `displaying` is the flag the taps, the queue and the removal agree on; it is set when a sequence
 * begins and cleared by ClearShown. After a text is gone, ScheduleQueueCheck looks for the next
 * queued message a little later.
 */
#include "game/ui/ObjectiveButton.h"

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Widget.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/fx/AudioManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ObjectiveButton)

namespace {

constexpr const char* SEQUENCE = "DisplaySequence";
constexpr float SIGNAL_LEAD = 0.25f;
constexpr float SIGNAL_BLINK = 0.5f;

std::string ShortDescription() {
  ObjectiveManager* om = PlayerManager::objectives();
  return om ? om->GetShortDescription() : std::string();
}

// The clamp keeps a channel to two hex digits, which the colour code needs. Adding 0.5 rounds to
// nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.4 is cut to 255.
int Channel(float v) {
  return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

void ObjectiveButton::Read(engine::Fields& f) {
  f.ref("signalImage", signalImage)
      .ref("label", label)
      .field("onSound", onSound)
      .field("offSound", offSound)
      .field("dialogDuration", dialogDuration);
}

void ObjectiveButton::Awake() {
  button_ = GetComponent<engine::Button>();
  if (button_) button_->AddListener([this] { OnClick(); });
  if (signalImage) signalImage->SetEnabled(false);
  if (label) label->SetEnabled(false);
}

void ObjectiveButton::OnDisable() {
  // Switched off mid-message: the sequence stopped with the object, so what it showed goes
  // too, and the queue goes on when the button is back.
  if (displaying) ClearShown();
}

// With a yellow keyword colour, "Find <key>" becomes "Find [ffff00]key[-]". A '<' with no '>'
// after it is copied as it is, and a second '<' before the '>' counts as part of the keyword.
std::string ObjectiveButton::FormatMessage(const std::string& str) {
  UIManager* u = Manager::ui();
  const engine::Color c = u ? u->keyWordFontColor : engine::Color::white;
  const std::string code = fmt::format("[{:02x}{:02x}{:02x}]", Channel(c.r), Channel(c.g), Channel(c.b));
  std::string out;
  out.reserve(str.size() + 16);
  for (size_t i = 0; i < str.size(); ++i) {
    const size_t close = str[i] == '<' ? str.find('>', i + 1) : std::string::npos;
    if (close == std::string::npos) {
      out += str[i];
      continue;
    }
    out += code;
    out.append(str, i + 1, close - i - 1);
    out += "[-]";
    // The loop's own increment then steps past the '>'.
    i = close;
  }
  return out;
}

void ObjectiveButton::OnClick() {
  world().log().Info("$N Get Objective");
  if (displaying) {
    RemoveDialog();
    return;
  }
  ShowDescription(false);
}

void ObjectiveButton::ShowDescription(bool delayStart) {
  if (!gameObject().activeInHierarchy()) gameObject().SetActive(true);
  // Stopping the running sequence first keeps its later steps from clearing the new text.
  StopRoutine(SEQUENCE);
  StartRoutine(DisplaySequence(FormatMessage(ShortDescription()), delayStart, true), SEQUENCE);
}

// Unlike a tap, this neither interrupts a showing text nor switches the button's object on.
void ObjectiveButton::DisplayDialogSequence(bool delay) {
  if (!gameObject().activeInHierarchy() || displaying) return;
  ShowDescription(delay);
}

void ObjectiveButton::QueueDialog(const std::string& msg) {
  world().log().Infof("Queue message - {}", msg);
  // Formatting happens here, so the message keeps the keyword colour in force when it was queued,
  // and later steps must not format it again.
  messageQueue.push_back(FormatMessage(msg));
  if (!displaying && gameObject().activeInHierarchy() && !pauseMessages) CheckForQueuedMessage();
}

void ObjectiveButton::CheckForQueuedMessage() {
  world().log().Infof("Checking Queued messages... already displaying: {}",
                      engine::BoolName(displaying));
  if (displaying || messageQueue.empty()) return;
  std::string next = std::move(messageQueue.front());
  messageQueue.pop_front();
  if (next.empty()) return;
  world().log().Infof("Queued message found in slot 1... display: {}", next);
  DisplayObjective(next, true);
}

// The old text goes first, with its off sound, whether the new one is then shown or queued.
void ObjectiveButton::ForceNewDialog(const std::string& str) {
  world().log().Infof("Force new message. - {}", str);
  RemoveDialog();
  if (!Manager::paused() && !pauseMessages) {
    DisplayObjective(FormatMessage(str), true);
    return;
  }
  world().log().Infof("The game is paused or messages are held; the message is queued - {}", str);
  // The raw text is passed on because QueueDialog does the formatting itself.
  QueueDialog(str);
}

void ObjectiveButton::PauseMessages(bool doPause) {
  pauseMessages = doPause;
  if (!doPause) CheckForQueuedMessage();
}

void ObjectiveButton::RemoveDialog() {
  if (!displaying) return;
  // One sequence at a time: the one that showed this message must not later take away the
  // next one.
  StopRoutine(SEQUENCE);
  ClearShown();
  ScheduleQueueCheck();
}

void ObjectiveButton::ClearShown() {
  displaying = false;
  if (signalImage) signalImage->SetEnabled(false);
  if (label) {
    // Checked before the text is emptied: a sequence removed during its start delay or signal has
    // no text yet and so ends without the off sound.
    if (!label->text().empty()) PlayFlat(offSound);
    label->SetText("");
  }
}

// Expects `str` to be formatted already, as both the queue and ForceNewDialog hand it over.
void ObjectiveButton::DisplayObjective(const std::string& str, bool delayStart) {
  if (!gameObject().activeInHierarchy()) gameObject().SetActive(true);
  StopRoutine(SEQUENCE);
  StartRoutine(DisplaySequence(str, delayStart, false), SEQUENCE);
}

// The text is taken by value because the routine runs on after its caller's string may be gone.
// With the start delay the text appears after 0.5 + 0.25 + 0.5 + 0.5 = 1.75 seconds, without it
// after 1.25.
engine::Routine ObjectiveButton::DisplaySequence(std::string text, bool delayStart,
                                                 bool isDescription) {
  // Set before the first wait, so that a queue check during the delay already finds the button
  // busy.
  displaying = true;
  if (delayStart) co_await engine::WaitForSeconds{START_DELAY};
  if (!text.empty()) PlayFlat(onSound);
  if (!displaying) {
    ScheduleQueueCheck();
    co_return;
  }
  co_await engine::WaitForSeconds{SIGNAL_LEAD};
  if (signalImage) signalImage->SetEnabled(true);
  co_await engine::WaitForSeconds{SIGNAL_BLINK};
  if (signalImage) signalImage->SetEnabled(false);
  co_await engine::WaitForSeconds{SIGNAL_BLINK};
  if (signalImage) signalImage->SetEnabled(true);
  ObjectiveManager* om = PlayerManager::objectives();
  // Only the objective's own text waits for its activation; a message says what it says.
  const bool hidden = isDescription && !(om && om->isObjectiveActive());
  if (label) {
    label->SetText(hidden ? INACTIVE_TEXT : text);
    label->SetEnabled(true);
  }
  // dialogDuration counts just when there is no objective manager to give the time.
  const float showFor = om ? om->objectiveDisplayTime : dialogDuration;
  world().log().Infof(
      "Displaying OBJ Messsage...PlayerManager.objectives.objectiveDisplayTime: {}", showFor);
  co_await engine::WaitForSeconds{showFor};
  ClearShown();
  ScheduleQueueCheck();
}

void ObjectiveButton::PlayFlat(const std::string& clip) {
  if (clip.empty()) return;
  if (AudioManager* a = Manager::audioManager()) a->Play2D(AudioManager::ClipOf(clip), 1.0f, 1.0f);
}

// The check reads `displaying` when it fires, not now, so a text started within the delay is left
// alone.
void ObjectiveButton::ScheduleQueueCheck() {
  Manager::CallLater(*this, [this] { CheckForQueuedMessage(); }, NEXT_MESSAGE_DELAY);
}

}  // namespace vorlane
