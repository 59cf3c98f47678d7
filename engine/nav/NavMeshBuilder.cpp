/*
 * Turns tagged level triangles into a one-tile Detour mesh, and a serialised tile back into a live
 * mesh. Build voxelises the triangles with Recast, trims the walkable cells to where the agent
 * fits, traces them into regions, contours and polygons, then serialises those and passes the
 * bytes to FromTile. Tags travel through Recast as area numbers and are restored just before
 * serialising. Each stage works on the results of earlier ones, so their order is fixed, and a
 * failing stage returns a Result with a null mesh and a reason.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace engine {

namespace {

// A level whose voxel grid is larger than this is refused rather than eating the memory.
constexpr long long MAX_GRID_CELLS = 32LL * 1024 * 1024;
// Equal to Detour's DT_VERTS_PER_POLYGON, the most vertices its polygon type can hold.
constexpr int MAX_VERTS_PER_POLY = 6;
constexpr float MAX_EDGE_LENGTH = 12.0f;    // metres
constexpr float MAX_SIMPLIFICATION = 1.3f;  // cells
// Walkable islands under 64 cells are dropped; regions under 400 cells are merged into a neighbour
// where Recast can.
constexpr int MIN_REGION_CELLS = 8 * 8;
constexpr int MERGE_REGION_CELLS = 20 * 20;
constexpr float DETAIL_SAMPLE_CELLS = 6.0f;
constexpr float DETAIL_MAX_ERROR_CELLS = 1.0f;

// Recast's area 0 is "not walkable": tag t is area t + 1 until the polygons are made.
unsigned char AreaOfTag(int tag) {
  // Tags 0 to 31 become areas 1 to 32, clear of the volume areas from 64.
  return static_cast<unsigned char>(tag + 1);
}
// Regions never cross from one area to another, so each tag volume gets an area of its own
// (from 64 up) to keep its polygons apart even from neighbours of the same tag. Volumes past
// the last of these share their tag's plain area.
constexpr int FIRST_VOLUME_AREA = 64;
// Areas 64 to 254 serve the first 191 volumes; a 192nd with tag 5 falls back to area 6.
constexpr int LAST_VOLUME_AREA = 254;

// Keeps Recast's own error lines so a failure can say why.
class BuildContext : public rcContext {
 public:
  BuildContext() : rcContext(true) { enableTimer(false); }
  std::string lastError;

 protected:
  // A later error overwrites an earlier one, so Fail reports the most recent.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(len));
  }
};

// Recast objects must go back through their own free functions. With these deleters, an early
// return from Build releases whatever stages were already made.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Leaves mesh null, which is how callers tell failure, and adds Recast's last error in brackets
// when there is one.
NavMeshBuilder::Result Fail(const std::string& why, const BuildContext& ctx) {
  NavMeshBuilder::Result r;
  r.error = ctx.lastError.empty() ? why : why + " (" + ctx.lastError + ")";
  return r;
}

// The tests are written as !(x > 0) so that NaN, for which such comparisons are false, is refused
// too. An empty string means the settings passed. Build divides by the cell sizes, so this must
// run first.
std::string CheckSettings(const NavBuildSettings& s) {
  if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f)) return "cell size and height must be above 0";
  if (!(s.agentHeight > 0.0f)) return "agent height must be above 0";
  if (!(s.agentRadius >= 0.0f) || !(s.stepHeight >= 0.0f))
    return "agent radius and step height can't be negative";
  if (!(s.maxSlope >= 0.0f && s.maxSlope < 90.0f))
    return "maximum slope must be from 0 to below 90 degrees";
  // Seekers choose tags with a 32-bit mask, which has no bit for a tag above 31.
  for (const auto& v : s.tagVolumes)
    if (v.tag < 0 || v.tag > 31) return "tag volume with a tag outside 0-31";
  return {};
}

}  // namespace

NavMeshBuilder::Result NavMeshBuilder::Build(const NavGeometry& geometry,
                                             const NavBuildSettings& s) {
  BuildContext ctx;
  if (std::string bad = CheckSettings(s); !bad.empty()) return Fail(bad, ctx);
  if (geometry.empty()) return Fail("no level geometry", ctx);

  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  // Height and radius round up and the climb rounds down, so rounding errs against the agent. With
  // cells of 0.25, height 1.8 gives 7.2, so 8; step 0.4 gives 1.6, so 1; radius 0.4 gives 1.6, so
  // 2. Recast needs a height of at least 3.
  cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / s.cellHeight)));
  cfg.walkableClimb = static_cast<int>(std::floor(s.stepHeight / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(MAX_EDGE_LENGTH / s.cellSize);
  cfg.maxSimplificationError = MAX_SIMPLIFICATION;
  cfg.minRegionArea = MIN_REGION_CELLS;
  cfg.mergeRegionArea = MERGE_REGION_CELLS;
  cfg.maxVertsPerPoly = MAX_VERTS_PER_POLY;
  cfg.detailSampleDist = DETAIL_SAMPLE_CELLS * s.cellSize;
  cfg.detailSampleMaxError = DETAIL_MAX_ERROR_CELLS * s.cellHeight;

  const float* verts = geometry.vertices().data();
  const int nverts = geometry.vertexCount();
  const int ntris = geometry.triangleCount();
  rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
  // Room above the highest surface for the agent to stand.
  cfg.bmax[1] += s.agentHeight;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // The product is taken in 64 bits so that two large sizes can't overflow before the comparison.
  // The limit is 33,554,432 columns, about 5,792 by 5,792.
  if (cfg.width <= 0 || cfg.height <= 0 ||
      static_cast<long long>(cfg.width) * cfg.height > MAX_GRID_CELLS)
    return Fail("the level is too large for the cell size", ctx);

  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid ||
      !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return Fail("could not make the heightfield", ctx);

  // Walkable when the face is flat enough and the triangle has a tag.
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
  // A unit normal's y is the cosine of the face's tilt. At a limit of 60 degrees the threshold is
  // 0.5, so a 45 degree face, with y about 0.707, passes.
  const float walkableY = std::cos(s.maxSlope / 180.0f * RC_PI);
  const auto& idx = geometry.indices();
  for (int t = 0; t < ntris; ++t) {
    const std::uint8_t tag = geometry.tags()[static_cast<size_t>(t)];
    // Skipped triangles keep RC_NULL_AREA but are still rasterized, so they stand as obstacles.
    if (tag == NavGeometry::UNWALKABLE) continue;
    const float* a = &verts[idx[t * 3] * 3];
    const float* b = &verts[idx[t * 3 + 1] * 3];
    const float* c = &verts[idx[t * 3 + 2] * 3];
    const Vec3 n = glm::cross(Vec3(b[0] - a[0], b[1] - a[1], b[2] - a[2]),
                              Vec3(c[0] - a[0], c[1] - a[1], c[2] - a[2]));
    const float len = glm::length(n);
    // The length test avoids dividing by zero on triangles without area. The sign of y follows the
    // winding, so a face turned downwards stays unwalkable.
    if (len > 0.0f && n.y / len > walkableY) areas[static_cast<size_t>(t)] = AreaOfTag(tag);
  }
  // Where surfaces merge in a column with tops within walkableClimb cells, Recast keeps the higher
  // area number, so tag 5 wins over tag 2.
  if (!rcRasterizeTriangles(&ctx, verts, nverts, idx.data(), areas.data(), ntris, *solid,
                            cfg.walkableClimb))
    return Fail("could not rasterize the level", ctx);

  // This goes first: it makes low obstacles such as kerbs walkable, and would undo the ledge
  // filter's work if run after it.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return Fail("could not make the compact heightfield", ctx);
  // Later stages read only the compact field, so the voxel spans' memory is freed now.
  solid.reset();
  // Pulls the walkable area back from its edges by the agent's radius, so that a path can treat
  // the agent as a point.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
    return Fail("could not erode by the agent radius", ctx);

  // After erosion, so a volume only retags what the agent can already stand on.
  std::vector<int> tagOfArea(256, -1);
  for (int t = 0; t <= 31; ++t) tagOfArea[AreaOfTag(t)] = t;
  int nextArea = FIRST_VOLUME_AREA;
  // Volumes are applied in list order, so where two overlap the later one wins. rcMarkBoxArea
  // leaves blocked cells blocked.
  for (const auto& v : s.tagVolumes) {
    unsigned char area = AreaOfTag(v.tag);
    if (nextArea <= LAST_VOLUME_AREA) {
      area = static_cast<unsigned char>(nextArea++);
      tagOfArea[area] = v.tag;
    }
    const Bounds b = v.bounds();
    const Vec3 lo = b.min(), hi = b.max();
    const float bmin[3] = {lo.x, lo.y, lo.z};
    const float bmax[3] = {hi.x, hi.y, hi.z};
    rcMarkBoxArea(&ctx, bmin, bmax, area, *chf);
  }

  // The regions are grown from this distance field, so it must come first. Their border size of 0
  // suits a single tile, which has no neighbours to join.
  if (!rcBuildDistanceField(&ctx, *chf)) return Fail("could not build the distance field", ctx);
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return Fail("could not build regions", ctx);

  std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return Fail("could not build contours", ctx);
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
    return Fail("could not build polygons", ctx);
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                       cfg.detailSampleMaxError, *dmesh))
    return Fail("could not build the detail mesh", ctx);
  if (pmesh->npolys == 0) return Fail("no walkable surface", ctx);

  // Back from Recast's areas to tags.
  std::vector<unsigned short> flags(static_cast<size_t>(pmesh->npolys), 1);
  // Detour keeps a polygon's area in six bits, so volume areas must be mapped back before
  // serialising: area 64 becomes the first volume's tag. An area without a tag looks up -1 and
  // ends as 0.
  for (int i = 0; i < pmesh->npolys; ++i)
    pmesh->areas[i] = static_cast<unsigned char>(std::max(0, tagOfArea[pmesh->areas[i]]));

  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof(params));
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = flags.data();
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // These three are in world units, unlike the voxel counts of the same names in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.stepHeight;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize))
    return Fail("could not make the navigation mesh data", ctx);
  Result r;
  // Copied so that Detour's buffer can go back to its own allocator. FromTile works on a further
  // copy, so r.tile keeps the bytes as serialised.
  r.tile.assign(data, data + dataSize);
  dtFree(data);
  std::string error;
  r.mesh = FromTile(r.tile.data(), r.tile.size(), error);
  if (!r.mesh) return Fail(error, ctx);
  r.polygonCount = pmesh->npolys;
  return r;
}

namespace {

// Detour's init trusts the counts in the tile's header; a tile whose sections don't add up
// to exactly its size (cut short, padded, counts damaged) is refused before it reads past.
bool TileAddsUp(const unsigned char* tile, std::size_t size) {
  if (size < sizeof(dtMeshHeader)) return false;
  dtMeshHeader h;
  // Copied out because the tile's bytes need not be aligned for the struct.
  std::memcpy(&h, tile, sizeof(h));
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
  const int counts[] = {h.vertCount,       h.polyCount,      h.maxLinkCount,
                        h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                        h.bvNodeCount,     h.offMeshConCount};
  // The cap keeps the casts to int in section within range: 2^24 off-mesh connections of 36 bytes
  // come to 603,979,776.
  for (int c : counts)
    if (c < 0 || c > (1 << 24)) return false;
  const auto section = [](std::size_t each, int count) {
    return static_cast<std::size_t>(dtAlign4(static_cast<int>(each * static_cast<std::size_t>(count))));
  };
  // Ten vertices add 10 * 12 = 120 bytes; a detail triangle is four single bytes. The sum must
  // cover the same sections as Detour's tile layout, or good tiles would be refused.
  const std::size_t expected =
      section(sizeof(dtMeshHeader), 1) + section(sizeof(float) * 3, h.vertCount) +
      section(sizeof(dtPoly), h.polyCount) + section(sizeof(dtLink), h.maxLinkCount) +
      section(sizeof(dtPolyDetail), h.detailMeshCount) +
      section(sizeof(float) * 3, h.detailVertCount) + section(4, h.detailTriCount) +
      section(sizeof(dtBVNode), h.bvNodeCount) +
      section(sizeof(dtOffMeshConnection), h.offMeshConCount);
  return expected == size;
}

}  // namespace

DetourMeshPtr NavMeshBuilder::FromTile(const unsigned char* tile, std::size_t size,
                                       std::string& error) {
  // Detour takes the tile's size as an int, so a larger one could not be passed to init.
  if (size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    error = "empty navigation mesh data";
    return nullptr;
  }
  if (!TileAddsUp(tile, size)) {
    error = "navigation mesh data whose parts don't add up to its size";
    return nullptr;
  }
  // Detour keeps and rewrites the data it is given: a copy of its own.
  auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
  DetourMeshPtr mesh(dtAllocNavMesh());
  if (!data || !mesh) {
    // One of the two may have succeeded: dtFree accepts null, and the mesh pointer cleans up after
    // itself.
    dtFree(data);
    error = "out of memory for the navigation mesh";
    return nullptr;
  }
  std::memcpy(data, tile, size);
  // The mesh takes the data only when init succeeds.
  if (dtStatusFailed(mesh->init(data, static_cast<int>(size), DT_TILE_FREE_DATA))) {
    dtFree(data);
    error = "could not start the navigation mesh";
    return nullptr;
  }
  // DT_TILE_FREE_DATA makes the mesh free data when it is destroyed, so no dtFree follows a
  // successful init.
  return mesh;
}

}  // namespace engine
