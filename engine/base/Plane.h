#pragma once

#include "engine/base/Mathf.h"
#include "engine/base/Ray.h"
#include "engine/base/Vec.h"
#include "engine/base/Vector.h"

namespace engine {

// The points p with Dot(normal, p) + distance == 0; the normal is kept normalised.
struct Plane {
  Vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;

  Plane() = default;
  Plane(Vec3 inNormal, Vec3 point) : normal(Normalize(inNormal)), distance(-Dot(normal, point)) {}
  Plane(Vec3 inNormal, float d) : normal(Normalize(inNormal)), distance(d) {}

  // True when the ray meets the plane ahead of its origin; enter is the distance along the ray
  // (negative behind it, 0 when the ray runs parallel).
  bool Raycast(const Ray& ray, float& enter) const {
    float along = Dot(ray.direction, normal);
    float toPlane = -Dot(ray.origin, normal) - distance;
    if (mathf::Approximately(along, 0.0f)) {
      enter = 0.0f;
      return false;
    }
    enter = toPlane / along;
    return enter > 0.0f;
  }

  // Signed: positive on the side the normal points to.
  float GetDistanceToPoint(Vec3 p) const { return Dot(normal, p) + distance; }
  Vec3 ClosestPointOnPlane(Vec3 p) const { return p - normal * GetDistanceToPoint(p); }
  bool GetSide(Vec3 p) const { return GetDistanceToPoint(p) > 0.0f; }
};

}  // namespace engine
