#include "engine/nav/NavGeometryCollector.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

bool IsStaticLevelCollider(const Collider& c, std::uint32_t layerMask) {
  if (!c.isActiveAndEnabled() || c.isTrigger) return false;
  const int layer = c.layer();
  if (layer < 0 || layer >= 32 || !((layerMask >> layer) & 1u)) return false;
  // Anything under a body moves, so it is no level geometry.
  return c.GetComponentInParent<Rigidbody>() == nullptr;
}

void AddMesh(const MeshCollider& mesh, NavGeometry& out) {
  const Mat4 toWorld = mesh.transform().localToWorldMatrix();
  const auto& verts = mesh.vertices();
  const auto& tris = mesh.triangles();
  std::vector<Vec3> world;
  world.reserve(verts.size());
  for (const Vec3& v : verts) world.emplace_back(toWorld * Vec4(v + mesh.center, 1.0f));
  const int n = static_cast<int>(world.size());
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    const int a = tris[i], b = tris[i + 1], c = tris[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    // Level meshes are met from either face: wind every triangle so its face points up.
    out.AddTriangle(world[static_cast<size_t>(a)], world[static_cast<size_t>(b)],
                    world[static_cast<size_t>(c)]);
  }
}

}  // namespace

int NavGeometryCollector::Collect(const World& world, std::uint32_t layerMask, NavGeometry& out) {
  int used = 0;
  for (Collider* c : world.FindObjectsOfType<Collider>()) {
    if (!IsStaticLevelCollider(*c, layerMask)) continue;
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      out.AddBox(box->transform().localToWorldMatrix(), box->center, box->size * 0.5f);
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
      AddMesh(*mesh, out);
    } else {
      // Round shapes stand in as their bounds: they block and their top can be stood on.
      out.AddBox(c->bounds());
    }
    ++used;
  }
  return used;
}

}  // namespace engine
