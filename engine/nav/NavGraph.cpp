/*
 * Builds a Detour mesh from level geometry and answers nearest-point and path queries on it. Build
 * replaces the mesh and its query object, gives each tag it meets a flag bit, then replays the
 * remembered updates before telling listeners. Retags and walkability switches are recorded first
 * and applied only if a mesh exists, so those made before the first scan take effect with it.
 * Queries turn their tag mask into a Detour filter through the same tag-to-bit table, which is why
 * that table starts afresh with each mesh.
 */
#include "engine/nav/NavGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <DetourCommon.h>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/nav/NavGeometryCollector.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavSystem.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Detour filters on 16 flag bits: each tag in use gets one, the top one means "switched off".
constexpr std::uint16_t DISABLED_FLAG = 0x8000;
// Bits 0 to 14 serve tags and bit 15 is DISABLED_FLAG, so a sixteenth tag in use finds no slot.
constexpr int TAG_SLOTS = 15;
constexpr int MAX_QUERY_NODES = 8192;
// A longer polygon corridor is cut short; it then ends before the goal polygon and the path is
// reported as Partial.
constexpr int MAX_PATH_POLYS = 4096;
// A route with more corners than this is cut off and reported as Partial.
constexpr int MAX_STRAIGHT_POINTS = 1024;
constexpr size_t kUsualPathPoints = 32;
// How far from a path's start or end a polygon may be to count as under it.
constexpr float PATH_END_REACH = 1.0f;
// Nearest-point searches start this wide and grow to maxNearestDistance.
constexpr float NEAREST_FIRST_REACH = 2.0f;
// With the default limit of 100 the passes reach 2, 8, 32 and then 100, as 128 is cut to the
// limit.
constexpr float NEAREST_GROWTH = 4.0f;
// Vertical half-height of nearest-point searches: any floor of the level.
constexpr float TALL_REACH = 10000.0f;

void ToFloats(Vec3 v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
Vec3 FromFloats(const float* f) {
  return Vec3(f[0], f[1], f[2]);
}

// Collects every polygon a box query touches.
class CollectPolys : public dtPolyQuery {
 public:
  explicit CollectPolys(std::vector<dtPolyRef>& out) : out_(out) {}
  // Detour may hand the polygons over in several batches, so this appends and never clears.
  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    out_.insert(out_.end(), refs, refs + count);
  }

 private:
  std::vector<dtPolyRef>& out_;
};

// The polygon nearest across the ground; height only breaks ties.
class NearestAcross : public dtPolyQuery {
 public:
  NearestAcross(const dtNavMeshQuery& q, Vec3 p) : q_(q), p_(p) {}
  // The best hit so far carries over from batch to batch in the public members, which the caller
  // reads once the query is done.
  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    float pos[3];
    ToFloats(p_, pos);
    for (int i = 0; i < count; ++i) {
      float c[3];
      if (dtStatusFailed(q_.closestPointOnPoly(refs[i], pos, c, nullptr))) continue;
      const float dx = c[0] - pos[0], dz = c[2] - pos[2];
      const float across = dx * dx + dz * dz;
      const float up = std::abs(c[1] - pos[1]);
      // Floors stacked above each other are all at distance 0 across the ground. Squared distances
      // within 1e-6 count as equal, and then the polygon closer in height wins.
      if (!ref || across < bestAcross - 1e-6f || (across <= bestAcross + 1e-6f && up < bestUp)) {
        ref = refs[i];
        bestAcross = across;
        bestUp = up;
        point = FromFloats(c);
      }
    }
  }
  dtPolyRef ref = 0;
  float bestAcross = std::numeric_limits<float>::max();
  float bestUp = std::numeric_limits<float>::max();
  Vec3 point{0.0f};

 private:
  const dtNavMeshQuery& q_;
  Vec3 p_;
};

}  // namespace

// The header zeroes the table, which would read as every tag holding slot 0; -1 marks a tag that
// has none yet.
NavGraph::NavGraph() {
  slotOfTag_.fill(-1);
}
NavGraph::~NavGraph() = default;

