/*
 * Holds one number, the water level, and passes it on to the water, the second panel, the sound
 * and the screens. A restored state and a press both set `_waterLevel` first and then call
 * SetWaterLevel, which updates the water and the panel's text at once and leaves the draining
 * sound and the screens to timers. OnInteract chooses the next level and the entry to show with
 * it, and state() saves the number for InitControls to read back.
 */
#include "game/world/InteractiveWaterControls.h"

#include <charconv>

#include "engine/audio/AudioClip.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Materials.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"
#include "game/player/PlayerManager.h"
#include "game/world/InspectableObject.h"
#include "game/world/WaterController.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(InteractiveWaterControls)

void InteractiveWaterControls::Read(engine::Fields& f) {
  InteractiveObject::Read(f);
  f.ref("waterController", waterController)
      .field("enableFullDrainGamePhase", enableFullDrainGamePhase)
      .ref("filtrationObject", filtrationObject)
      .field("filtrationSystemEntries", filtrationSystemEntries)
      .field("waterControlsEntries", waterControlsEntries)
      .field("waterControlsErrorEntry", waterControlsErrorEntry)
      .field("waterLevelScreen", waterLevelScreen)
      .field("waterContaminationScreen", waterContaminationScreen)
      .field("interactSound", interactSound)
      .field("drainingSound", drainingSound);
}

void InteractiveWaterControls::Create() {
  action = PlayerAction::Press;
  InteractiveObject::Create();
}

std::string InteractiveWaterControls::state() const {
  return ComposeState(std::to_string(_waterLevel));
}

void InteractiveWaterControls::Init(const std::string& stateStr) {
  InteractiveObject::Init(stateStr);
  for (ObservationEntry& e : waterControlsEntries) FormatMessage(&e.description, false);
  FormatMessage(&waterControlsErrorEntry.description, false);
  InitControls(state_);
}

void InteractiveWaterControls::InitControls(const std::string& part) {
  // Nothing is applied without a saved part: the level keeps its value, and the phase check and
  // SetWaterLevel are skipped.
  if (part.empty()) {
    world().log().Warning("Water Controls init string was Null or empty!");
    return;
  }
  int level = 0;
  // The whole part must be a number: "1" is taken, while "1x" stops before its end and a value too
  // large for an int sets ec, so both are refused.
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), level);
  if (ec != std::errc() || end != part.data() + part.size()) {
    // Reading it as 0 would drain the room past the phase that allows the last step.
    world().log().Warningf("[Warning] {}: the water level \"{}\" is not a number; it stays at {}",
                           gameObject().name(), part, _waterLevel);
  } else {
    // The range is not checked here; ScreenOffset and the switch in OnInteract pass over a level
    // outside 0 to 2.
    _waterLevel = level;
  }
  // Overrides the saved level: with the default of 5, a room saved at 2 loads as 0 in phase 5 or
  // later.
  if (PlayerManager::currentGamePhase() >= enableFullDrainGamePhase) _waterLevel = 0;
  world().log().Infof("$N- Water Controls Init ... state: {} - water level: {}", part, _waterLevel);
  SetWaterLevel();
}

void InteractiveWaterControls::SetWaterLevel() {
  if (WaterController* w = waterController.Get()) w->Init(_waterLevel);
  // The level is also the index of the panel's entry; a level without an entry leaves the panel's
  // text as it was.
  if (InspectableObject* panel = filtrationObject.Get();
      panel && _waterLevel >= 0 && _waterLevel < static_cast<int>(filtrationSystemEntries.size()))
    panel->LoadNewObservationEntry(filtrationSystemEntries[static_cast<size_t>(_waterLevel)]);
  // The timers may fire after this object is gone, so they hold a Ref and test it.
  engine::Ref<InteractiveWaterControls> self(this);
  Manager::CallLater(*this, [self] { if (self) self->PlayDelayedDrainSound(); }, DRAIN_SOUND_DELAY);
  Manager::CallLater(*this, [self] { if (self) self->ChangeScreens(); }, SCREENS_DELAY);
}

void InteractiveWaterControls::LowerWaterLevel(int level) {
  // Counts from the argument, not from the present level, and asks for no phase: 2 gives 1, while
  // 1 and 0 both give 0.
  _waterLevel = std::max(0, level - 1);
  SetWaterLevel();
}

void InteractiveWaterControls::Play2D(const std::string& clip) {
  if (clip.empty()) return;
  if (AudioManager* a = Manager::audioManager()) a->Play2D(engine::AudioClip::Find(clip), 1.0f, 1.0f);
}

void InteractiveWaterControls::PlayDelayedDrainSound() { Play2D(drainingSound); }

// The offset grows by about a third for each level drained, from 0.0 at level 2 to 0.667 at level
// 0. `x` is written only when the result is true.
bool InteractiveWaterControls::ScreenOffset(int level, float& x) {
  switch (level) {
    case 0: x = 0.667f; return true;
    case 1: x = 0.333f; return true;
    case 2: x = 0.0f; return true;
    default: return false;
  }
}

void InteractiveWaterControls::ChangeScreens() {
  float x = 0.0f;
  // Reads the level as the timer fires, so after two quick presses both timers set the offset of
  // the later level.
  if (!ScreenOffset(_waterLevel, x)) return;
  auto& materials = world().System<engine::Materials>();
  for (const std::string* name : {&waterLevelScreen, &waterContaminationScreen})
    if (!name->empty()) materials.Get(*name)->SetMainTextureOffset(engine::Vec2(x, 0.0f));
}

void InteractiveWaterControls::ShowEntryLater(size_t index) {
  // Checked now and not when the timer fires, so the list must not shrink in between.
  if (index >= waterControlsEntries.size()) return;
  engine::Ref<InteractiveWaterControls> self(this);
  Manager::CallLater(*this, [self, index] {
    if (self) self->LoadEntry(self->waterControlsEntries[index]);
  }, ENTRY_DELAY);
}

void InteractiveWaterControls::OnInteract() {
  // A disabled or locked panel gets the base handling alone; a working one never reaches the base
  // OnInteract.
  if (!enableAction() || locked) {
    InteractiveObject::OnInteract();
    return;
  }
  switch (_waterLevel) {
    case 2:
      _waterLevel = 1;
      SetWaterLevel();
      ShowEntryLater(0);
      break;
    case 1:
      // The last step is open only while the phase equals the configured one; otherwise the level
      // stays at 1 and the error entry appears at once.
      if (PlayerManager::currentGamePhase() == enableFullDrainGamePhase) {
        _waterLevel = 0;
        SetWaterLevel();
        ShowEntryLater(1);
      } else {
        LoadEntry(waterControlsErrorEntry);
      }
      break;
    case 0:
      // Already drained: the third entry, if there is one, is shown without delay and the water is
      // left alone.
      if (waterControlsEntries.size() > 2) LoadEntry(waterControlsEntries[2]);
      break;
    default:
      break;
  }
  // Reached from every case, so a press that changes nothing still sounds and is reported to the
  // objectives.
  Play2D(interactSound);
  PlayerManager::DispatchPlayerActionForObjective(PlayerAction::Press, id);
}

}  // namespace vorlane
