#pragma once

#include <memory>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Material;
class Transform;
}  // namespace engine

namespace vorlane {

// Feeds the player's distance to its light-ray material ("_PlayerDistance") while on screen,
// so the ray fades as the player walks into it.
class LightRay : public engine::Component {
  VORLANE_COMPONENT(LightRay)

 public:
  static constexpr const char* PLAYER_DISTANCE = "_PlayerDistance";

  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnBecameVisible() override;
  void OnBecameInvisible() override;

  float updateInterval = 0.1f;
  std::shared_ptr<engine::Material> rayMat;
  bool active = false;

 private:
  engine::Routine UpdateDistance();
};

}  // namespace vorlane