void NavGraph::Read(Fields& f) {
  f.field("agentRadius", agentRadius)
      .field("agentHeight", agentHeight)
      .field("stepHeight", stepHeight)
      .field("maxSlope", maxSlope)
      .field("cellSize", cellSize)
      .field("cellHeight", cellHeight)
      .field("walkableLayers", walkableLayers)
      .field("tagVolumes", tagVolumes)
      .field("scanOnStart", scanOnStart)
      .field("unreachableIsError", unreachableIsError)
      .field("maxNearestDistance", maxNearestDistance);
}

void NavGraph::Awake() {
  world().System<NavSystem>().Register(*this);
}

void NavGraph::Start() {
  // A graph that was already scanned by hand before Start is left as it is.
  if (scanOnStart && !scanned()) Scan();
}

void NavGraph::OnDestroy() {
  if (auto* sys = world().FindSystem<NavSystem>()) sys->Unregister(*this);
}

NavGraph* NavGraph::Active(World& world) {
  auto* sys = world.FindSystem<NavSystem>();
  return sys ? sys->ActiveGraph() : nullptr;
}

NavGraph* NavGraph::Active() {
  World* w = World::Current();
  return w ? Active(*w) : nullptr;
}

// ---- building ---------------------------------------------------------------------------

NavBuildSettings NavGraph::BuildSettings() const {
  // Only retags become part of the settings. Walkability switches can't be expressed as tag
  // volumes, so Build applies them to the finished mesh.
  NavBuildSettings s;
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.stepHeight = stepHeight;
  s.maxSlope = maxSlope;
  s.cellSize = cellSize;
  s.cellHeight = cellHeight;
  s.tagVolumes = tagVolumes;
  // Retags made since are built in too, so a rescan keeps doors as they are.
  for (const auto& u : updates_)
    if (u.isTag) s.tagVolumes.push_back({u.bounds.center, u.bounds.size(), u.value});
  return s;
}

std::uint32_t NavGraph::WalkableLayerMask() const {
  // If no name resolves, the mask stays 0 and the collector accepts no collider.
  std::uint32_t mask = 0;
  for (const auto& name : walkableLayers) {
    const int layer = world().layers().NameToLayer(name);
    if (layer < 0) {
      world().log().Errorf("NavGraph '{}': no layer named '{}'", gameObject().name(), name);
      continue;
    }
    mask |= 1u << layer;
  }
  return mask;
}

bool NavGraph::Scan() {
  NavGeometry geometry;
  NavGeometryCollector::Collect(world(), WalkableLayerMask(), geometry);
  return Build(geometry);
}

bool NavGraph::ScanTriangles(const NavGeometry& geometry) {
  return Build(geometry);
}

DetourMeshPtr NavGraph::LoadOrBuild(const NavGeometry& geometry, std::string& error) {
  // These settings include the retags made so far, and both the cache hash and the build must use
  // the same ones, or a stored mesh could be found under the wrong input.
  const NavBuildSettings settings = BuildSettings();
  const NavMeshCache& cache = world().System<NavSystem>().cache();
  const std::uint64_t hash = cache.enabled() ? NavMeshCache::Hash(geometry, settings) : 0;
  if (cache.enabled()) {
    if (auto tile = cache.Load(hash, world().log())) {
      std::string why;
      // A tile that can't be turned into a mesh is no failure: control falls through to a fresh
      // build, which is then stored under the same hash.
      if (DetourMeshPtr mesh = NavMeshBuilder::FromTile(tile->data(), tile->size(), why)) {
        world().log().Debugf("NavGraph '{}': mesh read from {}", gameObject().name(),
                             cache.FileFor(hash).string());
        return mesh;
      }
      world().log().Warningf("navigation mesh cache '{}': {}; building it anew",
                             cache.FileFor(hash).string(), why);
    }
  }
  auto built = NavMeshBuilder::Build(geometry, settings);
  if (!built.mesh) {
    error = std::move(built.error);
    return nullptr;
  }
  if (cache.enabled()) cache.Store(hash, built.tile.data(), built.tile.size(), world().log());
  // The mesh is a member of a local, so it is not moved implicitly, and a unique_ptr can't be
  // copied.
  return std::move(built.mesh);
}

