#pragma once

#include <memory>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/scene/Component.h"

namespace engine {

class Fields;
class DecalSystem;

// Triangles of a target's mesh in its local space (normals per vertex, optional).
struct TriangleMesh {
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<int> triangles;
  void Read(Fields& f);
  bool empty() const { return triangles.size() < 3; }
};

// A box that projects a decal down its local -y axis onto whatever it encloses: centred on
// `position`, turned by `rotation`, `scale` across. Faces turned more than `cullingAngle`
// degrees away from its up axis are left out; the cut geometry floats `meshOffset` off the
// surface. The two atlas cells give the first and second texture coordinates.
struct DecalProjector {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale{1.0f};
  float cullingAngle = 80.0f;
  float meshOffset = 0.001f;
  int uvIndex = 0;
  int uv2Index = 0;

  Vec3 up() const;
  // A world point in the box's own space, where the box is [-0.5, 0.5] on each axis.
  Vec3 ToBox(Vec3 world) const;
};

// The cut geometry of one projector, in world space.
struct DecalPiece {
  const DecalProjector* projector = nullptr;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<Vec2> uv2s;
  std::vector<int> triangles;
};

// The decals of one target: its projectors and what each cut out of the target's mesh.
// Projectors are added first; the target mesh is then added and cut for the newest one.
class DecalsMesh {
 public:
  // Empties the mesh and ties it to the component whose atlas maps the cells.
  void Initialize(DecalSystem& decals);
  void AddProjector(std::shared_ptr<DecalProjector> projector);
  // Drops a projector and its geometry; false when it is not in this mesh.
  bool RemoveProjector(const DecalProjector* projector);
  // The target's triangles, brought to world space, wait to be cut for the newest projector.
  void Add(const TriangleMesh& mesh, const Mat4& worldToMesh, const Mat4& meshToWorld);
  void OffsetActiveProjectorVertices();
  void ClearAll();

  const std::vector<std::shared_ptr<DecalProjector>>& projectors() const { return projectors_; }
  const std::vector<DecalPiece>& pieces() const { return pieces_; }
  int vertexCount() const;
  int triangleCount() const;

 private:
  friend class DecalsMeshCutter;
  struct Triangle {
    Vec3 p[3];
    Vec3 n[3];
  };
  DecalPiece* ActivePiece();

  std::vector<std::shared_ptr<DecalProjector>> projectors_;
  std::vector<DecalPiece> pieces_;
  std::vector<Triangle> pending_;
  int atlasColumns_ = 1;
  int atlasRows_ = 1;
};

// Clips the target triangles waiting in a decals mesh against its newest projector's box.
class DecalsMeshCutter {
 public:
  void CutDecalsPlanes(DecalsMesh& mesh);
};

// What the decals component draws: one mesh with its light-map placement.
struct DecalsMeshRenderer {
  int lightmapIndex = -1;
  Vec4 lightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<Vec2> uv2s;
  std::vector<int> triangles;
};

// The decals component: the decal atlas's grid and the renderer meshes rebuilt from a decals
// mesh. It keeps no count of its own; whoever makes decals decides how many stay.
class DecalSystem : public Component {
  VORLANE_COMPONENT(DecalSystem)

 public:
  void Read(Fields& f) override;

  std::string atlas;
  int atlasColumns = 4;
  int atlasRows = 4;

  // The cell of the atlas an index names, as (u0, v0, u1, v1); out-of-range indices wrap.
  Vec4 AtlasCell(int index) const;
  void UpdateDecalsMeshes(const DecalsMesh& mesh);
  std::vector<DecalsMeshRenderer>& renderers() { return renderers_; }
  const std::vector<DecalsMeshRenderer>& renderers() const { return renderers_; }
  int rebuildCount() const { return rebuilds_; }

 private:
  std::vector<DecalsMeshRenderer> renderers_{1};
  int rebuilds_ = 0;
};

}  // namespace engine
