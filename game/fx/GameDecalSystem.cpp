/*
 * Cuts bullet holes into one target's surface and keeps their projectors in order of creation.
 * CreateDecal builds a projector, clips the target's triangles with it and pushes the result to
 * the DecalSystem; the removal calls take projectors out again. OnSpawned must have found a
 * DecalSystem first, or CreateDecal returns null. The cutter and the bin of used GameDecal objects
 * are static, so all the systems share them.
 */
#include "game/fx/GameDecalSystem.h"

#include <algorithm>

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/fx/FXManager.h"
#include "game/fx/GameDecal.h"
#include "game/fx/GameDecalTarget.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(GameDecalSystem)

std::string GameDecalSystem::decalSystemTemplate;
engine::DecalsMeshCutter GameDecalSystem::decalMeshCutter_;
// Filled by DelDecal and drained from the front by CreateDecal, so a hole removed in one system
// may be reused by another.
std::vector<std::shared_ptr<GameDecal>> GameDecalSystem::decalBin_;

// The component and the mesh are kept from an earlier use, but Initialize runs at each spawn to
// tie the mesh to the DecalSystem again.
void GameDecalSystem::OnSpawned() {
  if (!decals_) decals_ = GetComponent<engine::DecalSystem>();
  if (!decals_) {
    world().log().Errorf("'{}' has no DecalSystem for its bullet holes", gameObject().name());
    return;
  }
  if (!decalMesh_) decalMesh_ = std::make_unique<engine::DecalsMesh>();
  decalMesh_->Initialize(*decals_);
  world().log().Info("$N- Decal Mesh Initialized.");
}

// Dropping the target also breaks the link from the other side: GameDecalTarget::currentSystem
// accepts a system only while it names that target.
void GameDecalSystem::OnDespawned() {
  ClearDecals();
  decalTarget_ = nullptr;
}

std::shared_ptr<GameDecal> GameDecalSystem::CreateDecal(GameDecalTarget& target, engine::Vec3 position,
                                                        engine::Quat rotation, engine::Vec3 scale,
                                                        float cullingAngle, float meshOffset,
                                                        int atlasIndex1, int atlasIndex2) {
  if (!decalMesh_ || !decals_) return nullptr;
  std::shared_ptr<GameDecal> gd;
  if (!decalBin_.empty()) {
    gd = decalBin_.front();
    decalBin_.erase(decalBin_.begin());
  } else {
    gd = std::make_shared<GameDecal>();
  }
  auto projector = std::make_shared<engine::DecalProjector>();
  projector->position = position;
  projector->rotation = rotation;
  projector->scale = scale;
  projector->cullingAngle = cullingAngle;
  projector->meshOffset = meshOffset;
  projector->uvIndex = atlasIndex1;
  projector->uv2Index = atlasIndex2;
  gd->target = &target;
  gd->projector = projector;
  gd->system = this;
  // The projector has to be in the mesh before the target's triangles are added, since the cut and
  // the offset that follow work on the projector added last.
  AddDecal(projector);
  decalMesh_->Add(target.mesh, target.worldToMeshMatrix, target.meshToWorldMatrix);
  decalMeshCutter_.CutDecalsPlanes(*decalMesh_);
  decalMesh_->OffsetActiveProjectorVertices();
  UpdateDecals();
  return gd;
}

// The light-map placement comes from decalTarget_, not from CreateDecal's argument, so Init or
// SetDecalTarget has to run before the first hole.
void GameDecalSystem::AddDecal(std::shared_ptr<engine::DecalProjector> projector) {
  projectors_.push_back(projector);
  if (decalMesh_) decalMesh_->AddProjector(std::move(projector));
  if (decals_ && !decals_->renderers().empty()) {
    if (GameDecalTarget* t = decalTarget_.Get()) {
      decals_->renderers().front().lightmapIndex = t->lightmapIndex;
      decals_->renderers().front().lightmapScaleOffset = t->lightmapOffset;
    }
  }
}

// Pass update as false to remove several holes and rebuild once at the end. Callers must let go of
// gd afterwards, as CreateDecal may hand the same object out for a new hole.
void GameDecalSystem::DelDecal(const std::shared_ptr<GameDecal>& gd, bool update) {
  if (!gd) return;
  if (gd->projector) {
    if (decalMesh_) decalMesh_->RemoveProjector(gd->projector.get());
    std::erase(projectors_, gd->projector);
  }
  if (update) UpdateDecals();
  // Clear comes after the removals above, which still need gd's projector.
  gd->Clear();
  decalBin_.push_back(gd);
}

void GameDecalSystem::UpdateDecals() {
  if (decals_ && decalMesh_) decals_->UpdateDecalsMeshes(*decalMesh_);
}

void GameDecalSystem::RemoveOldestDecal() {
  if (projectors_.empty()) return;
  // New projectors are appended, so the front one is the oldest.
  if (decalMesh_) decalMesh_->RemoveProjector(projectors_.front().get());
  projectors_.erase(projectors_.begin());
  UpdateDecals();
}

void GameDecalSystem::ClearAll() {
  if (decalMesh_) decalMesh_->ClearAll();
  projectors_.clear();
  if (decalMesh_ && decals_) decalMesh_->Initialize(*decals_);
}

// Unlike ClearAll, this also tells the effects service and refreshes the drawn meshes. The service
// needs the projector list, so it is called before the list is emptied.
void GameDecalSystem::ClearDecals() {
  if (decalMesh_) decalMesh_->ClearAll();
  if (!projectors_.empty()) {
    if (FXManager* fx = Manager::fx()) fx->RemoveDecals(projectors_);
  }
  projectors_.clear();
  UpdateDecals();
}

void GameDecalSystem::Init(GameDecalTarget& target) {
  decalTarget_ = &target;
}

}  // namespace vorlane
