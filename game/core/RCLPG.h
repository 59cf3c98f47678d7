#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Bounds.h"
#include "engine/base/Vec.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Component.h"

namespace vorlane {

// Light-probe grid calculator for scene building: casts rays down through a box to find where
// probes would sit above the ground. The positions are only kept for inspection; lighting does
// not use them.
class RCLPG : public engine::Component {
  VORLANE_COMPONENT(RCLPG)

 public:
  struct Volume : engine::Bounds {
    void Read(engine::Fields& f);
  };

  void Read(engine::Fields& f) override;
  void Update() override;

  void Generate();

  Volume ProbeVolume;
  engine::Vec3 Subdivisions{5.0f, 5.0f, 5.0f};
  engine::Vec3 steps{5.0f, 5.0f, 5.0f};
  std::vector<std::string> TagGroundAccountingObject;
  bool Auto = false;

  // Work state of the last Generate.
  int currentStep = 0;
  engine::Vec3 currentPosition{0.0f};
  bool rayHit = false;
  std::vector<engine::Vec3> positions;

 private:
  // Each ray's last answer, kept while the physics world notes no change near it.
  struct Cast {
    engine::Vec3 origin{0.0f};
    float length = 0.0f;
    bool hit = false;
    bool ground = false;  // a ground object's: the probe stands on it
    engine::RaycastHit info;
  };
  bool OnGround(const engine::RaycastHit& hit) const;
  std::vector<Cast> casts_;
  std::vector<engine::PhysicsWorld::ChangedBox> near_;
  engine::PhysicsWorld* castWorld_ = nullptr;
  std::uint64_t castSerial_ = 0;
  bool castTriggers_ = false;
  // The volume the kept rays were laid out for.
  engine::Vec3 castCenter_{0.0f}, castExtents_{0.0f}, castSteps_{0.0f};
  std::array<int, 3> castCells_{0, 0, 0};
};

}  // namespace vorlane