bool NavGraph::Build(const NavGeometry& geometry) {
  const std::string& who = gameObject().name();
  std::string error;
  DetourMeshPtr made = LoadOrBuild(geometry, error);
  if (!made) {
    world().log().Errorf("NavGraph '{}': scan failed: {}{}", who, error,
                         mesh_ ? "; keeping the previous graph" : "");
    return false;
  }
  // The query object is made before any member is replaced, so a failure here still leaves the
  // previous graph working.
  DetourQueryPtr query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(made.get(), MAX_QUERY_NODES))) {
    world().log().Errorf("NavGraph '{}': scan failed: could not start path queries", who);
    return false;
  }
  // A query holds a pointer to its mesh. Replacing the query first destroys the old one while its
  // mesh still exists; the new one stays valid because moving the unique_ptr doesn't move the mesh
  // itself.
  query_ = std::move(query);
  mesh_ = std::move(made);

  // Slots are handed out anew for each mesh, so tags no longer in use don't take up any of the 15.
  slotOfTag_.fill(-1);
  slotsUsed_ = 0;
  bool overflow = false;
  const dtNavMesh& mesh = *mesh_;
  for (int t = 0; t < mesh.getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    // Tile slots without a header hold no data.
    if (!tile || !tile->header) continue;
    const dtPolyRef base = mesh.getPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const int tag = tile->polys[i].getArea();
      const int slot = SlotOf(tag);
      if (slot < 0) overflow = true;
      // A polygon reference is the tile's base with the polygon's index in the low bits. A tag
      // without a slot gets DISABLED_FLAG alone, so no search filter accepts its polygons.
      mesh_->setPolyFlags(base | static_cast<dtPolyRef>(i), FlagsOf(tag, slot >= 0));
    }
  }
  if (overflow)
    world().log().Errorf("NavGraph '{}': more than {} different tags; the rest are switched off",
                         who, TAG_SLOTS);
  // Replayed in the order kept by Remember, so where updates overlap the later one wins. For
  // walkability switches this is the only place where they reach a new mesh.
  for (const auto& u : updates_) Apply(u);
  world().log().Infof("NavGraph '{}': scanned, {} polygons", who, PolygonCount());
  // Listeners run last, so a handler that searches already sees the new mesh with all updates
  // applied.
  OnPostScan.Invoke(*this);
  return true;
}

// Gives a tag the next free slot on first use, or -1 when the tag is out of range or all slots are
// taken. If tags 7 and 3 are met first, 7 gets slot 0 (flag 0x0001) and 3 gets slot 1 (flag
// 0x0002).
int NavGraph::SlotOf(int tag) {
  if (tag < 0 || tag > MAX_TAG) return -1;
  // This must stay a reference: assigning to it below is what records the slot in the table.
  int& slot = slotOfTag_[static_cast<size_t>(tag)];
  if (slot < 0 && slotsUsed_ < TAG_SLOTS) slot = slotsUsed_++;
  return slot;
}

// Unlike SlotOf this never assigns a slot, so const queries can ask about tags the mesh doesn't
// use.
std::uint16_t NavGraph::FlagsOf(int tag, bool walkable) const {
  std::uint16_t flags = 0;
  if (tag >= 0 && tag <= MAX_TAG && slotOfTag_[static_cast<size_t>(tag)] >= 0)
    flags = static_cast<std::uint16_t>(1u << slotOfTag_[static_cast<size_t>(tag)]);
  if (!walkable) flags |= DISABLED_FLAG;
  return flags;
}

void NavGraph::MakeFilter(std::uint32_t tags, dtQueryFilter& filter) const {
  // Tags without a slot add nothing. With tag 7 in slot 0 and tag 3 in slot 1, the mask 0x88 gives
  // 0x0003. If include stays 0, the filter accepts no polygon.
  std::uint16_t include = 0;
  for (int t = 0; t <= MAX_TAG; ++t)
    if ((tags >> t) & 1u) include |= FlagsOf(t, true);
  filter.setIncludeFlags(include);
  filter.setExcludeFlags(DISABLED_FLAG);
}

// ---- updates ----------------------------------------------------------------------------

