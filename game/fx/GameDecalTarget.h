#pragma once

#include "engine/addons/DecalSystem.h"
#include "engine/base/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace vorlane {

class GameDecalSystem;

// A scene object that can carry bullet holes: its mesh, light-map placement and matrices, and
// the pooled decal system it gets at its first hole.
class GameDecalTarget : public engine::Component {
  VORLANE_COMPONENT(GameDecalTarget)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnDestroy() override;

  // Its decal system, spawned from the shared pool when it has none; null when none can be made.
  GameDecalSystem* system();
  GameDecalSystem* currentSystem() const;
  void Reset();
  // Returns its system to the pool and forgets it.
  void OnBecomeInvisible();
  // Editor tool: fills every target's mesh and light map from its object's mesh collider and
  // renderer.
  static void UpdateAllMeshData(engine::World& world);

  engine::TriangleMesh mesh;
  int lightmapIndex = -1;
  engine::Vec4 lightmapOffset{1.0f, 1.0f, 0.0f, 0.0f};
  engine::Mat4 worldToMeshMatrix{1.0f};
  engine::Mat4 meshToWorldMatrix{1.0f};

 private:
  engine::Ref<GameDecalSystem> decalSystem_;
};

}  // namespace vorlane
