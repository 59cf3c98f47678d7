/*
 * Gives a wall or other object its decal system on demand and hands it back when the object goes
 * out of view or is destroyed. The link runs both ways: the target keeps a reference to the
 * system, and the system names the target. Both must agree before the system is used, because
 * pooled systems move between targets.
 */
#include "game/fx/GameDecalTarget.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/MeshCollider.h"
#include "engine/pool/SpawnPool.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/fx/GameDecal.h"
#include "game/fx/GameDecalSystem.h"
#include "game/fx/SharedPool.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(GameDecalTarget)

void GameDecal::Clear() {
  // Letting go of the projector and both references leaves an empty object that the bin can hold
  // and CreateDecal can fill again.
  projector.reset();
  target = nullptr;
  system = nullptr;
}

void GameDecalTarget::Read(engine::Fields& f) {
  f.field("mesh", mesh).field("lightmapIndex", lightmapIndex).field("lightmapOffset", lightmapOffset);
}

// The matrices are taken once, so holes are cut for the placement the object had on creation.
void GameDecalTarget::Awake() {
  worldToMeshMatrix = transform().worldToLocalMatrix();
  meshToWorldMatrix = transform().localToWorldMatrix();
}

GameDecalSystem* GameDecalTarget::currentSystem() const {
  GameDecalSystem* s = decalSystem_.Get();
  // A system the pool took back (or handed to another target) is not ours any more.
  if (!s || !s->gameObject().activeInHierarchy() || s->decalTarget() != this) return nullptr;
  return s;
}

GameDecalSystem* GameDecalTarget::system() {
  if (GameDecalSystem* s = currentSystem()) return s;
  // Whatever was referenced here failed currentSystem's checks, so it is forgotten before a new
  // one is spawned.
  decalSystem_ = nullptr;
  if (GameDecalSystem::decalSystemTemplate.empty()) return nullptr;
  engine::Transform* t =
      Manager::Spawn(GameDecalSystem::decalSystemTemplate, transform().position(), engine::kIdentity);
  GameDecalSystem* s = t ? t->gameObject().GetComponent<GameDecalSystem>() : nullptr;
  // A failed spawn returns null silently; only a spawned object without the component is logged.
  if (!s) {
    if (t) world().log().Errorf("The decal-system template \"{}\" carries no GameDecalSystem",
                                GameDecalSystem::decalSystemTemplate);
    return nullptr;
  }
  decalSystem_ = s;
  // Without this back link currentSystem would reject the new system, and the next call would
  // spawn another.
  s->SetDecalTarget(this);
  return s;
}

// Only forgets the system; unlike OnBecomeInvisible it does not despawn it.
void GameDecalTarget::Reset() {
  decalSystem_ = nullptr;
}

void GameDecalTarget::OnBecomeInvisible() {
  // Going through currentSystem keeps a stale reference from despawning a system that now serves
  // another target.
  if (GameDecalSystem* s = currentSystem()) {
    if (engine::SpawnPool* pool = SharedPool(world())) pool->Despawn(&s->transform());
  }
  decalSystem_ = nullptr;
}

void GameDecalTarget::OnDestroy() {
  if (world().tearingDown()) return;
  // The holes go with the wall: a target unloaded with its area returns its system, which
  // would otherwise stay spawned and drawn in the next area.
  OnBecomeInvisible();
}

void GameDecalTarget::UpdateAllMeshData(engine::World& world) {
  for (GameDecalTarget* t : world.FindObjectsOfType<GameDecalTarget>(true)) {
    engine::Renderer* r = t->GetComponent<engine::Renderer>();
    auto* source = t->GetComponent<engine::MeshCollider>();
    if (!r) {
      world.log().Warning(
          "[Warning]  Target GameDecalTarget needs to contain a Mesh Filter/MeshRenderer or a "
          "SkinnedMeshRenderer!");
      continue;
    }
    // Copied before the mesh check, so a target without collider triangles still gets its light
    // map and keeps its old mesh.
    t->lightmapIndex = r->lightmapIndex;
    t->lightmapOffset = r->lightmapScaleOffset;
    if (!source || source->triangles().empty()) {
      world.log().Warning(
          "[Warning] Mesh data not found for target GameDecalTarget! Fix target and recheck "
          "'useDecals'");
      continue;
    }
    t->mesh.vertices = source->vertices();
    // The collider supplies only vertices and triangles here; old normals would not match the new
    // vertices.
    t->mesh.normals.clear();
    t->mesh.triangles = source->triangles();
  }
}

}  // namespace vorlane
