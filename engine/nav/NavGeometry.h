#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Bounds.h"
#include "engine/base/Vec.h"

namespace engine {

// The triangle soup a navigation graph is built from, in world space. Each triangle carries
// the tag its walkable surface gets, or UNWALKABLE for geometry that only blocks.
class NavGeometry {
 public:
  static constexpr std::uint8_t UNWALKABLE = 0xff;

  // Indices into vertices(); false (and nothing added) for a tag above 31 or a bad index.
  bool AddTriangle(int a, int b, int c, std::uint8_t tag = 0);
  int AddVertex(Vec3 v);
  // A triangle from three points, wound so that its face points up when it lies flat.
  void AddTriangle(Vec3 a, Vec3 b, Vec3 c, std::uint8_t tag = 0);
  // A box of the given local extents placed by a local-to-world matrix (twelve triangles,
  // faces pointing outwards).
  void AddBox(const Mat4& localToWorld, Vec3 center, Vec3 extents, std::uint8_t tag = 0);
  void AddBox(const Bounds& worldBounds, std::uint8_t tag = 0);
  // Appends another soup.
  void Append(const NavGeometry& other);

  const std::vector<float>& vertices() const { return vertices_; }  // x, y, z per vertex
  const std::vector<int>& indices() const { return indices_; }      // three per triangle
  const std::vector<std::uint8_t>& tags() const { return tags_; }   // one per triangle
  int vertexCount() const { return static_cast<int>(vertices_.size() / 3); }
  int triangleCount() const { return static_cast<int>(tags_.size()); }
  bool empty() const { return tags_.empty(); }
  Bounds bounds() const;
  void Clear();

 private:
  std::vector<float> vertices_;
  std::vector<int> indices_;
  std::vector<std::uint8_t> tags_;
};

}  // namespace engine
