/*
 * Derives what the panel shows from its switches and stores no running flag for a pump. One frame
 * after the area has loaded, InitPumpsState refreshes the panel, sets each pump's animation from
 * its switch and subscribes to the pump's status updates; from then on such an update runs
 * RefreshPumpStates again. That method rereads the switches through PumpRuns and picks the
 * observation entries to show, and when no pump runs it also raises the stopped events and the
 * objective report.
 */
#include "game/world/InteractiveOilControls.h"

#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/fx/FOWLightRevealer.h"
#include "game/player/PlayerManager.h"
#include "game/world/ButtonAnimation.h"
#include "game/world/InteractiveSwitch.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(InteractiveOilControls)

void InteractiveOilControls::Read(engine::Fields& f) {
  InteractiveObject::Read(f);
  f.field("onStoppedEvent", onStoppedEvent)
      .refs("pumpControls", pumpControls)
      .refs("oilPumps", oilPumps)
      .ref("particleObject", particleObject)
      .ref("revealer", revealer)
      .field("gamePhaseActivation", gamePhaseActivation)
      .field("pumpsStoppedEntries", pumpsStoppedEntries)
      .field("somePumpsActiveIntro", somePumpsActiveIntro);
}

void InteractiveOilControls::Create() {
  // Entry 0 is the intro followed by the status sentence, entry 1 the sentence alone; the empty
  // strings are slots that RefreshPumpStates fills.
  pumpStatusEntries.assign(2, ObservationEntry{});
  pumpStatusEntries[0].description = {somePumpsActiveIntro, ""};
  pumpStatusEntries[1].description = {""};
  action = PlayerAction::Inspect;
  InteractiveObject::Create();
}

void InteractiveOilControls::Init(const std::string& stateStr) {
  InteractiveObject::Init(stateStr);
  // Formatted once in place, since RefreshPumpStates copies these entries as they are; the status
  // sentence is formatted there at each refresh.
  for (ObservationEntry& e : pumpsStoppedEntries) FormatMessage(&e.description, false);
}

void InteractiveOilControls::OnAreaLoadedComplete() {
  InteractiveObject::OnAreaLoadedComplete();
  // The pumps restore themselves and the switches find their pumps first.
  StartRoutine(InitAfterAFrame());
}

engine::Routine InteractiveOilControls::InitAfterAFrame() {
  co_await engine::NextFrame{};
  InitPumpsState();
}

// An index past the list or an unset reference counts as a stopped pump, so a panel with fewer
// than three switches still works.
bool InteractiveOilControls::PumpRuns(int i) const {
  const InteractiveSwitch* s =
      i < static_cast<int>(pumpControls.size()) ? pumpControls[static_cast<size_t>(i)].Get() : nullptr;
  return s && !s->on;
}

void InteractiveOilControls::InitPumpsState() {
  // If all switches were restored on, this takes the all-stopped branch, so the stopped events are
  // raised after a load too.
  RefreshPumpStates();
  engine::Ref<InteractiveOilControls> self(this);
  for (int i = 0; i < PUMPS && i < static_cast<int>(oilPumps.size()); ++i) {
    ButtonAnimation* pump = oilPumps[static_cast<size_t>(i)].Get();
    if (!pump) continue;
    pump->Init(PumpRuns(i) ? "1" : "0");
    // Every pump reports its toggles, so one switched back on is read out too.
    pump->AddStatusUpdateCallback([self] {
      if (self) self->RefreshPumpStates();
    });
  }
}

// The count n picks the joining words: all three give "pumps <A>, <B>, and <C> are active.", A and
// C give "pumps <A> and <C> are active."
std::string InteractiveOilControls::StatusText(bool a, bool b, bool c) {
  const int n = (a ? 1 : 0) + (b ? 1 : 0) + (c ? 1 : 0);
  if (n == 0) return "";
  std::string s = "The panel indicates pump";
  s += n > 1 ? "s " : " ";
  if (a) {
    s += "<A>";
    s += n == 3 ? ", " : n == 2 ? " and " : " ";
  }
  if (b) {
    s += "<B>";
    // Of two running pumps, B either ends the pair after A (a space) or opens it before C (" and
    // ").
    if (n == 3) s += ", and ";
    else if (n == 2) s += a ? " " : " and ";
    else s += " ";
  }
  if (c) s += "<C> ";
  s += n > 1 ? "are active." : "is active.";
  return s;
}

void InteractiveOilControls::RefreshPumpStates() {
  const bool a = PumpRuns(0), b = PumpRuns(1), c = PumpRuns(2);
  world().log().Infof("PumpA: {}. PumpB: {}. PumpC: {}", engine::BoolName(a), engine::BoolName(b),
                      engine::BoolName(c));
  if (a || b || c) {
    if (particleObject) particleObject->SetActive(true);
    const std::string text = StatusText(a, b, c);
    world().log().Infof("pump status: {}", text);
    const std::string shown = FormatMessage(text, false);
    // Keeps the intro in slot 0 and makes sure slot 1 exists before it is written.
    pumpStatusEntries[0].description.resize(2);
    pumpStatusEntries[0].description[1] = shown;
    pumpStatusEntries[1].description = {shown};
    observationEntries_ = pumpStatusEntries;
  } else {
    observationEntries_ = pumpsStoppedEntries;
    if (particleObject) particleObject->SetActive(false);
    if (revealer) revealer->isActive = false;
    engine::EventBinding::InvokeAll(onStoppedEvent);
    PlayerManager::DispatchPlayerActionForObjective(PlayerAction::Activate, id);
  }
  // Without any stopped entries the panel can no longer be inspected once the pumps are quiet. The
  // index restarts because the new list may be shorter.
  inspectable = !observationEntries_.empty();
  entryIndex_ = 0;
}

// Switches of running pumps are passed over, so those pumps can still be stopped.
void InteractiveOilControls::DisablePumps() {
  for (int i = 0; i < PUMPS && i < static_cast<int>(pumpControls.size()); ++i)
    if (InteractiveSwitch* s = pumpControls[static_cast<size_t>(i)].Get(); s && !PumpRuns(i))
      s->Disable();
}

}  // namespace vorlane
