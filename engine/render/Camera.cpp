/*
 * Converts points between world, viewport and screen space, builds the view volume used for
 * culling, and leaves drawing and registration to RenderSystem. A world point goes through
 * ToCameraSpace, is divided by the half extents at its depth, and is then scaled by the pixel
 * rectangle; the reverse path undoes these steps in turn. ViewLens and MakeFrustum express the
 * same projection as six world-space planes, which Sees and Margin test boxes against. Point
 * conversions measure from viewPosition, so camera shake affects them without moving the
 * transform.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/addons/CameraShake.h"
#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(Camera)

void Camera::Read(Fields& f) {
  // The rectangle is read as one Vec4, so it is copied out first and written back below.
  Vec4 viewport(rect.x, rect.y, rect.width, rect.height);
  f.field("fieldOfView", fieldOfView)
      .field("nearClipPlane", nearClipPlane)
      .field("farClipPlane", farClipPlane)
      .field("orthographic", orthographic)
      .field("orthographicSize", orthographicSize)
      .field("viewport", viewport)
      .field("depth", depth)
      .field("cullingMask", cullingMask)
      .field("backgroundColor", backgroundColor);
  rect = {viewport.x, viewport.y, viewport.z, viewport.w};
}

void Camera::Awake() {
  world().System<RenderSystem>().Register(*this);
}

void Camera::CopyFrom(const Camera& other) {
  fieldOfView = other.fieldOfView;
  nearClipPlane = other.nearClipPlane;
  farClipPlane = other.farClipPlane;
  orthographic = other.orthographic;
  orthographicSize = other.orthographicSize;
  rect = other.rect;
  depth = other.depth;
  cullingMask = other.cullingMask;
  backgroundColor = other.backgroundColor;
  depthTextureMode = other.depthTextureMode;
  targetTexture = other.targetTexture;
  replacementShader = other.replacementShader;
  // The pose is copied as well as the settings, in world space, so the two cameras may have
  // different parents.
  transform().SetPositionAndRotation(other.transform().position(), other.transform().rotation());
}

Camera* Camera::main(World& world) {
  // Asked several times a frame: no list.
  return world.System<RenderSystem>().FindCamera([](Camera& c) {
    return c.isActiveAndEnabled() && c.gameObject().CompareTag("MainCamera");
  });
}

std::vector<Camera*> Camera::allCameras(World& world) {
  std::vector<Camera*> out;
  for (Camera* c : world.System<RenderSystem>().cameras())
    if (c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

// rect holds fractions of the screen: (0.5, 0, 0.5, 1) on 1920 by 1080 gives (960, 0, 960, 1080).
Rect Camera::pixelRect() const {
  const Screen& s = world().System<Screen>();
  float w = static_cast<float>(s.width()), h = static_cast<float>(s.height());
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

int Camera::pixelWidth() const {
  return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
  return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const {
  Rect p = pixelRect();
  // A rectangle without height gets a ratio of 1 instead of a division by zero.
  return p.height > 0.0f ? p.width / p.height : 1.0f;
}

Vec3 Camera::viewPosition() const {
  Vec3 p = transform().position();
  if (auto* shake = GetComponent<CameraShake>()) p += shake->offset();
  return p;
}

Vec3 Camera::ToCameraSpace(Vec3 world) const {
  return Rotate(Inverse(transform().rotation()), world - viewPosition());
}

// Half the width and height of the view at depth z. The field of view is vertical and the width
// follows from the aspect: 90 degrees at z = 10 gives a half height of 10, and an aspect of 2 a
// half width of 20. Orthographic extents ignore z.
Vec2 Camera::HalfExtentsAt(float z) const {
  float halfH =
      orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * mathf::DEG_2_RAD) * z;
  return {halfH * aspect(), halfH};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Vec3 c = ToCameraSpace(world);
  Vec2 half = HalfExtentsAt(c.z);
  // In perspective the view shrinks to a point at the eye's depth, so the centre is returned
  // instead of dividing by zero. Behind the eye the extents turn negative and the result is
  // mirrored; callers must check that the returned z is positive.
  if (half.x == 0.0f || half.y == 0.0f) return {0.5f, 0.5f, c.z};
  return {0.5f + c.x / (2.0f * half.x), 0.5f + c.y / (2.0f * half.y), c.z};
}

// v.z is the depth in front of the eye in world units, not a 0 to 1 value. With z = 0 in
// perspective every viewport point maps to the eye itself.
Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  Vec2 half = HalfExtentsAt(v.z);
  Vec3 c((v.x - 0.5f) * 2.0f * half.x, (v.y - 0.5f) * 2.0f * half.y, v.z);
  return viewPosition() + Rotate(transform().rotation(), c);
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
  Rect p = pixelRect();
  return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
  Rect p = pixelRect();
  return {p.width != 0.0f ? (s.x - p.x) / p.width : 0.0f,
          p.height != 0.0f ? (s.y - p.y) / p.height : 0.0f, s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vec3 v) const {
  // The caller's z is ignored: the ray starts on the near plane. In perspective its direction is
  // the step from the eye to that point, so nearClipPlane must not be 0.
  Vec3 nearPoint = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
  if (orthographic) return Ray(nearPoint, transform().forward());
  return Ray(nearPoint, nearPoint - viewPosition());
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

Quat Camera::viewRotation() const {
  return transform().rotation();
}

// Writes both projections as half extent = slope * z + const, so MakeFrustum needs no branch.
// Perspective has only the slope, orthographic only the constant.
Camera::Lens Camera::ViewLens() const {
  Lens l;
  l.nearClip = nearClipPlane;
  l.farClip = farClipPlane;
  l.slopeY = orthographic ? 0.0f : std::tan(fieldOfView * 0.5f * mathf::DEG_2_RAD);
  l.constY = orthographic ? orthographicSize : 0.0f;
  const float a = aspect();
  l.slopeX = l.slopeY * a;
  l.constX = l.constY * a;
  return l;
}

Camera::Frustum Camera::MakeFrustum(const Lens& lens, Vec3 eye, Quat rot) {
  // Inside is n.c + d >= 0 in camera space (c = the point seen from the eye, unrotated).
  const struct {
    Vec3 n;
    // The side planes compare a coordinate with the half extent at its depth. With slopeX 1 and
    // constX 0, the point (3, 0, 2) gives -3 + 2 = -1 against the third plane, so it is outside.
    // These normals are not unit length, which is enough for a sign test, but Margin has to divide
    // by their length.
    float d;
  } local[6] = {
      {{0.0f, 0.0f, 1.0f}, -lens.nearClip},
      {{0.0f, 0.0f, -1.0f}, lens.farClip},
      {{-1.0f, 0.0f, lens.slopeX}, lens.constX},
      {{1.0f, 0.0f, lens.slopeX}, lens.constX},
      {{0.0f, -1.0f, lens.slopeY}, lens.constY},
      {{0.0f, 1.0f, lens.slopeY}, lens.constY},
  };
  // n.(R^-1 (w - eye)) = (R n).(w - eye): each plane turns into world space once.
  Frustum f;
  for (int i = 0; i < Frustum::kPlanes; ++i) {
    Vec3 n = Rotate(rot, local[i].n);
    f.SetPlane(i, n, local[i].d - Dot(n, eye));
  }
  return f;
}

bool Camera::Frustum::Sees(const Bounds& b) const {
  // Per plane, the corner furthest into the volume: when even it is beyond, all eight are.
  // Four planes per vector, each lane the same sums in the same order as one at a time.
  using F4 = float __attribute__((vector_size(16)));
  const Vec3 lo = b.min(), hi = b.max();
  const F4 loX = {lo.x, lo.x, lo.x, lo.x}, hiX = {hi.x, hi.x, hi.x, hi.x};
  const F4 loY = {lo.y, lo.y, lo.y, lo.y}, hiY = {hi.y, hi.y, hi.y, hi.y};
  const F4 loZ = {lo.z, lo.z, lo.z, lo.z}, hiZ = {hi.z, hi.z, hi.z, hi.z};
  const F4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
  bool beyond = false;
  // Whole groups of four are read, so the arrays need kLanes entries, and any lane past the six
  // planes must hold values that never give a negative sum, as all zeros do.
  for (int i = 0; i < kLanes; i += 4) {
    F4 x, y, z, d;
    std::memcpy(&x, nx + i, sizeof x);
    std::memcpy(&y, ny + i, sizeof y);
    std::memcpy(&z, nz + i, sizeof z);
    std::memcpy(&d, offset + i, sizeof d);
    const F4 cx = x >= zero ? hiX : loX;
    const F4 cy = y >= zero ? hiY : loY;
    const F4 cz = z >= zero ? hiZ : loZ;
    const auto out = x * cx + y * cy + z * cz + d < zero;
    beyond = beyond || (out[0] | out[1] | out[2] | out[3]) != 0;
  }
  // Only a box wholly beyond a single plane is rejected. One outside near an edge, yet crossing
  // both planes there, still counts as seen.
  return !beyond;
}

float Camera::Frustum::Margin(const Bounds& b, bool seen) const {
  float inverseLength[kPlanes];
  for (int i = 0; i < kPlanes; ++i) {
    const float length = std::sqrt(nx[i] * nx[i] + ny[i] * ny[i] + nz[i] * nz[i]);
    // A plane without a direction has no distance, so no margin is promised.
    if (length == 0.0f) return 0.0f;
    inverseLength[i] = 1.0f / length;
  }
  return Margin(b, seen, inverseLength);
}

// With the planes fixed, a box moved by less than the result keeps its seen or hidden state.
// inverseLength needs kPlanes entries, each 1 over the length of that plane's normal.
float Camera::Frustum::Margin(const Bounds& b, bool seen, const float* inverseLength) const {
  float nearest = std::numeric_limits<float>::infinity();  // seen: the least room left
  float deepest = 0.0f;                                    // hidden: the furthest beyond
  for (int i = 0; i < kPlanes; ++i) {
    // The box's half size along the normal, so v is the signed distance of its furthest-in corner.
    // For the unit normal (1, 0, 0) with offset 0, centre x = -5 and extent 2 give v = -3, which
    // is 3 beyond.
    const float reach = std::fabs(nx[i]) * b.extents.x + std::fabs(ny[i]) * b.extents.y +
                        std::fabs(nz[i]) * b.extents.z;
    const float v =
        (nx[i] * b.center.x + ny[i] * b.center.y + nz[i] * b.center.z + reach + offset[i]) *
        inverseLength[i];
    nearest = std::min(nearest, v);
    deepest = std::max(deepest, -v);
  }
  return seen ? std::max(nearest, 0.0f) : deepest;
}

}  // namespace engine

namespace engine {

void Camera::Render() {
  world().System<RenderSystem>().RenderNow(*this);
}

}  // namespace engine