std::vector<dtPolyRef> NavGraph::PolysInside(const Bounds& bounds) const {
  std::vector<dtPolyRef> inside;
  if (!mesh_) return inside;
  // A polygon is inside when its centre is, give or take a cell across and a step up.
  Bounds b = bounds;
  b.Expand(Vec3(cellSize * 2.0f, stepHeight * 2.0f, cellSize * 2.0f));
  float center[3], half[3];
  ToFloats(b.center, center);
  ToFloats(b.extents, half);
  dtQueryFilter all;
  // Search filters exclude DISABLED_FLAG; this one must not, or polygons switched off earlier
  // would not be found and could never be switched back on.
  all.setIncludeFlags(0xFFFF);
  all.setExcludeFlags(0);
  std::vector<dtPolyRef> touched;
  CollectPolys collect(touched);
  // This gathers every polygon the box touches, a first cut that the centre test below narrows
  // down.
  query_->queryPolygons(center, half, &all, &collect);
  for (dtPolyRef ref : touched) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh_->getTileAndPolyByRef(ref, &tile, &poly))) continue;
    // The centre is the average of the corners: (0, 0, 0), (2, 0, 0), (2, 0, 4) and (0, 0, 4) give
    // (1, 0, 2).
    Vec3 sum(0.0f);
    for (int v = 0; v < poly->vertCount; ++v) sum += FromFloats(&tile->verts[poly->verts[v] * 3]);
    if (poly->vertCount > 0 && b.Contains(sum / static_cast<float>(poly->vertCount)))
      inside.push_back(ref);
  }
  return inside;
}

// Keeps one update per kind and bounds. A repeated call drops the older entry and goes to the end,
// so a door toggled many times doesn't grow the list and replay ends with the latest state. A
// retag and a walkability switch over the same bounds are kept side by side.
void NavGraph::Remember(const Update& u) {
  std::erase_if(updates_,
                [&](const Update& x) { return x.isTag == u.isTag && x.bounds == u.bounds; });
  updates_.push_back(u);
}

int NavGraph::Apply(const Update& u) {
  if (!mesh_) return 0;
  int slot = -1;
  if (u.isTag) {
    // The slot is settled before any polygon is touched, so a refused tag leaves the mesh
    // unchanged.
    slot = SlotOf(u.value);
    if (slot < 0) {
      world().log().Errorf("NavGraph '{}': more than {} different tags; tag {} not set",
                           gameObject().name(), TAG_SLOTS, u.value);
      return -1;
    }
  }
  int changed = 0;
  for (dtPolyRef ref : PolysInside(u.bounds)) {
    unsigned short flags = 0;
    mesh_->getPolyFlags(ref, &flags);
    if (u.isTag) {
      mesh_->setPolyArea(ref, static_cast<unsigned char>(u.value));
      // Swaps the tag's bit but keeps the off switch, so retagging doesn't reopen a polygon: flags
      // 0x8001 with slot 2 become 0x8004. Area and flags must change together, since searches
      // filter by flags while GetNearest and TagsIn report the area.
      flags = static_cast<unsigned short>((flags & DISABLED_FLAG) | (1u << slot));
    } else if (u.value) {
      flags = static_cast<unsigned short>(flags & ~DISABLED_FLAG);
    } else {
      flags = static_cast<unsigned short>(flags | DISABLED_FLAG);
    }
    mesh_->setPolyFlags(ref, flags);
    // Counts each polygon inside, even one that already had this tag or state.
    ++changed;
  }
  return changed;
}

// Bounds that merely cross a large polygon don't affect it, as its centre lies elsewhere. A tag
// volume makes the build cut polygons along its sides, which gives the bounds polygons of their
// own.
void NavGraph::WarnNothingInside(const Bounds& b) const {
  world().log().Warningf(
      "NavGraph '{}': no polygons of its own inside ({:.2f}, {:.2f}, {:.2f}) +- ({:.2f}, {:.2f}, "
      "{:.2f}); "
      "a tag volume there gives it some",
      gameObject().name(), b.center.x, b.center.y, b.center.z, b.extents.x, b.extents.y,
      b.extents.z);
}

int NavGraph::UpdateGraphs(const Bounds& bounds, int tag) {
  if (tag > MAX_TAG) {
    world().log().Error("tag > 31");
    return -1;
  }
  if (tag < 0) {
    world().log().Errorf("NavGraph '{}': no tag {}", gameObject().name(), tag);
    return -1;
  }
  const Update u{bounds, true, tag};
  // Remembered before the mesh check, so a retag made ahead of the first scan is built in by it.
  Remember(u);
  if (!mesh_) return 0;
  const int changed = Apply(u);
  if (changed < 0) return changed;
  if (changed == 0) WarnNothingInside(bounds);
  // Listeners are told even when no polygon was inside, but not when the tag was refused.
  OnGraphsUpdated.Invoke(*this);
  return changed;
}

