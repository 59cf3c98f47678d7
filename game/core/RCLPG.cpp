/*
 * Casts a grid of rays straight down through a box and gathers positions from them: the ends of
 * rays that hit nothing, and points just above tagged ground. With Auto set, Update runs Generate
 * each frame. Generate keeps the rays' answers in casts_ and asks the physics world what changed
 * since the last pass, so only rays near a change, or rays that moved, are cast again. The cast
 * fields describe that last pass and have to be updated together with casts_.
 */
#include "game/core/RCLPG.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/base/Quaternion.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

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
  // The positions are in world space, so the object is held at the origin, unrotated; the
  // quaternion's first number is w.
  transform().SetPositionAndRotation(engine::Vec3(0.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (Auto) Generate();
}

// A hit without a game object is never ground.
bool RCLPG::OnGround(const engine::RaycastHit& hit) const {
  const engine::GameObject* go = hit.gameObject();
  return go && std::find(TagGroundAccountingObject.begin(), TagGroundAccountingObject.end(),
                         go->tag()) != TagGroundAccountingObject.end();
}

void RCLPG::Generate() {
  // The default is written into the field itself, so it stays after this pass.
  if (ProbeVolume.extents == engine::Vec3(0.0f)) ProbeVolume.extents = engine::Vec3(kDefaultExtent);
  const engine::Vec3 c = ProbeVolume.center, e = ProbeVolume.extents;
  const int nx = Cells(Subdivisions.x), ny = Cells(Subdivisions.y), nz = Cells(Subdivisions.z);
  const engine::Vec3 down(0.0f, -1.0f, 0.0f);
  // Extents of 50 over 10 cells make a cell of 5. In layer 3, steps of 1 add 3 and make it 8;
  // layers 0 and 1 get no such addition.
  const auto cellOf = [&](int i) {
    engine::Vec3 cell = e / engine::Vec3(float(nx), float(ny), float(nz));
    if (i > 1) cell += steps * float(i);  // the upper layers spread out
    return cell;
  };
  const auto originOf = [&](int i, int x, int z, engine::Vec3 cell) {
    return engine::Vec3(c.x - e.x + x * cell.x, c.y + e.y - i * cell.y, c.z - e.z + z * cell.z);
  };
  // The first two layers look down the full height of the box, the others only one cell.
  const auto lengthOf = [&](int i, engine::Vec3 cell) { return i < 2 ? e.y * 2.0f : cell.y; };

  // The rays stand still from frame to frame: one that nothing the physics world noted since
  // the last pass comes near answers as it did then.
  engine::World* running = engine::World::Current();  // whose physics the casts ask
  engine::PhysicsWorld* physics = running ? &running->System<engine::PhysicsWorld>() : nullptr;
  const bool triggers = physics && physics->settings().queriesHitTriggers;
  std::span<const engine::PhysicsWorld::ChangedBox> changes;
  // Old answers count only for the same physics world and trigger setting, and only if the list of
  // changes since castSerial_ can be had. Otherwise each ray is cast anew.
  const bool keep = physics && physics == castWorld_ && triggers == castTriggers_ &&
                    physics->ChangesSince(castSerial_, changes);
  near_.clear();
  if (keep && !changes.empty()) {
    engine::Vec3 lo(INFINITY), hi(-INFINITY);
    for (int i = 0; i <= ny; ++i) {
      const engine::Vec3 cell = cellOf(i);
      // Stepping by nx visits just 0 and nx, the outer rays, which bound the layer. Cells gives at
      // least 1, so the loop always advances.
      for (int x = 0; x <= nx; x += nx)
        for (int z = 0; z <= nz; z += nz) {
          const engine::Vec3 o = originOf(i, x, z, cell);
          lo = glm::min(lo, o + down * std::max(lengthOf(i, cell), 0.0f));
          hi = glm::max(hi, o);
        }
    }
    for (const auto& box : changes)
      if ((box.layers & engine::Physics::DefaultRaycastLayers) != 0 &&
          engine::PhysicsWorld::Meets(box, lo, hi))
        near_.push_back(box);
  }
  // Whether a change noted since the last pass comes near the ray.
  const auto touched = [&](engine::Vec3 origin, float length) {
    // The ray points down, so its end is the low corner and its origin the high one.
    const engine::Vec3 end = origin + down * std::max(length, 0.0f);
    for (const auto& box : near_)
      if (engine::PhysicsWorld::Meets(box, end, origin)) return true;
    return false;
  };

  // The same rays as last time and none of them touched: the positions stand as they are,
  // unless a ground object's tag (or the list of ground tags) changed.
  const size_t rays = size_t(nx + 1) * size_t(ny + 1) * size_t(nz + 1);
  if (keep && casts_.size() == rays && c == castCenter_ && e == castExtents_ &&
      steps == castSteps_ && nx == castCells_[0] && ny == castCells_[1] && nz == castCells_[2]) {
    bool stands = true;
    size_t ray = 0;
    for (int i = 0; i <= ny && stands; ++i) {
      const engine::Vec3 cell = cellOf(i);
      const float length = lengthOf(i, cell);
      for (int x = 0; x <= nx && stands; ++x)
        for (int z = 0; z <= nz && stands; ++z) {
          // Relies on casts_ being filled in this same order of layer, x and z.
          const Cast& cast = casts_[ray++];
          if (!near_.empty() && touched(cast.origin, length)) stands = false;
          else if (i == 1 && cast.hit && cast.ground != OnGround(cast.info)) stands = false;
        }
    }
    if (stands) {
      // Leaves these fields as a full pass would, and moves the serial on so the same changes
      // aren't examined again.
      currentStep = ny;
      currentPosition = casts_.back().origin;
      rayHit = casts_.back().hit;
      castSerial_ = physics->changeSerial();
      return;
    }
  }

  positions.clear();
  size_t ray = 0;
  for (int i = 0; i <= ny; ++i) {
    currentStep = i;
    const engine::Vec3 cell = cellOf(i);
    const float length = lengthOf(i, cell);
    for (int x = 0; x <= nx; ++x) {
      for (int z = 0; z <= nz; ++z) {
        currentPosition = originOf(i, x, z, cell);
        if (ray == casts_.size()) casts_.emplace_back();
        Cast& cast = casts_[ray++];
        // Origin and length are compared too, because after a grid change the same index may
        // belong to another ray.
        const bool same = keep && cast.origin == currentPosition && cast.length == length &&
                          !(!near_.empty() && touched(currentPosition, length));
        if (!same) {
          cast.origin = currentPosition;
          cast.length = length;
          cast.hit = engine::Physics::Raycast(currentPosition, down, cast.info, length);
        }
        rayHit = cast.hit;
        const engine::RaycastHit& hit = cast.info;
        // Asked again even for a kept answer, so a changed tag takes effect. Only layer 1 can find
        // ground.
        cast.ground = i == 1 && rayHit && OnGround(hit);
        engine::Vec3 candidate;
        if (!rayHit) {
          candidate = currentPosition + down * length;
        } else if (cast.ground) {
          candidate = hit.point + engine::Vec3(0.0f, kAboveGround, 0.0f);
        } else {
          // A ray stopped by anything else yields no position.
          continue;
        }
        // Keeps the middle half of the box: with extents of 50, up to 25 from the center in x and
        // z. Height is not tested.
        if (std::fabs(candidate.x - c.x) <= e.x * 0.5f && std::fabs(candidate.z - c.z) <= e.z * 0.5f)
          positions.push_back(candidate);
      }
    }
  }
  // Drops the rays left over from a larger grid.
  casts_.resize(ray);
  castCenter_ = c;
  castExtents_ = e;
  castSteps_ = steps;
  castCells_ = {nx, ny, nz};
  castWorld_ = physics;
  castSerial_ = physics ? physics->changeSerial() : 0;
  castTriggers_ = triggers;
}

}  // namespace vorlane
