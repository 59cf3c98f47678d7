/*
 * Keeps a grid of fog cells in step with a set of revealer records. AfterLateUpdate waits out the
 * period and calls UpdateNow, where Rework lists the cells an active record reaches, and Withdraw
 * and Reveal swap its old cells for the new. The per-cell counts must match what the records hold
 * as applied, so that each cell added is taken back once. gridVersion_ rises when the grid or its
 * walls change, which makes stored sight lines stale.
 */
#include "engine/addons/FogOfWar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/Vector.h"
#include "engine/scene/World.h"

namespace engine {

// Starts the grid afresh: explored cells and walls are lost, so boxes added before must be added
// again. The counts are zeroed, hence the records must also forget what they applied, or a later
// Withdraw would push counts below zero or index outside a smaller grid.
void FogOfWar::Configure(Vec3 origin, float worldSize, int cells) {
  origin_ = origin;
  worldSize_ = worldSize > 0.0f ? worldSize : 1.0f;
  cells_ = std::clamp(cells, 1, 4096);
  size_t n = static_cast<size_t>(cells_) * static_cast<size_t>(cells_);
  visible_.assign(n, 0);
  explored_.assign(n, 0);
  playerVisible_.assign(n, 0);
  blocked_.assign(n, 0);
  blockers_.assign(n, 0);
  lightCount_.assign(n, 0);
  sightCount_.assign(n, 0);
  ++gridVersion_;
  ForgetApplied();
  for (auto& r : records_) r->DropBuffer();
}

// Takes nothing off the counts, so it is right only where the caller clears them too.
void FogOfWar::ForgetApplied() {
  retired_.clear();
  for (auto& r : records_) r->applied.on = false;
}

// Walls stay in place, unlike in Configure, so sight lines worked out against them still hold.
void FogOfWar::TearDown() {
  enabled_ = false;
  std::fill(visible_.begin(), visible_.end(), 0);
  std::fill(explored_.begin(), explored_.end(), 0);
  std::fill(playerVisible_.begin(), playerVisible_.end(), 0);
  std::fill(lightCount_.begin(), lightCount_.end(), 0);
  std::fill(sightCount_.begin(), sightCount_.end(), 0);
  ForgetApplied();
  for (auto& r : records_) {
    r->DropBuffer();
    r->visibleToPlayer = false;
  }
}

std::shared_ptr<FogRevealerRecord> FogOfWar::CreateRevealer(std::string name) {
  auto r = std::make_shared<FogRevealerRecord>();
  r->name = std::move(name);
  records_.push_back(r);
  return r;
}

std::shared_ptr<FogRevealerRecord> FogOfWar::AddLineOfSightRevealer() {
  auto r = CreateRevealer("LineOfSight");
  r->playerSight = true;
  r->lineOfSight = LineOfSight::EveryUpdate;
  r->inner = 0.0f;
  return r;
}

bool FogOfWar::revealing() const {
  for (const auto& r : records_)
    if (r->isActive && !r->playerSight) return true;
  return false;
}

void FogOfWar::DeleteRevealer(const std::shared_ptr<FogRevealerRecord>& record) {
  // A record still lighting cells is kept in retired_, so they stay lit until the next update can
  // take them off the counts.
  if (std::erase(records_, record) > 0 && record->applied.on) retired_.push_back(record);
}

// Cells are numbered row by row along x. On the default grid, x 0.5 and z -49.5 give column 50,
// row 0, cell 50. Flooring matters: plain truncation would pull points just outside the low edge
// into cell 0.
int FogOfWar::CellOf(Vec3 p) const {
  if (visible_.empty()) return -1;
  float cs = cellSize();
  int x = static_cast<int>(std::floor((p.x - origin_.x) / cs));
  int z = static_cast<int>(std::floor((p.z - origin_.z) / cs));
  if (x < 0 || z < 0 || x >= cells_ || z >= cells_) return -1;
  return z * cells_ + x;
}

Vec3 FogOfWar::CenterOf(int cell) const {
  float cs = cellSize();
  return {origin_.x + (static_cast<float>(cell % cells_) + 0.5f) * cs, origin_.y,
          origin_.z + (static_cast<float>(cell / cells_) + 0.5f) * cs};
}

// This flag is separate from the box counts, so clearing it doesn't open a cell that a box still
// covers.
void FogOfWar::SetBlocked(Vec3 p, bool blocked) {
  if (visible_.empty()) Configure(origin_, worldSize_, cells_);
  int c = CellOf(p);
  if (c >= 0) blocked_[static_cast<size_t>(c)] = blocked ? 1 : 0;
  ++gridVersion_;
}

bool FogOfWar::IsBlocked(Vec3 p) const {
  int c = CellOf(p);
  return c >= 0 && BlockedCell(static_cast<size_t>(c));
}

void FogOfWar::AddBlocker(const Bounds& box) { ChangeBlocker(box, 1); }
void FogOfWar::RemoveBlocker(const Bounds& box) { ChangeBlocker(box, -1); }

// The cells are found from the box itself, so a removal must pass the same box as the addition. A
// box wholly off the grid gives a first index above the last, and the loops don't run.
void FogOfWar::ChangeBlocker(const Bounds& box, int delta) {
  if (visible_.empty()) Configure(origin_, worldSize_, cells_);
  float cs = cellSize();
  // Every cell whose square the box overlaps, clipped to the grid.
  auto first = [&](float v, float o) {
    return std::max(0, static_cast<int>(std::floor((v - o) / cs)));
  };
  auto last = [&](float v, float o) {
    return std::min(cells_ - 1, static_cast<int>(std::floor((v - o) / cs)));
  };
  Vec3 lo = box.min(), hi = box.max();
  int x0 = first(lo.x, origin_.x), x1 = last(hi.x, origin_.x);
  int z0 = first(lo.z, origin_.z), z1 = last(hi.z, origin_.z);
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      int& n = blockers_[static_cast<size_t>(z * cells_ + x)];
      n = std::max(0, n + delta);
    }
  ++gridVersion_;
  Vec3 d = box.extents;
  d.y = 0.0f;
  // The length of the flattened extents reaches the box's corners: 3 by 4 gives 5.
  RefreshArea(box.center, Magnitude(d));
}

