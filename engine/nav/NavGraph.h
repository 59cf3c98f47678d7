#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Bounds.h"
#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavDetour.h"
#include "engine/nav/NavEvent.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/Path.h"
#include "engine/scene/Component.h"

class dtQueryFilter;

namespace engine {

// The navigation graph of a scene: a Detour navigation mesh built from the static colliders
// on the walkable layers. Each polygon carries a tag 0-31; searches take the set of tags
// they may cross.
class NavGraph : public Component {
  VORLANE_COMPONENT(NavGraph)

 public:
  static constexpr int MAX_TAG = 31;
  static constexpr std::uint32_t ALL_TAGS = 0xFFFFFFFFu;

  struct Nearest {
    bool found = false;
    Vec3 position{0.0f};  // on the graph when found
    int tag = 0;
  };

  NavGraph();
  ~NavGraph() override;

  void Read(Fields& f) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The graph paths use: the first live one of the World.
  static NavGraph* Active(World& world);
  static NavGraph* Active();

  // ---- building ----
  // Collects the static colliders on the walkable layers and builds from them.
  bool Scan();
  // Builds from the given triangles alone (tools and tests).
  bool ScanTriangles(const NavGeometry& geometry);
  bool scanned() const { return mesh_ != nullptr; }
  NavBuildSettings BuildSettings() const;
  // The layer mask of walkableLayers; unknown names are logged and skipped.
  std::uint32_t WalkableLayerMask() const;

  // ---- updates ----
  // Retags the polygons inside the bounds (their centre within it); the update is kept and
  // built in at the next scan. Returns the polygons changed, or -1 when refused.
  int UpdateGraphs(const Bounds& bounds, int tag);
  // Switches the polygons inside the bounds off or back on for every search.
  int SetWalkable(const Bounds& bounds, bool walkable);

  // ---- queries ----
  // The nearest point on the graph to point, measured across the ground (any height counts:
  // callers probe at height 0), among polygons with the given tags.
  Nearest GetNearest(Vec3 point, std::uint32_t tags = ALL_TAGS) const;
  // A path search right now (Seeker requests run through this at the frame's end).
  Path FindPath(Vec3 start, Vec3 end, std::uint32_t tags = ALL_TAGS) const;
  // The same into a path kept by the caller, whose points' capacity is reused.
  void FindPath(Vec3 start, Vec3 end, std::uint32_t tags, Path& out) const;

  // ---- debug readout ----
  int PolygonCount() const;
  // The distinct tags of the polygons inside the bounds, ascending.
  std::vector<int> TagsIn(const Bounds& bounds) const;
  const dtNavMesh* detourMesh() const { return mesh_.get(); }
  const dtNavMeshQuery* detourQuery() const { return query_.get(); }

  // Scan and update events.
  NavEvent OnPostScan;
  NavEvent OnGraphsUpdated;

  // ---- editor-set ----
  float agentRadius = 0.3f;
  float agentHeight = 1.8f;
  float stepHeight = 0.4f;
  float maxSlope = 45.0f;
  float cellSize = 0.15f;
  float cellHeight = 0.1f;
  std::vector<std::string> walkableLayers{"Default"};
  std::vector<NavTagVolume> tagVolumes;  // tags built in, e.g. closed doorways
  bool scanOnStart = true;
  bool unreachableIsError = false;  // a path that can't reach its end is an error path
  float maxNearestDistance = 100.0f;

 private:
  struct Update {
    Bounds bounds;
    bool isTag;
    int value;  // the tag, or 1/0 for walkable on/off
  };

  bool Build(const NavGeometry& geometry);
  // The mesh kept for this input when there is a sound one, else built (and kept).
  DetourMeshPtr LoadOrBuild(const NavGeometry& geometry, std::string& error);
  int Apply(const Update& u);
  void Remember(const Update& u);
  void WarnNothingInside(const Bounds& b) const;
  std::vector<dtPolyRef> PolysInside(const Bounds& bounds) const;
  // The Detour filter for a set of tags.
  void MakeFilter(std::uint32_t tags, dtQueryFilter& filter) const;
  int SlotOf(int tag);
  std::uint16_t FlagsOf(int tag, bool walkable) const;
  bool FindEndPoly(Vec3 point, const dtQueryFilter& filter, dtPolyRef& ref, Vec3& onMesh) const;

  DetourMeshPtr mesh_;
  DetourQueryPtr query_;
  std::vector<Update> updates_;
  std::array<int, 32> slotOfTag_{};  // Detour flag bit of each tag, -1 before its first use
  int slotsUsed_ = 0;
  mutable std::vector<dtPolyRef> polyScratch_;
  mutable std::vector<float> straightScratch_;
};

}  // namespace engine
