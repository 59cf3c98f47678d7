/*
 * Collects text values into slots and compares their joined text with the code. Init sizes the
 * slots and numbers the world switches; devices then call InputData, which fills a slot and, with
 * `autoCheckInput`, runs CheckInput to win, reset or wait for more. `allowInput` gates InputData,
 * and TimeReset counts `keyTimer` down between the values of a sequential code. state and
 * InitSwitchState write and read the same separated text, so they have to change together.
 */
#include "game/world/puzzles/SequencePuzzle.h"

#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(SequencePuzzle)

namespace {

engine::Log& Log() {
  return engine::Log::Current();
}

// Keeps empty pieces and returns at least one: "a//b" gives "a", "", "b", and an empty string
// gives one empty piece. InitSwitchState relies on this when it reads pieces[0] unchecked.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(sep, start);
    if (at == std::string::npos) {
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace

void SequencePuzzle::Read(engine::Fields& f) {
  InteractivePuzzle::Read(f);
  f.field("resetTimeSeconds", resetTimeSeconds)
      .field("saveState", saveState)
      .refs("inputDevice", inputDevice)
      .field("inputSound", inputSound)
      .field("runResetSequence", runResetSequence)
      .field("autoCheckInput", autoCheckInput)
      .field("sequentialInput", sequentialInput);
}

void SequencePuzzle::Create() {
  InteractivePuzzle::Create();
}

// The end time is fixed when this is called, not when the result is awaited.
engine::WaitUntil SequencePuzzle::GameClockWait(float seconds) {
  const float end = Manager::time() + seconds;
  return engine::WaitUntil{[end] { return Manager::time() >= end; }};
}

// ---------------------------------------------------------------------------------------------
// The state string

void SequencePuzzle::Setup(const std::string& code) {
  sequence = code;
  keyName = code;
  keyLength = static_cast<int>(code.size());
  // A single device fills one slot per character of the code; several own one slot each.
  const size_t slots =
      inputDevice.size() == 1 ? static_cast<size_t>(keyLength) : inputDevice.size();
  // The code "1234" with one device gives four slots; with three devices it gives three, whatever
  // the code's length.
  input.assign(slots, std::string());
  allowInput = true;
}

void SequencePuzzle::Init(const std::string& str) {
  // The code is the key name the object carries in the editor; an object without one takes
  // the key name of its saved string.
  Setup(keyName.empty() ? InteractiveStateParts::Parse(str).keyName : keyName);
  // The index passed here is the slot the switch writes to. A sequential device is bound in
  // OnInteract instead.
  if (!sequentialInput)
    for (size_t i = 0; i < inputDevice.size(); ++i)
      if (InteractiveInput* d = inputDevice[i].Get()) d->Init(this, static_cast<int>(i));
  Log().Infof("init {}[id-{}] - {}", gameObject().name(), id, str);
  // The code is held across the base Init and put back as the key name, so whatever that call
  // leaves in `keyName` does not replace it.
  const std::string code = sequence;
  InteractivePuzzle::Init(str);
  keyName = code;
}

void SequencePuzzle::InitSwitchState(const std::string& str) {
  const std::vector<std::string> pieces = Split(str, inputStateSeparator);
  Log().Infof("$N- iSequencePuzzle Init ... {} ,  Init string: {}", gameObject().name(), str);
  // The first character is taken as the on/off mark that state() writes before the receiver's id,
  // so that mark has to be one character long.
  if (!pieces[0].empty()) receiverId = pieces[0].substr(1);
  if (saveState)
    InitInput(pieces.size() > 1 ? Split(pieces[1], uniqueInputStateSeparator)
                                : std::vector<std::string>{});
}

void SequencePuzzle::InitInput(const std::vector<std::string>& values) {
  // On a mismatch no device or slot is touched, because values could no longer be matched to
  // devices by position.
  if (values.size() != inputDevice.size()) {
    Log().Warning(
        "[Warning]  Saved input for SequencePuzzle did not match up with number of input "
        "devices. ");
    return;
  }
  for (size_t i = 0; i < values.size(); ++i) {
    if (InteractiveInput* d = inputDevice[i].Get()) d->InitState(values[i]);
    // A single device has one slot per code character, so with an empty code there is a value but
    // no slot to put it in.
    if (i < input.size()) input[i] = values[i];
  }
}

std::string SequencePuzzle::state() const {
  std::string mod = inputSeparatorStr;
  if (saveState) {
    for (size_t i = 0; i < inputDevice.size(); ++i) {
      // The separator is written even for a device that is gone, so the number of pieces still
      // matches `inputDevice` on loading.
      if (i) mod += uniqueInputSeparatorStr;
      if (const InteractiveInput* d = inputDevice[i].Get()) mod += d->state();
    }
  }
  // The receiver's id stays in the string while it is not found, with the saved inputs.
  const InteractiveBase* r = receiver.Get();
  // With receiver "door" and two devices at "A" and "B", this is the on/off mark followed by
  // "door+A/B".
  const std::string stored =
      std::string(on ? activatedState : deactivatedState) + (r ? r->id : receiverId) + mod;
  const std::string out = ComposeState(stored);
  Log().Infof("{} - Saving state: {}", gameObject().name(), out);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Use and input

void SequencePuzzle::OnInteract() {
  InteractivePuzzle::OnInteract();
  // Puzzles that share one on-screen device take it over.
  if (sequentialInput && !inputDevice.empty())
    if (InteractiveInput* d = inputDevice[0].Get()) d->Init(this);
}

int SequencePuzzle::dataLength() const {
  int n = 0;
  while (n < static_cast<int>(input.size()) && !input[static_cast<size_t>(n)].empty()) ++n;
  return n;
}

void SequencePuzzle::InputData(const std::string& keyValue, int index) {
  Log().Infof("$N- ALLOW input - {}", engine::BoolName(allowInput));
  Log().Infof("$N- Key input(@ index{}): {}", index, keyValue);
  if (!allowInput) return;
  if (index < 0 || index >= static_cast<int>(input.size())) {
    Log().Warningf("[Warning] {}: no input slot {} for \"{}\"", gameObject().name(), index,
                   keyValue);
    return;
  }
  if (!inputSound.empty())
    if (AudioManager* a = Manager::audioManager())
      a->Play2D(engine::AudioClip::Find(inputSound), 1.0f, 1.0f);
  input[static_cast<size_t>(index)] = keyValue;
  // Only an incomplete entry goes on to the timer; a complete one has already been judged inside
  // CheckInput.
  if (!autoCheckInput || !CheckInput()) return;
  Log().Infof("$N- Sequential INPUT: {}", engine::BoolName(sequentialInput));
  // World switches keep their slots as they stand: only a sequential code times out.
  if (!sequentialInput) return;
  // Each value restarts the countdown. A routine that is already running picks up the new time, so
  // no second one is started.
  keyTimer = resetTimeSeconds;
  Log().Infof("$N- KEYTIMER: {}  runningTimer: {}", keyTimer, engine::BoolName(runningTimer));
  if (!runningTimer) StartRoutine(TimeReset(), "TimeReset");
}

// Joins the slots in order and stops at the first empty one: "1", "2", "", "" returns true. A full
// row returns false whether right or wrong, so the result does not tell a win from a miss.
bool SequencePuzzle::CheckInput() {
  // After a wrong sequential code, ResetInput or the reset sequence it starts has to open the
  // input again.
  if (sequentialInput) allowInput = false;
  inputString.clear();
  for (const std::string& slot : input) {
    if (slot.empty()) {
      allowInput = true;
      return true;
    }
    inputString += slot;
    Log().Infof("$N-  New Input String: {}", inputString);
  }
  if (CheckSequence(inputString)) {
    // The timer is stopped before the win is handled, so a late timeout cannot clear the slots of
    // a solved code.
    runningTimer = false;
    StopRoutine("TimeReset");
    OnWin();
  } else if (sequentialInput) {
    ResetInput();
  }
  return false;
}

bool SequencePuzzle::CheckSequence(const std::string& toCheck) {
  Log().Infof("$N  Checking Input Sequence: {} against : {}", toCheck, sequence);
  return toCheck == sequence;
}

void SequencePuzzle::ClearSlots() {
  for (std::string& slot : input) slot.clear();
}

// Serves both a wrong code and a timeout. With `runResetSequence` the input stays as it is until
// the sequence opens it, so an override of ResetSequence must see to that.
void SequencePuzzle::ResetInput() {
  runningTimer = false;
  ClearSlots();
  if (runResetSequence)
    StartRoutine(ResetSequence(), "ResetSequence");
  else
    allowInput = true;
}

engine::Routine SequencePuzzle::ResetSequence() {
  allowInput = true;
  co_await engine::NextFrame{};
}

engine::Routine SequencePuzzle::TimeReset() {
  runningTimer = true;
  Log().Info("$N- Starting TimeReset");
  // Ends when another method clears `runningTimer` or when the time is used up. With 3.5 s and
  // frames of 0.5 s, the seventh pass reaches 0 and resets.
  while (runningTimer) {
    keyTimer -= Manager::deltaTime();
    Log().Infof("$N- keyTimer: {}", keyTimer);
    if (keyTimer <= 0.0f) {
      // Closed first, so no value can enter while a reset sequence plays.
      allowInput = false;
      ResetInput();
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

// Drops a partly entered code and its timer but leaves `allowInput` alone, so leaving during a
// reset does not open the input early.
void SequencePuzzle::OnCancel() {
  runningTimer = false;
  StopRoutine("TimeReset");
  ClearSlots();
  UnhideActionButton(true);
}

}  // namespace vorlane