void FogOfWar::RefreshArea(Vec3 p, float range) {
  for (auto& r : records_) {
    Vec3 d = r->position - p;
    d.y = 0.0f;
    // Two circles on the ground are compared, so a record is refreshed as soon as its outer radius
    // could touch the area.
    if (Magnitude(d) <= range + r->outer * radiusScale) r->DropBuffer();
  }
}

void FogOfWar::RefreshAll() {
  for (auto& r : records_) r->DropBuffer();
}

bool FogOfWar::IsVisible(Vec3 p) const {
  int c = CellOf(p);
  return c >= 0 && visible_[static_cast<size_t>(c)];
}
bool FogOfWar::IsExplored(Vec3 p) const {
  int c = CellOf(p);
  return c >= 0 && explored_[static_cast<size_t>(c)];
}
bool FogOfWar::IsVisibleToPlayer(Vec3 p) const {
  int c = CellOf(p);
  return c >= 0 && playerVisible_[static_cast<size_t>(c)];
}

// Both steps can happen in one pass, so a diagonal move never tests the two cells beside it. From
// (0,0) to (2,1) the line tests only (1,1). A line from a cell to itself is clear.
bool FogOfWar::ClearLine(int from, int to) const {
  // Cells crossed on the way (Bresenham); the end cells themselves don't block.
  int x0 = from % cells_, z0 = from / cells_, x1 = to % cells_, z1 = to / cells_;
  int dx = std::abs(x1 - x0), dz = -std::abs(z1 - z0);
  int sx = x0 < x1 ? 1 : -1, sz = z0 < z1 ? 1 : -1;
  int err = dx + dz;
  while (x0 != x1 || z0 != z1) {
    int e2 = 2 * err;
    if (e2 >= dz) {
      err += dz;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      z0 += sz;
    }
    if ((x0 != x1 || z0 != z1) && BlockedCell(static_cast<size_t>(z0 * cells_ + x0)))
      return false;
  }
  return true;
}

