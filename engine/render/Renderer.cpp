/*
 * Turns a renderer's local box into a cached world box and keeps its material reference. Read sets
 * both from the given fields, while SetLocalBounds and OnDestroy reach the render system only
 * while system_ is set. The cached box holds for one transform version and until SetLocalBounds
 * clears it.
 */
#include "engine/render/Renderer.h"

#include <cmath>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Materials.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(Renderer)

void Renderer::Read(Fields& f) {
  std::string materialName;
  Vec3 center = localBounds_.center, size = localBounds_.size();
  f.field("mesh", mesh.shape)
      .field("meshSize", mesh.size)
      .field("meshCenter", mesh.center)
      .field("meshAsset", mesh.asset);
  // boundsSize alone decides: without it the mesh's box becomes the starting value before
  // boundsCenter and boundsSize are read.
  if (!mesh.empty() && !f.has("boundsSize")) {
    Bounds b = mesh.bounds();
    center = b.center;
    size = b.size();
  }
  f.field("material", materialName)
      .field("boundsCenter", center)
      .field("boundsSize", size)
      .field("lightmapIndex", lightmapIndex)
      .field("lightmapScaleOffset", lightmapScaleOffset);
  SetLocalBounds({center, size * 0.5f});
  if (!materialName.empty()) SetSharedMaterial(world().System<Materials>().Get(materialName));
}

void Renderer::Awake() {
  world().System<RenderSystem>().Register(*this);
}

void Renderer::ForceVisible(std::optional<bool> visible) {
  forced_ = visible;
  world().System<RenderSystem>().NoteForced();
}

void Renderer::OnDestroy() {
  if (system_) system_->Forget(slot_);
  system_ = nullptr;
}

void Renderer::SetLocalBounds(const Bounds& b) {
  localBounds_ = b;
  // The cache check in bounds() compares only the transform's version, so a new local box must
  // clear the flag itself.
  boundsCached_ = false;
  if (system_) system_->NoteBoundsChanged(slot_);
}

Bounds Renderer::UpdateBounds(const Transform& t) const {
  // The local box through the world matrix, boxed again: the centre moves with the matrix,
  // and each world extent sums the local extents along the matrix's absolute rows.
  // (The centre's sums in the order of the matrix-vector product, w being 1.)
  const Mat4 m = t.localToWorldMatrix();
  const Vec3 c = localBounds_.center, e = localBounds_.extents;
  const Vec3 m0(m[0]), m1(m[1]), m2(m[2]), m3(m[3]);
  Bounds out;
  out.center = (m0 * c.x + m1 * c.y) + (m2 * c.z + m3);
  // Absolute values keep the extents from going negative: a quarter turn about z takes (1, 2, 3)
  // to (2, 1, 3), where signed sums would give x = -2.
  out.extents = glm::abs(m0) * e.x + glm::abs(m1) * e.y + glm::abs(m2) * e.z;
  boundsCached_ = true;
  boundsVersion_ = t.version();
  worldBounds_ = out;
  return out;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  material_ = std::move(m);
  ownMaterial_ = false;
}

Material& Renderer::material() {
  // Clones once, so later calls return the same copy; SetSharedMaterial clears the flag and the
  // next call clones again.
  if (!ownMaterial_) {
    material_ = material_ ? material_->Clone() : std::make_shared<Material>();
    material_->SetName(material_->name() + " (Instance)");
    ownMaterial_ = true;
  }
  return *material_;
}

}  // namespace engine
