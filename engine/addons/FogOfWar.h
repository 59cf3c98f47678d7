#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/addons/FogRevealerRecord.h"
#include "engine/base/Bounds.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

// The fog of war: a square grid over the ground plane (x, z) of explored and visible
// cells, worked out every updatePeriod seconds of real time from the active revealer
// records. Walls are blocked cells that stop lines of sight. Off until enabled.
class FogOfWar final : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  int order() const override { return 50; }

  // The grid: `cells` × `cells` squares covering worldSize metres from origin (x, z min).
  void Configure(Vec3 origin, float worldSize, int cells);
  Vec3 origin() const { return origin_; }
  float worldSize() const { return worldSize_; }
  int cellsPerSide() const { return cells_; }
  float cellSize() const { return worldSize_ / static_cast<float>(cells_); }

  float updatePeriod = 0.1f;
  // Metres per unit of a revealer's radii: revealers are authored in sight units, and a
  // scene picks how far one reaches on its ground.
  float radiusScale = 1.0f;

  bool enabled() const { return enabled_; }
  void Enable() { enabled_ = true; }
  void Disable() { enabled_ = false; }
  // Disables it and forgets everything worked out (explored cells included).
  void TearDown();

  std::shared_ptr<FogRevealerRecord> CreateRevealer(std::string name);
  std::shared_ptr<FogRevealerRecord> AddLineOfSightRevealer();
  void DeleteRevealer(const std::shared_ptr<FogRevealerRecord>& record);
  const std::vector<std::shared_ptr<FogRevealerRecord>>& revealers() const { return records_; }
  // Some active record lights the ground (line-of-sight records light none): until then the
  // fog is not in use and nothing stands in it.
  bool revealing() const;

  void SetBlocked(Vec3 worldPoint, bool blocked);
  bool IsBlocked(Vec3 worldPoint) const;
  // Walls that come and go: every cell under the box (on the ground plane) blocks sight
  // while at least one added box covers it. Records near the box work their cells out again.
  void AddBlocker(const Bounds& box);
  void RemoveBlocker(const Bounds& box);
  // Drops the buffers of the records within range of the point.
  void RefreshArea(Vec3 worldPoint, float range);
  // Drops every record's buffer.
  void RefreshAll();

  // Outside the grid nothing is visible or explored.
  bool IsVisible(Vec3 worldPoint) const;
  bool IsExplored(Vec3 worldPoint) const;
  bool IsVisibleToPlayer(Vec3 worldPoint) const;
  // True in the frame the grid was worked out again.
  bool isUpdating() const { return updatedThisFrame_; }
  int updateCount() const { return updates_; }

  // Works the grid out now.
  void UpdateNow();
  void AfterLateUpdate() override;

 private:
  int CellOf(Vec3 p) const;  // -1 outside
  Vec3 CenterOf(int cell) const;
  bool ClearLine(int from, int to) const;
  // Works the record's cells out where they may have changed; true when it did.
  bool Rework(FogRevealerRecord& r);
  void Reveal(FogRevealerRecord& r);
  void Withdraw(FogRevealerRecord::Applied& a);
  void ForgetApplied();
  void ChangeBlocker(const Bounds& box, int delta);
  bool BlockedCell(size_t cell) const { return blocked_[cell] || blockers_[cell] > 0; }

  Vec3 origin_{-50.0f, 0.0f, -50.0f};
  float worldSize_ = 100.0f;
  int cells_ = 100;
  bool enabled_ = false;
  float sinceUpdate_ = 0.0f;
  bool updatedThisFrame_ = false;
  int updates_ = 0;
  std::vector<unsigned char> visible_, explored_, playerVisible_, blocked_;
  std::vector<int> blockers_;  // how many added boxes cover each cell
  std::vector<int> lightCount_, sightCount_;  // records lighting each cell
  std::vector<std::shared_ptr<FogRevealerRecord>> records_;
  std::uint64_t gridVersion_ = 1;  // bumped when the grid or its walls change
  // Deleted records whose cells are taken back at the next update.
  std::vector<std::shared_ptr<FogRevealerRecord>> retired_;
};

}  // namespace engine
