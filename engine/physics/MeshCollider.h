#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// Triangle geometry for level pieces: `vertices` in the transform's local space and
// `triangles` as index triples. Meant for static geometry; rays and shapes meet either face.
class MeshCollider : public Collider {
  VORLANE_COMPONENT(MeshCollider)

 public:
  MeshCollider() { WatchShape(&meshVersion_, 1); }  // the geometry changes only through it
  void Read(Fields& f) override;

  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  // Replaces the geometry; out-of-range indices and an incomplete last triangle are dropped.
  void SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles);

  std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
  Bounds LocalBounds(Vec3 scale) const override;
  float Volume(Vec3 scale) const override;
  bool convex() const override { return false; }

 private:
  void Clean();

  std::vector<Vec3> vertices_;
  std::vector<int> triangles_;
  int meshVersion_ = 0;
};

}  // namespace engine