int NavGraph::SetWalkable(const Bounds& bounds, bool walkable) {
  const Update u{bounds, false, walkable ? 1 : 0};
  Remember(u);
  if (!mesh_) return 0;
  // Never negative here, because only retags need a slot and can be refused.
  const int changed = Apply(u);
  if (changed == 0) WarnNothingInside(bounds);
  OnGraphsUpdated.Invoke(*this);
  return changed;
}

// ---- queries ----------------------------------------------------------------------------

NavGraph::Nearest NavGraph::GetNearest(Vec3 point, std::uint32_t tags) const {
  Nearest out;
  if (!query_) return out;
  dtQueryFilter filter;
  MakeFilter(tags, filter);
  float center[3];
  ToFloats(point, center);
  // A negative maxNearestDistance counts as 0, and the first pass is then also the last.
  const float limit = std::max(maxNearestDistance, 0.0f);
  for (float reach = std::min(NEAREST_FIRST_REACH, limit);;
       reach = std::min(reach * NEAREST_GROWTH, limit)) {
    const float half[3] = {reach, TALL_REACH, reach};
    NearestAcross nearest(*query_, point);
    query_->queryPolygons(center, half, &filter, &nearest);
    // A polygon in the box's corner may be farther than one just outside it: only a hit
    // within reach is surely the nearest.
    if (nearest.ref && nearest.bestAcross <= reach * reach) {
      out.found = true;
      out.position = nearest.point;
      unsigned char area = 0;
      mesh_->getPolyArea(nearest.ref, &area);
      out.tag = area;
      return out;
    }
    // The last pass has covered the whole allowed distance, so a corner hit beyond it is dropped
    // and found stays false.
    if (reach >= limit) return out;
  }
}

bool NavGraph::FindEndPoly(Vec3 point, const dtQueryFilter& filter, dtPolyRef& ref,
                           Vec3& onMesh) const {
  // With the default settings the box reaches 1 across and 1.8 up and down. The limited height
  // keeps an end from snapping to another floor far above or below, unlike GetNearest.
  const float reach = std::max(PATH_END_REACH, agentRadius * 2.0f);
  const float half[3] = {reach, std::max(agentHeight, stepHeight * 2.0f), reach};
  float p[3], q[3];
  ToFloats(point, p);
  ref = 0;
  // Detour reports success with a zero reference when the box holds no matching polygon, so both
  // have to be checked.
  if (dtStatusFailed(query_->findNearestPoly(p, half, &filter, &ref, q)) || !ref) return false;
  onMesh = FromFloats(q);
  return true;
}

Path NavGraph::FindPath(Vec3 start, Vec3 end, std::uint32_t tags) const {
  Path path;
  FindPath(start, end, tags, path);
  return path;
}

