/*
 * Builds triangle meshes, either from a primitive's shape and size or from the JSON text of a mesh
 * asset. The primitive builders append to a MeshData around the origin, and BuildPrimitive then
 * moves the result to the wanted centre. Each builder offsets its indices by the number of
 * vertices already there, so several pieces can go into one mesh. ReadMeshJson checks the whole
 * text before it hands anything over, and works out flat normals when none are given.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/base/Mathf.h"
#include "engine/data/JsonRead.h"

namespace engine {

namespace {

// Few segments: the software renderer pays for every triangle.
constexpr int kRoundSegments = 12;
// Must stay even: RoundBody takes ring kSphereRings / 2 as the equator, where a capsule is split.
constexpr int kSphereRings = 8;

// Adds two triangles over the parallelogram spanned by du and dv. Their winding follows cross(du,
// dv), so du and dv must be ordered to make that point along normal; the normal passed in is
// stored but not checked against it.
void AddQuad(MeshData& m, Vec3 origin, Vec3 du, Vec3 dv, Vec3 normal) {
  auto base = static_cast<std::uint32_t>(m.positions.size());
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const Vec3 p[4] = {origin, origin + du, origin + du + dv, origin + dv};
  for (int i = 0; i < 4; ++i) {
    m.positions.push_back(p[i]);
    m.normals.push_back(normal);
    m.uvs.push_back(uv[i]);
  }
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// Each face gets four vertices of its own, 24 in all, because a corner needs a different normal
// for each of the three faces that meet there.
void Box(MeshData& m, Vec3 half) {
  const Vec3 h = half;
  AddQuad(m, {-h.x, -h.y, h.z}, {2 * h.x, 0, 0}, {0, 2 * h.y, 0}, {0, 0, 1});
  AddQuad(m, {h.x, -h.y, -h.z}, {-2 * h.x, 0, 0}, {0, 2 * h.y, 0}, {0, 0, -1});
  AddQuad(m, {h.x, -h.y, h.z}, {0, 0, -2 * h.z}, {0, 2 * h.y, 0}, {1, 0, 0});
  AddQuad(m, {-h.x, -h.y, -h.z}, {0, 0, 2 * h.z}, {0, 2 * h.y, 0}, {-1, 0, 0});
  AddQuad(m, {-h.x, h.y, h.z}, {2 * h.x, 0, 0}, {0, 0, -2 * h.z}, {0, 1, 0});
  AddQuad(m, {-h.x, -h.y, -h.z}, {2 * h.x, 0, 0}, {0, 0, 2 * h.z}, {0, -1, 0});
}

// A sphere of radius r whose upper half is lifted by lift and lower half lowered by it: a
// sphere at lift 0, a capsule otherwise.
void RoundBody(MeshData& m, float r, float lift) {
  auto base = static_cast<std::uint32_t>(m.positions.size());
  // The equator is doubled so the straight middle of a capsule has its own band.
  const int rings = kSphereRings + (lift > 0.0f ? 1 : 0);
  // With 8 sphere rings a capsule has rows 0 to 9: rows 0 to 4 use sphere rings 0 to 4 and are
  // raised, rows 5 to 9 use sphere rings 4 to 8 and are lowered. Rows 4 and 5 are both the
  // equator, at +lift and -lift, and the band between them is the straight side.
  for (int ring = 0; ring <= rings; ++ring) {
    int sphereRing = ring;
    bool upper = true;
    if (lift > 0.0f) {
      upper = ring <= kSphereRings / 2;
      sphereRing = upper ? ring : ring - 1;
    }
    float phi = mathf::PI * static_cast<float>(sphereRing) / static_cast<float>(kSphereRings);
    float y = std::cos(phi), s = std::sin(phi);
    // Runs one past the last segment: the 13th vertex lies where the first does but has u = 1, so
    // the texture does not run backwards across the seam.
    for (int seg = 0; seg <= kRoundSegments; ++seg) {
      float theta = 2.0f * mathf::PI * static_cast<float>(seg) / kRoundSegments;
      Vec3 n(s * std::cos(theta), y, s * std::sin(theta));
      Vec3 p = n * r;
      p.y += upper ? lift : -lift;
      m.positions.push_back(p);
      m.normals.push_back(n);
      m.uvs.push_back({static_cast<float>(seg) / kRoundSegments,
                       1.0f - static_cast<float>(ring) / static_cast<float>(rings)});
    }
  }
  const std::uint32_t row = kRoundSegments + 1;
  for (int ring = 0; ring < rings; ++ring)
    for (int seg = 0; seg < kRoundSegments; ++seg) {
      // a is a vertex in this row and b the one below it in the next. The order a, a + 1, b winds
      // the triangle to face outwards; at the poles, where a row shrinks to a point, one triangle
      // of each pair has next to no area.
      std::uint32_t a = base + ring * row + seg, b = a + row;
      for (std::uint32_t i : {a, a + 1, b, a + 1, b + 1, b}) m.indices.push_back(i);
    }
}

void Cylinder(MeshData& m, float r, float halfH) {
  auto base = static_cast<std::uint32_t>(m.positions.size());
  for (int seg = 0; seg <= kRoundSegments; ++seg) {
    float theta = 2.0f * mathf::PI * static_cast<float>(seg) / kRoundSegments;
    Vec3 n(std::cos(theta), 0.0f, std::sin(theta));
    float u = static_cast<float>(seg) / kRoundSegments;
    // Bottom then top, so the wall's vertex pairs sit at base + 2 * seg and base + 2 * seg + 1, as
    // the index loop below expects.
    for (float y : {-halfH, halfH}) {
      m.positions.push_back({n.x * r, y, n.z * r});
      m.normals.push_back(n);
      m.uvs.push_back({u, y > 0 ? 1.0f : 0.0f});
    }
  }
  for (int seg = 0; seg < kRoundSegments; ++seg) {
    std::uint32_t a = base + 2 * seg;
    for (std::uint32_t i : {a, a + 1, a + 2, a + 2, a + 1, a + 3}) m.indices.push_back(i);
  }
  // The caps repeat the rim's positions because their normals point along y while the wall's point
  // outwards; shared vertices could not hold both.
  for (float side : {-1.0f, 1.0f}) {
    auto centre = static_cast<std::uint32_t>(m.positions.size());
    m.positions.push_back({0.0f, side * halfH, 0.0f});
    m.normals.push_back({0.0f, side, 0.0f});
    m.uvs.push_back({0.5f, 0.5f});
    for (int seg = 0; seg <= kRoundSegments; ++seg) {
      float theta = 2.0f * mathf::PI * static_cast<float>(seg) / kRoundSegments;
      m.positions.push_back({std::cos(theta) * r, side * halfH, std::sin(theta) * r});
      m.normals.push_back({0.0f, side, 0.0f});
      m.uvs.push_back({0.5f + 0.5f * std::cos(theta), 0.5f + 0.5f * std::sin(theta)});
    }
    for (int seg = 0; seg < kRoundSegments; ++seg) {
      const std::uint32_t p0 = centre + 1 + seg, p1 = centre + 2 + seg;
      // The two rim vertices swap places between the caps so that the top one faces up and the
      // bottom one down.
      for (std::uint32_t i : {centre, side > 0 ? p1 : p0, side > 0 ? p0 : p1}) m.indices.push_back(i);
    }
  }
}

}  // namespace

// Matches what BuildPrimitive makes. A capsule is never lower than its diameter: size x = 1 and y
// = 0.5 gives a half height of 0.5, since the round body cannot be flatter than its sphere. None
// gives a unit box around the centre.
Bounds MeshSpec::bounds() const {
  Vec3 half(0.5f);
  switch (shape) {
    case MeshShape::Box: half = size * 0.5f; break;
    case MeshShape::Sphere: half = Vec3(size.x * 0.5f); break;
    case MeshShape::Capsule:
    case MeshShape::Cylinder:
      half = {size.x * 0.5f, std::max(size.y, shape == MeshShape::Capsule ? size.x : 0.0f) * 0.5f,
              size.x * 0.5f};
      break;
    case MeshShape::Plane: half = {size.x * 0.5f, 0.0f, size.z * 0.5f}; break;
    case MeshShape::None: break;
  }
  return {center, half};
}

MeshData BuildPrimitive(const MeshSpec& want) {
  MeshData m;
  switch (want.shape) {
    case MeshShape::Box: Box(m, want.size * 0.5f); break;
    case MeshShape::Sphere: RoundBody(m, want.size.x * 0.5f, 0.0f); break;
    case MeshShape::Capsule: {
      float r = want.size.x * 0.5f;
      // Half the height less the radius is left for the straight part: diameter 1 and height 2
      // give r = 0.5 and lift = 0.5. A height below the diameter gives lift 0, a plain sphere.
      RoundBody(m, r, std::max(0.0f, want.size.y * 0.5f - r));
      break;
    }
    case MeshShape::Cylinder: Cylinder(m, want.size.x * 0.5f, want.size.y * 0.5f); break;
    case MeshShape::Plane:
      // The first edge runs along z and the second along x, because cross(z, x) is +y, the side
      // the plane faces.
      AddQuad(m, {-want.size.x * 0.5f, 0.0f, -want.size.z * 0.5f}, {0.0f, 0.0f, want.size.z},
              {want.size.x, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
      break;
    case MeshShape::None: break;
  }
  for (Vec3& p : m.positions) p += want.center;
  return m;
}

// Works in local lists and moves them to out at the very end, so out is untouched when this
// returns false.
bool ReadMeshJson(std::string_view text, MeshData& out, std::string& error) {
  std::optional<nlohmann::json> parsed = json_read::Parse(text, error);
  if (!parsed || !parsed->is_object()) {
    error = parsed ? "not a JSON object" : "not a JSON object: " + error;
    return false;
  }
  const nlohmann::json& json = *parsed;
  // Reads one flat list of numbers into v. A missing optional key counts as success and leaves v
  // empty, which the code below takes as "not given"; a length that is not a multiple of group is
  // an error.
  auto floats = [&](const char* key, size_t group, std::vector<float>& v, bool required) {
    if (!json.contains(key)) {
      if (required) error = std::string("no ") + key;
      return !required;
    }
    const auto& a = json[key];
    if (!a.is_array() || a.size() % group != 0) {
      error = std::string(key) + " must be a list of " + std::to_string(group) + "-number groups";
      return false;
    }
    for (const auto& x : a) {
      float f = 0.0f;
      std::string why;
      if (!json_read::ToFloat(x, f, why)) {
        error = std::string(key) + " must hold numbers: " + why;
        return false;
      }
      v.push_back(f);
    }
    return true;
  };
  std::vector<float> pos, nor, uv;
  if (!floats("positions", 3, pos, true) || !floats("normals", 3, nor, false) ||
      !floats("uvs", 2, uv, false))
    return false;
  const size_t count = pos.size() / 3;
  if ((!nor.empty() && nor.size() / 3 != count) || (!uv.empty() && uv.size() / 2 != count)) {
    error = "normals and uvs must have one entry per position";
    return false;
  }
  // contains must come first, since operator[] on a const JSON object needs the key to exist.
  if (!json.contains("indices") || !json["indices"].is_array() || json["indices"].size() % 3) {
    error = "indices must be a list of triangles";
    return false;
  }
  MeshData m;
  for (const auto& i : json["indices"]) {
    // The type test turns away negative and fractional numbers. The range is checked in 64 bits
    // before narrowing, or 4294967296 would wrap to 0 and pass.
    if (!i.is_number_unsigned() || i.get<std::uint64_t>() >= count) {
      error = "an index outside the positions";
      return false;
    }
    m.indices.push_back(i.get<std::uint32_t>());
  }
  for (size_t i = 0; i < count; ++i) {
    m.positions.push_back({pos[3 * i], pos[3 * i + 1], pos[3 * i + 2]});
    m.uvs.push_back(uv.empty() ? Vec2(0.0f) : Vec2(uv[2 * i], uv[2 * i + 1]));
    // The upward normal is a placeholder for a mesh without normals; it remains only on vertices
    // that no triangle uses.
    m.normals.push_back(nor.empty() ? Vec3(0.0f, 1.0f, 0.0f)
                                    : Vec3(nor[3 * i], nor[3 * i + 1], nor[3 * i + 2]));
  }
  // Flat normals for a mesh that gives none.
  if (nor.empty())
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
           c = m.positions[m.indices[t + 2]];
      Vec3 n = glm::cross(b - a, c - a);
      // A triangle without area has a zero cross product, and normalizing that would divide by
      // zero.
      if (glm::length(n) > 0.0f) n = glm::normalize(n);
      // A vertex shared by several triangles keeps the normal of the last one; for true flat
      // shading the asset must repeat its vertices.
      for (int k = 0; k < 3; ++k) m.normals[m.indices[t + k]] = n;
    }
  out = std::move(m);
  return true;
}

}  // namespace engine
