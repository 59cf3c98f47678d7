#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/addons/DecalSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace vorlane {

class GameDecal;
class GameDecalTarget;

// The pooled holder of one target's bullet holes: the decal package's decals mesh and
// component for that target. Emptied (and its holes dropped from the effects service's list)
// when the pool takes it back.
class GameDecalSystem : public engine::Component {
  VORLANE_COMPONENT(GameDecalSystem)

 public:
  // The template decal targets spawn; the effects service sets it before its first frame.
  static std::string decalSystemTemplate;

  void OnSpawned() override;
  void OnDespawned() override;

  std::shared_ptr<GameDecal> CreateDecal(GameDecalTarget& target, engine::Vec3 position,
                                         engine::Quat rotation, engine::Vec3 scale,
                                         float cullingAngle, float meshOffset, int atlasIndex1,
                                         int atlasIndex2);
  void AddDecal(std::shared_ptr<engine::DecalProjector> projector);
  void DelDecal(const std::shared_ptr<GameDecal>& gd, bool update = true);
  void RemoveDecal(const std::shared_ptr<GameDecal>& gd, bool update = true) { DelDecal(gd, update); }
  void UpdateDecals();
  void RemoveOldestDecal();
  void ClearAll();
  void ClearDecals();
  void Init(GameDecalTarget& target);

  GameDecalTarget* decalTarget() const { return decalTarget_.Get(); }
  void SetDecalTarget(GameDecalTarget* t) { decalTarget_ = t; }
  const std::vector<std::shared_ptr<engine::DecalProjector>>& projectors() const { return projectors_; }
  engine::DecalSystem* decals() const { return decals_.Get(); }
  const engine::DecalsMesh* decalMesh() const { return decalMesh_.get(); }
  static size_t binSize() { return decalBin_.size(); }

 private:
  engine::Ref<engine::DecalSystem> decals_;
  std::unique_ptr<engine::DecalsMesh> decalMesh_;
  std::vector<std::shared_ptr<engine::DecalProjector>> projectors_;
  engine::Ref<GameDecalTarget> decalTarget_;
  static engine::DecalsMeshCutter decalMeshCutter_;
  static std::vector<std::shared_ptr<GameDecal>> decalBin_;
};

}  // namespace vorlane
