#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Bounds.h"
#include "engine/base/Color.h"
#include "engine/base/Ray.h"
#include "engine/base/Rect.h"
#include "engine/base/Vec.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Component.h"

namespace engine {

class Fields;

enum class DepthTextureMode { None = 0, Depth = 1, DepthNormals = 2 };

// A view into the world: perspective or orthographic, looking along its transform's +z.
// Viewport points are 0..1 across the camera's viewport rectangle with z the distance in
// front of the camera; screen points are pixels from the bottom left of the screen.
class Camera : public Component {
  VORLANE_COMPONENT(Camera)

 public:
  void Read(Fields& f) override;
  void Awake() override;

  // The enabled camera tagged "MainCamera" (the first in creation order), or null.
  static Camera* main(World& world);
  // Every enabled camera on an active object, in creation order.
  static std::vector<Camera*> allCameras(World& world);

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units
  Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
  float depth = 0.0f;
  int cullingMask = -1;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
  DepthTextureMode depthTextureMode = DepthTextureMode::None;
  // Where the camera draws: null for the screen. Not owned.
  const RenderTarget* targetTexture = nullptr;
  // Draws every renderer with this shader instead of its own material (empty: its own).
  std::string replacementShader;
  void SetReplacementShader(std::string_view shader) { replacementShader.assign(shader); }
  void ResetReplacementShader() { replacementShader.clear(); }

  // Takes the other camera's view: lens, viewport, depth, mask, background and target.
  void CopyFrom(const Camera& other);

  // Draws once now, into the target texture or the screen (RenderSystem::RenderNow).
  void Render();

  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  // Where the camera looks from: its transform plus the offset of a CameraShake on it.
  Vec3 viewPosition() const;

  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Ray ViewportPointToRay(Vec3 viewport) const;
  Ray ScreenPointToRay(Vec3 screen) const;

  // The view volume as six world-space planes, from one reading of the camera's pose,
  // inverse rotation and shake; take it once per frame and test every renderer against it.
  // The planes are kept by component, padded to eight with planes that pass everything, so
  // that one box meets all of them at once in vector registers.
  struct Frustum {
    static constexpr int kPlanes = 6;
    static constexpr int kLanes = 8;
    alignas(16) float nx[kLanes] = {0, 0, 0, 0, 0, 0, 0, 0};  // normals point into the volume
    alignas(16) float ny[kLanes] = {0, 0, 0, 0, 0, 0, 0, 0};
    alignas(16) float nz[kLanes] = {0, 0, 0, 0, 0, 0, 0, 0};
    alignas(16) float offset[kLanes] = {1, 1, 1, 1, 1, 1, 1, 1};
    void SetPlane(int i, Vec3 normal, float d) {
      nx[i] = normal.x;
      ny[i] = normal.y;
      nz[i] = normal.z;
      offset[i] = d;
    }
    // False only when the whole box lies beyond one plane.
    bool Sees(const Bounds& b) const;
    // How far (in world units) the planes must move before Sees(b) can change from
    // `seen`: the nearest plane a seen box's furthest corner could cross, or how far a
    // hidden box's furthest corner lies beyond the plane that hides it most.
    float Margin(const Bounds& b, bool seen) const;
    // The same with each plane's 1 / |normal| given (none of them zero).
    float Margin(const Bounds& b, bool seen, const float* inverseLength) const;
  };
  // What shapes the view volume apart from the camera's pose: the planes in camera space.
  struct Lens {
    float nearClip = 0.0f, farClip = 0.0f;
    float slopeX = 0.0f, slopeY = 0.0f;  // perspective: half extents per unit of distance
    float constX = 0.0f, constY = 0.0f;  // orthographic: half extents
    bool operator==(const Lens&) const = default;
  };
  Lens ViewLens() const;
  Frustum ViewFrustum() const { return MakeFrustum(ViewLens(), viewPosition(), viewRotation()); }
  static Frustum MakeFrustum(const Lens& lens, Vec3 eye, Quat rotation);
  Quat viewRotation() const;

  // True when some part of the box lies inside the view volume.
  bool SeesBounds(const Bounds& b) const { return ViewFrustum().Sees(b); }
  bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1; }

 private:
  Vec3 ToCameraSpace(Vec3 world) const;
  // Half the view's width and height at distance z (constant when orthographic).
  Vec2 HalfExtentsAt(float z) const;
};

}  // namespace engine
