#pragma once

#include <memory>
#include <string>

#include "engine/base/Vec.h"
#include "engine/render/Material.h"
#include "engine/scene/Ref.h"
#include "game/world/ButtonReceiver.h"

namespace engine {
class Renderer;
class Transform;
}  // namespace engine

namespace vorlane {

// A fan that a switch or a power event turns on and off: full speed at once, its blades and
// shadow turning and its light rays pulsing; switched off it slows to a stop over
// `startupDuration` on the game's clock and only then completes its switch. Out of view it
// does no work. Saved as "1" on, "0" off.
class Fan : public ButtonReceiver {
  VORLANE_COMPONENT(Fan)

 public:
  static constexpr const char* MULTIPLIER = "_Multiplier";

  void Read(engine::Fields& f) override;
  void Awake() override;
  void Update() override;

  std::string state() const override { return on ? "1" : "0"; }
  void Init(const std::string& objState) override;
  void OnVisible() override;
  void OnInvisible() override;
  void OnActivate(InteractiveSwitch* btn) override;
  using ButtonReceiver::OnActivate;

  // The lowest and highest brightness of the rays.
  void SetBrightness(engine::Vec2 lowHigh);
  // Runs an owed completion once.
  void OnComplete();

  bool startOn = false;
  float speed = 1.5f;
  float startupDuration = 0.5f;
  bool castShadowsWhenOff = false;
  bool castShadowsWhenOn = false;
  bool projectLightWhenOff = false;
  // (lowest, highest) as set; (lowest, range) once created.
  engine::Vec2 rayIntensity{0.0f, 1.0f};
  engine::Ref<engine::Transform> fanBlades;
  engine::Ref<engine::Transform> shadow;
  engine::Ref<engine::Renderer> lightRays;

  float fanAccel = 0.0f;
  bool on = false;
  bool shadowOn = false;
  float currentSpeed = 0.0f;
  bool dispatchComplete = false;
  std::shared_ptr<engine::Material> lightRayMat;
  bool projectLightRays = false;

 private:
  void Switch(bool switchOn);
};

}  // namespace vorlane