void NavGraph::FindPath(Vec3 start, Vec3 end, std::uint32_t tags, Path& path) const {
  // Clearing keeps the capacity, so a path object used again need not allocate.
  path.vectorPath.clear();
  path.errorLog.clear();
  // Returns void, so "return fail(...)" logs, marks the path and leaves the search in one
  // statement. Each such exit comes before any point is added, so a failed path is empty.
  auto fail = [&](PathStatus status, const char* why) {
    world().log().Warningf(
        "NavGraph '{}': no path from ({:.2f}, {:.2f}, {:.2f}) to ({:.2f}, {:.2f}, {:.2f}): {}",
        gameObject().name(), start.x, start.y, start.z, end.x, end.y, end.z, why);
    path.status = status;
    path.error = true;
    path.errorLog = why;
  };
  if (!query_) return fail(PathStatus::None, "the graph is not scanned");
  dtQueryFilter filter;
  MakeFilter(tags, filter);

  dtPolyRef startRef = 0, endRef = 0;
  Vec3 startOn(0.0f), endOn(0.0f);
  if (!FindEndPoly(start, filter, startRef, startOn))
    return fail(PathStatus::None, "the start is off the graph");
  bool clampedEnd = false;
  // An end off the graph is moved to the nearest point on it and the path becomes Partial, whereas
  // a start off the graph fails the search.
  if (!FindEndPoly(end, filter, endRef, endOn)) {
    const Nearest near = GetNearest(end, tags);
    if (!near.found) return fail(PathStatus::None, "nothing of the graph near the end");
    float p[3];
    ToFloats(near.position, p);
    // GetNearest returns a point but no polygon reference, so a small box around that point looks
    // the polygon up again.
    const float half[3] = {cellSize, cellHeight + stepHeight, cellSize};
    float q[3];
    if (dtStatusFailed(query_->findNearestPoly(p, half, &filter, &endRef, q)) || !endRef)
      return fail(PathStatus::None, "nothing of the graph near the end");
    endOn = FromFloats(q);
    clampedEnd = true;
  }

  // The scratch buffers and the query's node pool are shared by all searches on this graph, so
  // although the method is const, two threads must not run it at once.
  polyScratch_.resize(MAX_PATH_POLYS);
  float sp[3], ep[3];
  ToFloats(startOn, sp);
  ToFloats(endOn, ep);
  int polyCount = 0;
  const dtStatus found = query_->findPath(startRef, endRef, sp, ep, &filter, polyScratch_.data(),
                                          &polyCount, MAX_PATH_POLYS);
  if (dtStatusFailed(found) || polyCount <= 0) return fail(PathStatus::None, "the search failed");
  const dtPolyRef last = polyScratch_[static_cast<size_t>(polyCount - 1)];
  // A path is partial if the end was moved, if the corridor stops at another polygon, or if Detour
  // says so itself.
  const bool partial = clampedEnd || last != endRef || dtStatusDetail(found, DT_PARTIAL_RESULT);
  // When the corridor stops short, the target moves to the point of its last polygon closest to
  // the end, so the straightened path has a goal it can reach.
  if (last != endRef) {
    float closer[3];
    if (dtStatusSucceed(query_->closestPointOnPoly(last, ep, closer, nullptr))) dtVcopy(ep, closer);
  }

  // Three floats per corner point.
  straightScratch_.resize(MAX_STRAIGHT_POINTS * 3);
  int pointCount = 0;
  const dtStatus pulled =
      query_->findStraightPath(sp, ep, polyScratch_.data(), polyCount, straightScratch_.data(),
                               nullptr, nullptr, &pointCount, MAX_STRAIGHT_POINTS);
  if (dtStatusFailed(pulled) || pointCount <= 0)
    return fail(PathStatus::None, "the path could not be straightened");

  // Kept paths are taken again for other requests: give each room for a usual path at once
  // rather than growing it answer by answer.
  path.vectorPath.reserve(std::max<size_t>(static_cast<size_t>(pointCount), kUsualPathPoints));
  for (int i = 0; i < pointCount; ++i)
    path.vectorPath.push_back(FromFloats(&straightScratch_[static_cast<size_t>(i) * 3]));
  // A corner buffer that filled up means the points stop before the end, so this counts as partial
  // too.
  if (partial || dtStatusDetail(pulled, DT_BUFFER_TOO_SMALL)) {
    path.status = PathStatus::Partial;
    // A partial path keeps its points either way; unreachableIsError decides only whether it is
    // also flagged as an error.
    path.error = unreachableIsError;
    if (path.error) path.errorLog = "the end can't be reached";
  } else {
    path.status = PathStatus::Found;
    path.error = false;
  }
}

// ---- debug readout ----------------------------------------------------------------------

int NavGraph::PolygonCount() const {
  if (!mesh_) return 0;
  int n = 0;
  const dtNavMesh& mesh = *mesh_;
  for (int t = 0; t < mesh.getMaxTiles(); ++t)
    if (const dtMeshTile* tile = mesh.getTile(t); tile && tile->header)
      n += tile->header->polyCount;
  return n;
}

std::vector<int> NavGraph::TagsIn(const Bounds& bounds) const {
  std::vector<int> tags;
  // Without a mesh PolysInside returns an empty list, so mesh_ is not dereferenced below.
  // Switched-off polygons are included.
  for (dtPolyRef ref : PolysInside(bounds)) {
    unsigned char area = 0;
    if (dtStatusSucceed(mesh_->getPolyArea(ref, &area))) tags.push_back(area);
  }
  // unique drops only equal neighbours, so the tags must be sorted first: 3, 0, 3 becomes 0, 3.
  std::sort(tags.begin(), tags.end());
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  return tags;
}

VORLANE_REGISTER_COMPONENT(NavGraph)

}  // namespace engine