bool FogOfWar::Rework(FogRevealerRecord& r) {
  // A cached record in another mode keeps its cells, even when it moves, until its cached flag is
  // cleared.
  bool recompute = !r.cached || r.lineOfSight == LineOfSight::EveryUpdate;
  const float outer = r.outer * radiusScale, inner = r.inner * radiusScale;
  FogRevealerRecord::Worked& w = r.worked;
  // The cells follow from these alone: a record that stands still keeps them.
  if (recompute && w.valid && w.position == r.position && w.inner == inner && w.outer == outer &&
      w.lineOfSight == r.lineOfSight && w.grid == gridVersion_)
    recompute = false;
  if (!recompute) return false;
  r.cells.clear();
  const int centre = CellOf(r.position);
  const float cs = cellSize();
  const int reach = static_cast<int>(std::ceil(outer / cs));
  const int cx = static_cast<int>(std::floor((r.position.x - origin_.x) / cs));
  const int cz = static_cast<int>(std::floor((r.position.z - origin_.z) / cs));
  // Lines run cell to cell, so they hold while the record moves within its cell.
  FogRevealerRecord::Lines& lines = r.lines;
  const int side = 2 * reach + 1;
  // The table is a square around the record's cell, with 0 for unknown, 1 for clear and 2 for
  // blocked. An outer radius of 2.5 with cells of 1 gives reach 3, side 7 and 49 entries, the
  // record's own at index 24.
  if (lines.centre != centre || lines.reach != reach || lines.grid != gridVersion_) {
    lines.centre = centre;
    lines.reach = reach;
    lines.grid = gridVersion_;
    lines.state.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
  }
  const bool anyLine = r.lineOfSight != LineOfSight::None && centre >= 0;
  const int x0 = std::max(0, cx - reach), x1 = std::min(cells_ - 1, cx + reach);
  for (int z = std::max(0, cz - reach); z <= std::min(cells_ - 1, cz + reach); ++z) {
    // The distance on the ground from the record to the cell's centre.
    const float dz = (origin_.z + (static_cast<float>(z) + 0.5f) * cs) - r.position.z;
    const float dz2 = dz * dz;
    const int row = z * cells_;
    unsigned char* known =
        anyLine ? &lines.state[static_cast<size_t>((z - cz + reach) * side)] : nullptr;
    for (int x = x0; x <= x1; ++x) {
      const float dx = (origin_.x + (static_cast<float>(x) + 0.5f) * cs) - r.position.x;
      const float dist = std::sqrt(dx * dx + dz2);
      if (dist > outer) continue;
      const int cell = row + x;
      bool seen = dist <= inner || r.lineOfSight == LineOfSight::None;
      // From outside the grid no line can be drawn, so such a record sees just its inner circle.
      // Here the mode isn't None, so known is set whenever centre is valid.
      if (!seen && centre >= 0) {
        unsigned char& k = known[x - cx + reach];
        if (k == 0) k = ClearLine(centre, cell) ? 1 : 2;
        seen = k == 1;
      }
      if (seen) r.cells.push_back(cell);
    }
  }
  r.cached = true;
  w = {true, r.position, inner, outer, r.lineOfSight, gridVersion_};
  return true;
}

// Each cell counts the records lighting it (line-of-sight records apart): a record that
// changes takes its old cells back and adds its new ones, and the rest stand.
void FogOfWar::Withdraw(FogRevealerRecord::Applied& a) {
  // Uses the kind stored at Reveal, since the record's own playerSight may have changed since.
  // Explored cells are left alone.
  std::vector<int>& count = a.sight ? sightCount_ : lightCount_;
  std::vector<unsigned char>& lit = a.sight ? playerVisible_ : visible_;
  for (int cell : a.cells)
    if (--count[static_cast<size_t>(cell)] == 0) lit[static_cast<size_t>(cell)] = 0;
  a.on = false;
}

void FogOfWar::Reveal(FogRevealerRecord& r) {
  FogRevealerRecord::Applied& a = r.applied;
  a.on = true;
  a.sight = r.playerSight;
  // Has to be a copy: Rework rewrites r.cells before Withdraw needs the old list.
  a.cells = r.cells;
  // A line-of-sight record only learns what the player could see; it lights nothing.
  std::vector<int>& count = a.sight ? sightCount_ : lightCount_;
  std::vector<unsigned char>& lit = a.sight ? playerVisible_ : visible_;
  for (int cell : a.cells) {
    const size_t i = static_cast<size_t>(cell);
    // Only the first record on a cell lights it, and only the last to leave darkens it.
    if (count[i]++ == 0) lit[i] = 1;
    if (!a.sight) explored_[i] = 1;
  }
}

void FogOfWar::UpdateNow() {
  if (visible_.empty()) Configure(origin_, worldSize_, cells_);
  for (auto& r : retired_)
    if (r->applied.on) Withdraw(r->applied);
  retired_.clear();
  for (auto& rp : records_) {
    FogRevealerRecord& r = *rp;
    const bool on = r.isActive;
    // Comes before the swap, so that the new cells can be compared with those applied.
    const bool reworked = on && Rework(r);
    FogRevealerRecord::Applied& a = r.applied;
    // The same cells, lit the same way, leave the grid as it is.
    if (a.on == on && (!on || (a.sight == r.playerSight && (!reworked || a.cells == r.cells))))
      continue;
    if (a.on) Withdraw(a);
    if (on) Reveal(r);
  }
  // A loop of its own, because a record's answer depends on the cells of all the line-of-sight
  // records, including later ones.
  for (auto& r : records_) r->visibleToPlayer = !r->playerSight && IsVisibleToPlayer(r->position);
  updatedThisFrame_ = true;
  ++updates_;
}

void FogOfWar::AfterLateUpdate() {
  updatedThisFrame_ = false;
  if (!enabled_) return;
  sinceUpdate_ += world().time().unscaledDeltaTime();
  // The small margin stops rounding in the summed frame times from delaying an update by a frame.
  if (sinceUpdate_ + 1e-6f < updatePeriod) return;
  // Resets rather than subtracts, so a long frame brings one update and no backlog.
  sinceUpdate_ = 0.0f;
  UpdateNow();
}

}  // namespace engine
