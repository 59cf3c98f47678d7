#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Bounds.h"
#include "engine/base/Vec.h"
#include "engine/data/EnumNames.h"

namespace engine {

enum class MeshShape { None = 0, Box = 1, Sphere = 2, Capsule = 3, Cylinder = 4, Plane = 5 };

// What a renderer draws: a primitive made in code, sized in the object's local space, or a
// mesh asset (assets/meshes/<name>.json). Sizes: box x, y, z; sphere the diameter in x;
// capsule and cylinder the diameter in x and the height in y (standing along y); plane
// x by z, facing +y.
struct MeshSpec {
  MeshShape shape = MeshShape::None;
  Vec3 size{1.0f};
  Vec3 center{0.0f};
  std::string asset;

  bool empty() const { return shape == MeshShape::None && asset.empty(); }
  Bounds bounds() const;
  bool operator==(const MeshSpec&) const = default;
};

// Triangles with a normal and a texture coordinate per vertex.
struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> indices;

  size_t triangleCount() const { return indices.size() / 3; }
};

// The primitive's triangles (empty for None and for assets).
MeshData BuildPrimitive(const MeshSpec& want);
// A mesh asset's JSON: {"positions": [x,y,z,...], "normals": [...], "uvs": [...],
// "indices": [...]}; false with a reason when its shape is wrong.
bool ReadMeshJson(std::string_view text, MeshData& out, std::string& error);

}  // namespace engine

VORLANE_ENUM_NAMES(engine::MeshShape, {"None", 0}, {"Box", 1}, {"Sphere", 2}, {"Capsule", 3},
                   {"Cylinder", 4}, {"Plane", 5})
