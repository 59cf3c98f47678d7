#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/scene/Component.h"

namespace engine {
class Animation;
}

namespace vorlane {

// Hit reactions of a body animated by named clips: a short additive clip from the side the
// blow came from, played over whatever else the body plays.
class ImpactController : public engine::Component {
  VORLANE_COMPONENT(ImpactController)

 public:
  static constexpr int IMPACT_LAYER = 100;

  void Read(engine::Fields& f) override;
  void Start() override;

  // `direction` is the blow's direction in the world.
  void OnHit(engine::Vec3 direction);
  void StartAnimation(std::string_view impactAnimation, float weight);
  void SetupAnimations(const std::vector<std::string>& impactAnimations);
  void SetupAnimation(std::string_view impactAnimation);

  // Clip names of the body's Animation.
  std::vector<std::string> impactFront;
  std::vector<std::string> impactBack;
  std::vector<std::string> impactLeft;
  std::vector<std::string> impactRight;
  float impactForce = 1.0f;

 private:
  void PlayOne(const std::vector<std::string>& clips, float weight);
  engine::Animation* animation_ = nullptr;
};

}  // namespace vorlane
