#include "game/core/RCLPG.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Quaternion.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(RCLPG)

namespace {
constexpr float kDefaultExtent = 50.0f;
constexpr float kAboveGround = 0.5f;

// Cells per axis; a zero, negative or odd value from a data file counts as one.
int Cells(float v) { return std::isfinite(v) && v >= 1.0f ? static_cast<int>(v) : 1; }
}  // namespace

void RCLPG::Volume::Read(engine::Fields& f) { f.field("center", center).field("extents", extents); }

void RCLPG::Read(engine::Fields& f) {
  f.field("ProbeVolume", ProbeVolume)
      .field("Subdivisions", Subdivisions)
      .field("steps", steps)
      .field("TagGroundAccountingObject", TagGroundAccountingObject)
      .field("Auto", Auto);
}

void RCLPG::Update() {
  transform().SetPositionAndRotation(engine::Vec3(0.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (Auto) Generate();
}

void RCLPG::Generate() {
  if (ProbeVolume.extents == engine::Vec3(0.0f)) ProbeVolume.extents = engine::Vec3(kDefaultExtent);
  const engine::Vec3 c = ProbeVolume.center, e = ProbeVolume.extents;
  const int nx = Cells(Subdivisions.x), ny = Cells(Subdivisions.y), nz = Cells(Subdivisions.z);
  const engine::Vec3 down(0.0f, -1.0f, 0.0f);
  positions.clear();
  for (int i = 0; i <= ny; ++i) {
    currentStep = i;
    engine::Vec3 cell = e / engine::Vec3(float(nx), float(ny), float(nz));
    if (i > 1) cell += steps * float(i);  // the upper layers spread out
    const float length = i < 2 ? e.y * 2.0f : cell.y;
    for (int x = 0; x <= nx; ++x) {
      for (int z = 0; z <= nz; ++z) {
        currentPosition = engine::Vec3(c.x - e.x + x * cell.x, c.y + e.y - i * cell.y, c.z - e.z + z * cell.z);
        engine::RaycastHit hit;
        rayHit = engine::Physics::Raycast(currentPosition, down, hit, length);
        engine::Vec3 candidate;
        if (!rayHit) {
          candidate = currentPosition + down * length;
        } else if (i == 1 && hit.gameObject() &&
                   std::find(TagGroundAccountingObject.begin(), TagGroundAccountingObject.end(),
                             hit.gameObject()->tag()) != TagGroundAccountingObject.end()) {
          candidate = hit.point + engine::Vec3(0.0f, kAboveGround, 0.0f);
        } else {
          continue;
        }
        if (std::fabs(candidate.x - c.x) <= e.x * 0.5f && std::fabs(candidate.z - c.z) <= e.z * 0.5f)
          positions.push_back(candidate);
      }
    }
  }
}

}  // namespace vorlane
