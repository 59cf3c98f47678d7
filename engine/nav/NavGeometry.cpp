#include "engine/nav/NavGeometry.h"

#include <algorithm>

namespace engine {

namespace {
constexpr int MAX_TAG = 31;
}

int NavGeometry::AddVertex(Vec3 v) {
  vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
  return vertexCount() - 1;
}

bool NavGeometry::AddTriangle(int a, int b, int c, std::uint8_t tag) {
  const int n = vertexCount();
  if (tag > MAX_TAG && tag != UNWALKABLE) return false;
  if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) return false;
  indices_.insert(indices_.end(), {a, b, c});
  tags_.push_back(tag);
  return true;
}

void NavGeometry::AddTriangle(Vec3 a, Vec3 b, Vec3 c, std::uint8_t tag) {
  // Recast reads cross(b - a, c - a) as the face normal: flip those pointing down.
  const Vec3 n = glm::cross(b - a, c - a);
  if (n.y < 0.0f) std::swap(b, c);
  const int i = AddVertex(a);
  AddVertex(b);
  AddVertex(c);
  AddTriangle(i, i + 1, i + 2, tag);
}

void NavGeometry::AddBox(const Mat4& localToWorld, Vec3 center, Vec3 extents, std::uint8_t tag) {
  const int base = vertexCount();
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner(i & 1 ? extents.x : -extents.x, i & 2 ? extents.y : -extents.y,
                      i & 4 ? extents.z : -extents.z);
    AddVertex(Vec3(localToWorld * Vec4(center + corner, 1.0f)));
  }
  // Corner bits: 1 = +x, 2 = +y, 4 = +z. Each face as two triangles.
  static constexpr int FACES[6][4] = {
      {0, 1, 5, 4}, {2, 6, 7, 3},  // -y, +y
      {0, 4, 6, 2}, {1, 3, 7, 5},  // -x, +x
      {0, 2, 3, 1}, {4, 5, 7, 6},  // -z, +z
  };
  const Vec3 mid = Vec3(localToWorld * Vec4(center, 1.0f));
  for (const auto& f : FACES) {
    int q[4];
    for (int k = 0; k < 4; ++k) q[k] = base + f[k];
    // Wind outwards whatever the matrix does (mirroring scales flip the winding).
    auto at = [&](int idx) {
      return Vec3(vertices_[idx * 3], vertices_[idx * 3 + 1], vertices_[idx * 3 + 2]);
    };
    const Vec3 a = at(q[0]), b = at(q[1]), c = at(q[2]);
    const Vec3 n = glm::cross(b - a, c - a);
    const Vec3 out = (a + c) * 0.5f - mid;
    // Recast reads cross(b - a, c - a) as the face normal; only the top face may come out
    // walkable.
    if (glm::dot(n, out) < 0.0f) std::swap(q[1], q[3]);
    AddTriangle(q[0], q[1], q[2], tag);
    AddTriangle(q[0], q[2], q[3], tag);
  }
}

void NavGeometry::AddBox(const Bounds& worldBounds, std::uint8_t tag) {
  AddBox(Mat4(1.0f), worldBounds.center, worldBounds.extents, tag);
}

void NavGeometry::Append(const NavGeometry& other) {
  const int base = vertexCount();
  vertices_.insert(vertices_.end(), other.vertices_.begin(), other.vertices_.end());
  for (int i : other.indices_) indices_.push_back(base + i);
  tags_.insert(tags_.end(), other.tags_.begin(), other.tags_.end());
}

Bounds NavGeometry::bounds() const {
  if (vertices_.empty()) return Bounds{};
  Vec3 lo(vertices_[0], vertices_[1], vertices_[2]);
  Vec3 hi = lo;
  for (size_t i = 0; i + 2 < vertices_.size(); i += 3) {
    const Vec3 v(vertices_[i], vertices_[i + 1], vertices_[i + 2]);
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  return Bounds::FromMinMax(lo, hi);
}

void NavGeometry::Clear() {
  vertices_.clear();
  indices_.clear();
  tags_.clear();
}

}  // namespace engine
