#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Fields;
class RenderSystem;

// Something drawn, as state: shown or hidden (its enabled flag), its bounds, its material,
// and whether a camera sees it this frame. Visibility is worked out once per frame after
// LateUpdate from the bounds and every camera; a test can force it.
class Renderer : public Component {
  VORLANE_COMPONENT(Renderer)

 public:
  void Read(Fields& f) override;
  void Awake() override;

  // What is drawn; an empty mesh draws nothing (effects, strips and widgets draw themselves).
  MeshSpec mesh;

  // Box in the object's local space (the mesh's unless the file gives one); bounds() is its
  // world-space box. Set through SetLocalBounds, so that the visibility pass tests it again.
  const Bounds& localBounds() const { return localBounds_; }
  void SetLocalBounds(const Bounds& b);
  Bounds bounds() const {
    const Transform& t = transform();
    if (boundsCached_ && boundsVersion_ == t.version()) return worldBounds_;
    return UpdateBounds(t);
  }

  // The material shared with every renderer that has the same one.
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own copy, made on first use; from then on it is also the shared one.
  Material& material();
  bool hasOwnMaterial() const { return ownMaterial_; }

  int lightmapIndex = -1;
  Vec4 lightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};

  void OnDestroy() final;

  bool isVisible() const { return visible_; }
  // Tests: pin visibility regardless of cameras; nullopt goes back to computing it.
  void ForceVisible(std::optional<bool> visible);
  std::optional<bool> forcedVisibility() const { return forced_; }

 private:
  friend class RenderSystem;
  Bounds UpdateBounds(const Transform& t) const;
  Bounds localBounds_{Vec3(0.0f), Vec3(0.5f)};
  std::shared_ptr<Material> material_;
  bool ownMaterial_ = false;
  bool visible_ = false;
  std::optional<bool> forced_;
  // bounds() as of the transform's version (the local box unchanged since).
  mutable bool boundsCached_ = false;
  mutable std::uint32_t boundsVersion_ = 0;
  mutable Bounds worldBounds_;
  // Where the render system keeps this renderer's visibility, once it has woken.
  RenderSystem* system_ = nullptr;
  std::uint32_t slot_ = 0;
};

}  // namespace engine
