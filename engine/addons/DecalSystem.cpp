/*
 * Cuts decals out of triangle meshes. A DecalsMesh is initialised, given a projector, then fed
 * meshes, whose triangles wait in world space. The cutter clips the waiting triangles to the
 * projector's box and appends the result to the piece of the projector added last.
 * UpdateDecalsMeshes then joins the pieces into one set of buffers for drawing. Each projector
 * therefore needs its own round of adding meshes and cutting before the next projector is added.
 */
#include "engine/addons/DecalSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(DecalSystem)

void TriangleMesh::Read(Fields& f) {
  f.field("vertices", vertices).field("normals", normals).field("triangles", triangles);
}

Vec3 DecalProjector::up() const {
  return Rotate(rotation, vec3::up);
}

// Undoes the projector's position, rotation and scale, so that the box spans -0.5 to 0.5 on each
// axis. With a scale of 2, a point 1 unit from the centre along that axis lands on 0.5, the face.
Vec3 DecalProjector::ToBox(Vec3 world) const {
  Vec3 local = Rotate(Inverse(rotation), world - position);
  auto safe = [](float s) { return std::abs(s) < 1e-6f ? 1e-6f : s; };
  return {local.x / safe(scale.x), local.y / safe(scale.y), local.z / safe(scale.z)};
}

// --- DecalsMesh ------------------------------------------------------------------------------

void DecalsMesh::Initialize(DecalSystem& decals) {
  ClearAll();
  // Cell takes a remainder by columns times rows, so both must be at least 1.
  atlasColumns_ = std::max(1, decals.atlasColumns);
  atlasRows_ = std::max(1, decals.atlasRows);
}

void DecalsMesh::AddProjector(std::shared_ptr<DecalProjector> projector) {
  if (!projector) return;
  // Triangles not yet cut belonged to the previous projector and are dropped.
  pending_.clear();
  // The piece holds a bare pointer; the shared one in projectors_ keeps the projector alive, so
  // the two lists must change together.
  pieces_.push_back({projector.get(), {}, {}, {}, {}, {}});
  projectors_.push_back(std::move(projector));
}

bool DecalsMesh::RemoveProjector(const DecalProjector* projector) {
  auto it = std::find_if(projectors_.begin(), projectors_.end(),
                         [&](const auto& p) { return p.get() == projector; });
  if (it == projectors_.end()) return false;
  // Pieces go first, while the projector they point to is still owned here.
  std::erase_if(pieces_, [&](const DecalPiece& p) { return p.projector == projector; });
  projectors_.erase(it);
  return true;
}

void DecalsMesh::Add(const TriangleMesh& mesh, const Mat4& /*worldToMesh*/, const Mat4& meshToWorld) {
  const size_t nv = mesh.vertices.size();
  const bool hasNormals = mesh.normals.size() == nv;
  // The inverse transpose keeps normals perpendicular to the surface when the mesh is scaled
  // unevenly.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(meshToWorld)));
  for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
    Triangle t;
    bool ok = true;
    for (int k = 0; k < 3; ++k) {
      const int idx = mesh.triangles[i + k];
      // One bad index discards its whole triangle; the rest of the mesh is still used.
      if (idx < 0 || static_cast<size_t>(idx) >= nv) {
        ok = false;
        break;
      }
      t.p[k] = Vec3(meshToWorld * Vec4(mesh.vertices[idx], 1.0f));
      if (hasNormals) t.n[k] = Normalize(normalMatrix * mesh.normals[idx]);
    }
    if (!ok) continue;
    if (!hasNormals) {
      // Without one normal per vertex, the triangle's winding decides which way it faces, and so
      // whether it is culled.
      const Vec3 face = Normalize(Cross(t.p[1] - t.p[0], t.p[2] - t.p[0]));
      t.n[0] = t.n[1] = t.n[2] = face;
    }
    pending_.push_back(t);
  }
}

DecalPiece* DecalsMesh::ActivePiece() {
  return pieces_.empty() ? nullptr : &pieces_.back();
}

void DecalsMesh::OffsetActiveProjectorVertices() {
  DecalPiece* piece = ActivePiece();
  if (!piece) return;
  const float offset = piece->projector->meshOffset;
  // The offset is added to the stored positions, so a second call moves them again.
  for (size_t i = 0; i < piece->vertices.size(); ++i) piece->vertices[i] += piece->normals[i] * offset;
}

void DecalsMesh::ClearAll() {
  projectors_.clear();
  pieces_.clear();
  pending_.clear();
}

int DecalsMesh::vertexCount() const {
  int n = 0;
  for (const DecalPiece& p : pieces_) n += static_cast<int>(p.vertices.size());
  return n;
}

int DecalsMesh::triangleCount() const {
  int n = 0;
  for (const DecalPiece& p : pieces_) n += static_cast<int>(p.triangles.size() / 3);
  return n;
}

// --- DecalsMeshCutter ------------------------------------------------------------------------

