#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Material.h"
#include "engine/routine/Routine.h"
#include "game/world/BreakableItem.h"

namespace engine {
class Renderer;
}  // namespace engine

namespace vorlane {

class ButtonContainer;
class FOWLightRevealer;
class PlayerDistanceTracker;
class SpecializedAudioSource;

// A television that its power switch (or the objective chain) turns on and off. While on, its
// screen runs through the frames of a sprite sheet and flickers in colour, its rays and light
// are on and its sound plays; a hit glitches the screen. The first hit that breaks it cracks
// the screen to the broken sheet; at −10 hit points (or when its switch is used while broken)
// it is destroyed: an explosion if it was on, the cracked screen, and its switch put away for
// good. Saved as two characters, broken then on: "00", "01", "11", "10" (destroyed).
class BreakableTelevision : public BreakableItem {
  VORLANE_COMPONENT(BreakableTelevision)

 public:
  static constexpr int hitPointsForDestroy = -10;

  void Read(engine::Fields& f) override;
  void Awake() override;

  std::string state() const override;
  void Init(const std::string& str) override;
  void OnAreaLoadedComplete() override;
  void OnVisible() override;
  void OnInvisible() override;
  void OnActivate(InteractiveSwitch* btn) override;
  using BreakableItem::OnActivate;
  void OnHit(GunType g) override;
  void OnReset() override;
  void OnBreak(bool activateEffect) override;
  using BreakableItem::OnBreak;

  void ActivateTV(bool turnOn);
  bool destroyed() const { return destroyed_; }
  bool updating() const { return updating_; }

  bool on = false;
  engine::Ref<PlayerDistanceTracker> dTracker;
  engine::Ref<ButtonContainer> powerButton;
  float buttonReenableDelay = 1.5f;
  float refreshInterval = 0.1f;
  bool refreshAfterBreak = false;
  bool createUniqueMaterial = false;
  std::string brokenScreen;
  std::string crackedScreenMat;
  int origMatColumns = 1, origMatRows = 1;
  int brokenMatColumns = 1, brokenMatRows = 1;
  std::vector<engine::Color> flickerColors;
  std::vector<engine::Color> brokenflickerColors;
  float flickerInterval = 0.1f;
  bool randomFlipTexture = false;
  bool stopSoundOnBreak = false;
  engine::Ref<engine::Renderer> screen;
  engine::Ref<engine::Renderer> rays;
  engine::Ref<FOWLightRevealer> revealer;
  engine::Ref<SpecializedAudioSource> audioSource;
  engine::Ref<engine::GameObject> enableObject;
  engine::Ref<engine::GameObject> disableObject;

  // The state of the run, for tests and the screen routines.
  std::shared_ptr<engine::Material> originalScreen;
  std::shared_ptr<engine::Material> brokenScreenMaterial;
  std::shared_ptr<engine::Material> rayMaterial;
  int offX = 0, offY = -1;
  int numColumns = 1;
  float matXInterval = 1.0f, matYInterval = 1.0f;

 private:
  void SetGrid(engine::Material* m, int columns, int rows);
  void SetColors(const std::vector<engine::Color>& colors);
  void DestroyTV();
  void StartScreenRoutines();
  void StopScreenRoutines();
  void RandomFlip();
  void SetRays(bool shown);
  void SetRevealer(bool lit);
  void SetTrackerEnabled(bool enabled);
  engine::Material* screenMaterial() const;
  engine::Routine ColorFlicker();
  engine::Routine ScreenAnimation();
  engine::Routine HitGlitch();

  std::vector<engine::Color> colorArray_;
  bool hasScreen_ = false;
  bool updating_ = false;
  bool visible_ = true;
  bool destroyed_ = false;
  bool deactivateButtonScheduled_ = false;
};

}  // namespace vorlane
