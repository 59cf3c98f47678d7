#pragma once

#include <string>

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavGraph.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/enemies/AIAnim.h"
#include "game/enemies/DetectionRadius.h"
#include "game/enemies/SpawnEntry.h"
#include "game/enemies/ZombieAI.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace vorlane::testing {

// Real enemies of the sample's templates on a flat 40 x 40 floor with its navigation graph,
// and a stand-in player (a kinematic capsule tagged "Player") the tests place by hand.
class BrainFixture : public EnemyFixture {
 protected:
  void SetUp() override {
    EnemyFixture::SetUp();
    if (HasFatalFailure()) return;
    engine::GameObject* floor = Make("Floor", engine::Vec3(0.0f, -0.1f, 0.0f));
    floor->SetLayer(engine::LayerMask::NameToLayer("Ground"));
    floor->AddComponent<engine::BoxCollider>()->size = engine::Vec3(40.0f, 0.2f, 40.0f);
    player_ = Make("PlayerStandIn", engine::Vec3(0.0f, 0.0f, 10.0f));
    player_->SetTag("Player");
    player_->SetLayer(engine::LayerMask::NameToLayer("Player"));
    auto* body = player_->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    auto* capsule = player_->AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    capsule->center = engine::Vec3(0.0f, 0.9f, 0.0f);
    hub().player = &player_->transform();
    area_ = MakeArea("EaBrain", 3);
  }

  // A flat walkable floor, with optional walls as boxes.
  engine::NavGraph* MakeGraph(engine::NavGeometry level = {},
                              std::vector<engine::NavTagVolume> volumes = {}) {
    level.AddBox(engine::Bounds::FromMinMax({-20, -0.2f, -20}, {20, 0, 20}));
    auto* g = Make("Graph")->AddComponent<engine::NavGraph>();
    g->tagVolumes = std::move(volumes);
    EXPECT_TRUE(g->ScanTriangles(level));
    return g;
  }

  // A wall the sight line and bodies meet.
  engine::GameObject* MakeWall(engine::Vec3 center, engine::Vec3 size) {
    engine::GameObject* w = Make("Wall", center);
    w->SetLayer(engine::LayerMask::NameToLayer("Walls"));
    w->AddComponent<engine::BoxCollider>()->size = size;
    return w;
  }

  // An enemy of `kind` spawned by the manager from entry `n` of the test area.
  ZombieAI* Spawn(const std::string& kind, engine::Vec3 at,
                  SpawnEntry::SpawnState st = SpawnEntry::SpawnState::Idle,
                  IdleState idle = IdleState::Upright, int n = 1) {
    SpawnEntry& e = area_->spawnEntries[static_cast<size_t>(n - 1)];
    e.spawnTemplate = kind;
    e.initialState = st;
    e.idleState = idle;
    e.transform.position = at;
    e.transform.yaw = 0.0f;
    return mgr().SpawnEnemy(e);
  }

  void PlacePlayer(engine::Vec3 p) {
    player_->transform().SetPosition(p);
    engine::Physics::SyncTransforms();
  }

  engine::GameObject* player_ = nullptr;
  EnemyArea* area_ = nullptr;
};

}  // namespace vorlane::testing
