#pragma once

#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/world/InteractiveObject.h"

namespace vorlane {

class InspectableObject;
class WaterController;

// The panel that drains a flooded room in two steps: 2 (flooded) → 1 at any time, 1 → 0 only
// in the game phase that allows it; from that phase on the room loads drained. Each step
// lowers the water, plays the draining sound and moves the two screens; a second panel's
// text follows the level. Its part of the state string is the level.
class InteractiveWaterControls : public InteractiveObject {
  VORLANE_COMPONENT(InteractiveWaterControls)

 public:
  static constexpr float DRAIN_SOUND_DELAY = 0.25f;
  static constexpr float SCREENS_DELAY = 2.5f;
  static constexpr float ENTRY_DELAY = 2.0f;

  void Read(engine::Fields& f) override;
  void Create() override;
  void Init(const std::string& stateStr) override;
  std::string state() const override;
  void OnInteract() override;

  void InitControls(const std::string& part);
  void SetWaterLevel();
  // One below the given level.
  void LowerWaterLevel(int level);
  void PlayDelayedDrainSound();
  void ChangeScreens();
  int waterLevel() const { return _waterLevel; }
  // The screens' texture offset for a level; other levels leave them alone.
  static bool ScreenOffset(int level, float& x);

  // --- Editor values ---
  engine::Ref<WaterController> waterController;
  int enableFullDrainGamePhase = 5;
  engine::Ref<InspectableObject> filtrationObject;
  std::vector<ObservationEntry> filtrationSystemEntries;
  std::vector<ObservationEntry> waterControlsEntries;
  ObservationEntry waterControlsErrorEntry;
  std::string waterLevelScreen;
  std::string waterContaminationScreen;
  std::string interactSound;
  std::string drainingSound;

 private:
  void Play2D(const std::string& clip);
  void ShowEntryLater(size_t index);
  int _waterLevel = 2;
};

}  // namespace vorlane
