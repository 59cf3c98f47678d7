#pragma once

#include <string>

#include "engine/addons/DecalSystem.h"
#include "engine/base/Quaternion.h"
#include "engine/pool/SpawnPool.h"
#include "engine/scene/GameObject.h"
#include "game/enemies/ZombieAI.h"
#include "game/fx/FXManager.h"
#include "game/fx/GameDecalTarget.h"
#include "tests/game/core/ManagerFixture.h"

namespace vorlane::testing {

// Main with its shared pool: the effects service and the sample game's effect templates.
class FxFixture : public ManagerFixture {
 protected:
  void SetUp() override {
    LoadMain();
    Manager::LoadSharedAssets();
    ASSERT_NE(Manager::SharedSpawnPool(), nullptr);
  }
  FXManager& fx() { return *Manager::fx(); }
  engine::SpawnPool& pool() { return *Manager::SharedSpawnPool(); }
  int Spawned(const std::string& templateName) { return pool().Count(templateName); }

  // A 4 x 4 wall through its origin, its face along -z, turned by `rotation`.
  GameDecalTarget* Wall(const std::string& name, engine::Vec3 at, engine::Quat rotation,
                        const std::string& tag = "concrete") {
    engine::GameObject* go = Make(name, at);
    go->SetTag(tag);
    go->transform().SetRotation(rotation);
    auto* t = go->AddComponent<GameDecalTarget>();
    t->mesh.vertices = {{-2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}};
    t->mesh.normals.assign(4, engine::Vec3(0, 0, -1));
    t->mesh.triangles = {0, 1, 2, 0, 2, 3};
    return t;
  }

  // A pooled body for an enemy (a spare pooled object with a brain added once).
  ZombieAI* Enemy(engine::Vec3 at) {
    engine::Transform* t = pool().Spawn("AudioOneShot", at, engine::kIdentity);
    ZombieAI* ai = t->gameObject().GetComponent<ZombieAI>();
    if (!ai) ai = t->gameObject().AddComponent<ZombieAI>();
    return ai;
  }
};

}  // namespace vorlane::testing
