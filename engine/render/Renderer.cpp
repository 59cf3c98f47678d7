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
  Vec3 center = localBounds.center, size = localBounds.size();
  f.field("mesh", mesh.shape)
      .field("meshSize", mesh.size)
      .field("meshCenter", mesh.center)
      .field("meshAsset", mesh.asset);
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
  localBounds = {center, size * 0.5f};
  if (!materialName.empty()) SetSharedMaterial(world().System<Materials>().Get(materialName));
}

void Renderer::Awake() {
  world().System<RenderSystem>().Register(*this);
}

Bounds Renderer::bounds() const {
  // The eight corners of the local box, taken to world space and boxed again.
  const Transform& t = transform();
  if (boundsCached_ && boundsVersion_ == t.version() && boundsFrom_ == localBounds)
    return worldBounds_;
  Vec3 lo = localBounds.min(), hi = localBounds.max();
  Bounds out{t.TransformPoint(lo), Vec3(0.0f)};
  for (int i = 1; i < 8; ++i)
    out.Encapsulate(
        t.TransformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
  boundsCached_ = true;
  boundsVersion_ = t.version();
  boundsFrom_ = localBounds;
  worldBounds_ = out;
  return out;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  material_ = std::move(m);
  ownMaterial_ = false;
}

Material& Renderer::material() {
  if (!ownMaterial_) {
    material_ = material_ ? material_->Clone() : std::make_shared<Material>();
    material_->SetName(material_->name() + " (Instance)");
    ownMaterial_ = true;
  }
  return *material_;
}

}  // namespace engine
