/*
 * Builds a Bullet triangle shape from vertex and index lists. Read and SetMesh both pass new
 * geometry through Clean, so later code can index vertices_ unchecked, and then raise
 * meshVersion_, the one field the base compares to notice a changed shape. CreateShape bakes the
 * scale into a copy of the vertices, so another scale needs another shape.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/BulletMath.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(MeshCollider)

namespace {

// A triangle mesh shape that owns the arrays Bullet reads from.
class OwnedMeshShape : public btBvhTriangleMeshShape {
 public:
  // The base comes first and builds its tree from the mesh while the arrays still sit in the
  // parameters; only then do the members take them over.
  OwnedMeshShape(std::unique_ptr<btTriangleIndexVertexArray> mesh, std::vector<btScalar> verts,
                 std::vector<int> tris)
      : btBvhTriangleMeshShape(mesh.get(), true),
        mesh_(std::move(mesh)),
        verts_(std::move(verts)),
        tris_(std::move(tris)) {}

  static std::unique_ptr<btCollisionShape> Make(const std::vector<Vec3>& vertices,
                                                const std::vector<int>& triangles, Vec3 scale) {
    auto verts = std::make_unique<std::vector<btScalar>>();
    auto tris = std::make_unique<std::vector<int>>(triangles);
    verts->reserve(vertices.size() * 3);
    for (Vec3 v : vertices) {
      verts->push_back(v.x * scale.x);
      verts->push_back(v.y * scale.y);
      verts->push_back(v.z * scale.z);
    }
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(tris->size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(tris->data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(verts->data());
    part.m_vertexStride = 3 * sizeof(btScalar);
    part.m_indexType = PHY_INTEGER;
    // Must agree with the stride above, or Bullet would misread the array; btScalar is float or
    // double depending on how Bullet is built.
    part.m_vertexType = sizeof(btScalar) == sizeof(float) ? PHY_FLOAT : PHY_DOUBLE;
    auto mesh = std::make_unique<btTriangleIndexVertexArray>();
    mesh->addIndexedMesh(part, PHY_INTEGER);
    // Moving the vectors keeps their buffers, so the pointers above stay good.
    return std::make_unique<OwnedMeshShape>(std::move(mesh), std::move(*verts), std::move(*tris));
  }

 private:
  std::unique_ptr<btTriangleIndexVertexArray> mesh_;
  std::vector<btScalar> verts_;
  std::vector<int> tris_;
};

}  // namespace

void MeshCollider::Read(Fields& f) {
  Collider::Read(f);
  f.field("vertices", vertices_).field("triangles", triangles_);
  const size_t before = triangles_.size();
  Clean();
  // Clean only removes indices, so a changed count is enough to tell that some were dropped. The
  // remaining triangles are still used.
  if (triangles_.size() != before) f.Error("triangles", "indices out of range or not in threes");
  ++meshVersion_;
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  Clean();
  ++meshVersion_;
}

void MeshCollider::Clean() {
  std::vector<int> kept;
  kept.reserve(triangles_.size());
  const int n = static_cast<int>(vertices_.size());
  // Stops before an incomplete triple: with 8 indices, i takes 0 and 3, and the last two are left
  // out.
  for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    const int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    kept.insert(kept.end(), {a, b, c});
  }
  triangles_ = std::move(kept);
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(Vec3 scale) const {
  // An empty mesh has no shape, so the caller must expect null.
  if (triangles_.empty()) return nullptr;
  return OwnedMeshShape::Make(vertices_, triangles_, scale);
}

Bounds MeshCollider::LocalBounds(Vec3 scale) const {
  if (triangles_.empty()) return Bounds{center * scale, Vec3(0.0f)};
  Vec3 lo(1e30f), hi(-1e30f);
  // Goes through the indices, not the vertices, so a vertex no triangle uses doesn't widen the
  // box.
  for (int i : triangles_) {
    const Vec3 v = vertices_[static_cast<size_t>(i)] * scale;
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  Bounds b = Bounds::FromMinMax(lo, hi);
  b.center += center * scale;
  return b;
}

// The volume of the bounding box, since the triangles need not enclose anything. A floor lying in
// one axis plane gives 0.
float MeshCollider::Volume(Vec3 scale) const {
  const Vec3 s = LocalBounds(scale).size();
  return s.x * s.y * s.z;
}

}  // namespace engine