namespace {

struct ClipVertex {
  Vec3 box;
  Vec3 normal;
};

// Keeps the part of a convex polygon where sign * box[axis] <= 0.5.
std::vector<ClipVertex> ClipPlane(const std::vector<ClipVertex>& in, int axis, float sign) {
  std::vector<ClipVertex> out;
  if (in.empty()) return out;
  // Distance to the plane, positive inside the box.
  auto dist = [&](const ClipVertex& v) { return 0.5f - sign * v.box[axis]; };
  for (size_t i = 0; i < in.size(); ++i) {
    const ClipVertex& a = in[i];
    const ClipVertex& b = in[(i + 1) % in.size()];
    const float da = dist(a);
    const float db = dist(b);
    if (da >= 0.0f) out.push_back(a);
    if ((da >= 0.0f) != (db >= 0.0f)) {
      // Where the edge crosses the plane: from 0.3 to 0.7 with sign 1, da is 0.2 and db is -0.2,
      // so t is 0.5 and the new corner lies at 0.5. The signs differ here, so the divisor isn't
      // zero.
      const float t = da / (da - db);
      out.push_back({a.box + (b.box - a.box) * t, a.normal + (b.normal - a.normal) * t});
    }
  }
  return out;
}

// The box's x and z span the picture, y being the direction of projection. The clamp keeps
// rounding from reaching into a neighbouring atlas cell.
Vec2 CellUv(Vec4 cell, Vec3 box) {
  const float u = std::clamp(box.x + 0.5f, 0.0f, 1.0f);
  const float v = std::clamp(box.z + 0.5f, 0.0f, 1.0f);
  return {cell.x + (cell.z - cell.x) * u, cell.y + (cell.w - cell.y) * v};
}

Vec4 Cell(int index, int columns, int rows) {
  const int cells = columns * rows;
  // Wraps indices both ways: with 4 cells, 5 becomes 1 and -1 becomes 3.
  const int i = ((index % cells) + cells) % cells;
  const float w = 1.0f / static_cast<float>(columns);
  const float h = 1.0f / static_cast<float>(rows);
  const float u0 = static_cast<float>(i % columns) * w;
  const float v0 = static_cast<float>(i / columns) * h;
  return {u0, v0, u0 + w, v0 + h};
}

}  // namespace

void DecalsMeshCutter::CutDecalsPlanes(DecalsMesh& mesh) {
  DecalPiece* piece = mesh.ActivePiece();
  if (!piece) {
    mesh.pending_.clear();
    return;
  }
  const DecalProjector& pr = *piece->projector;
  const Vec3 up = pr.up();
  // The largest angle allowed between face and up, as a cosine: 90 degrees gives about 0, which
  // drops faces turned away from up.
  const float minCos = std::cos(glm::radians(std::clamp(pr.cullingAngle, 0.0f, 180.0f)));
  const Vec4 cell = Cell(pr.uvIndex, mesh.atlasColumns_, mesh.atlasRows_);
  const Vec4 cell2 = Cell(pr.uv2Index, mesh.atlasColumns_, mesh.atlasRows_);
  for (const DecalsMesh::Triangle& t : mesh.pending_) {
    const Vec3 face = Normalize(t.n[0] + t.n[1] + t.n[2]);
    if (Dot(face, up) < minCos) continue;
    std::vector<ClipVertex> poly;
    for (int k = 0; k < 3; ++k) poly.push_back({pr.ToBox(t.p[k]), t.n[k]});
    // Six cuts, two per axis; each can add a corner, so a triangle may come out as a larger convex
    // polygon, or as nothing.
    for (int axis = 0; axis < 3 && !poly.empty(); ++axis) {
      poly = ClipPlane(poly, axis, 1.0f);
      poly = ClipPlane(poly, axis, -1.0f);
    }
    if (poly.size() < 3) continue;
    const int base = static_cast<int>(piece->vertices.size());
    for (const ClipVertex& v : poly) {
      // Multiplying by the scale reverses ToBox, giving world positions again.
      const Vec3 local(v.box.x * pr.scale.x, v.box.y * pr.scale.y, v.box.z * pr.scale.z);
      piece->vertices.push_back(pr.position + Rotate(pr.rotation, local));
      piece->normals.push_back(Normalize(v.normal));
      piece->uvs.push_back(CellUv(cell, v.box));
      piece->uv2s.push_back(CellUv(cell2, v.box));
    }
    // A fan from the first corner, valid because the polygon is convex: five corners give 0-1-2,
    // 0-2-3 and 0-3-4, all with the triangle's winding.
    for (size_t k = 1; k + 1 < poly.size(); ++k) {
      piece->triangles.push_back(base);
      piece->triangles.push_back(base + static_cast<int>(k));
      piece->triangles.push_back(base + static_cast<int>(k) + 1);
    }
  }
  mesh.pending_.clear();
}

// --- DecalSystem -----------------------------------------------------------------------------

void DecalSystem::Read(Fields& f) {
  f.field("atlas", atlas).field("atlasColumns", atlasColumns).field("atlasRows", atlasRows);
}

Vec4 DecalSystem::AtlasCell(int index) const {
  return Cell(index, std::max(1, atlasColumns), std::max(1, atlasRows));
}

void DecalSystem::UpdateDecalsMeshes(const DecalsMesh& mesh) {
  ++rebuilds_;
  if (renderers_.empty()) renderers_.emplace_back();
  DecalsMeshRenderer& r = renderers_.front();
  r.vertices.clear();
  r.normals.clear();
  r.uvs.clear();
  r.uv2s.clear();
  r.triangles.clear();
  for (const DecalPiece& p : mesh.pieces()) {
    // Piece indices start at 0, so they are shifted past the vertices already copied: after a
    // piece of 10 vertices, the next one's index 2 becomes 12.
    const int base = static_cast<int>(r.vertices.size());
    r.vertices.insert(r.vertices.end(), p.vertices.begin(), p.vertices.end());
    r.normals.insert(r.normals.end(), p.normals.begin(), p.normals.end());
    r.uvs.insert(r.uvs.end(), p.uvs.begin(), p.uvs.end());
    r.uv2s.insert(r.uv2s.end(), p.uv2s.begin(), p.uv2s.end());
    for (int i : p.triangles) r.triangles.push_back(base + i);
  }
}

}  // namespace engine
