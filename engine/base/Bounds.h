#pragma once

#include "engine/base/Vec.h"

namespace engine {

// Axis-aligned box. Contains and Intersects include the faces.
struct Bounds {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};

  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }

  static Bounds FromMinMax(Vec3 min, Vec3 max);
  void SetMinMax(Vec3 min, Vec3 max);

  void Encapsulate(Vec3 point);
  void Encapsulate(const Bounds& other);
  // Grows the size (not the extents) by amount on every axis.
  void Expand(float amount);
  void Expand(Vec3 amount);

  bool Contains(Vec3 point) const;
  bool Intersects(const Bounds& other) const;
  // The point itself when inside, else the nearest point on the box.
  Vec3 ClosestPoint(Vec3 point) const;
  // 0 inside.
  float SqrDistance(Vec3 point) const;

  bool operator==(const Bounds&) const = default;
};

}  // namespace engine
