/*
 * Checks that an enemy area wakes when the player is inside its trigger box and goes back to rest
 * when the player leaves. Each test builds one area with a single walker, initialises the spawn
 * manager, then warps the player and lets physics run so that the overlap is noticed. The area
 * takes no part until its own Init has been called, which the second test relies on.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "game/enemies/EnemyArea.h"
#include "game/enemies/EnemySpawnManager.h"
#include "game/player/PlayerMotion.h"
#include "tests/game/player/PlayerFixture.h"

namespace vorlane::testing {
namespace {

class PlayerEnemyAreaTest : public PlayerFixture {
 protected:
  // A 4 × 4 m area at x 10 with one walker, restored untouched.
  EnemyArea* Area() {
    engine::GameObject* go = Make("EaTest", engine::Vec3(10.0f, 1.5f, 0.0f));
    go->SetTag("EnemyArea");
    go->SetLayer(engine::LayerMask::NameToLayer("EnemyArea"));
    // The box is centred at (10, 1.5, 0), so it covers x 8 to 12, y 0 to 3 and z -2 to 2. It is a
    // trigger, so it detects the player without blocking the way.
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = engine::Vec3(4.0f, 3.0f, 4.0f);
    auto* a = go->AddComponent<EnemyArea>();
    a->areaId = "EaTest";
    SpawnEntry e;
    e.id = "1";
    e.spawnTemplate = "Walker";
    e.transform.position = engine::Vec3(11.0f, 0.0f, 1.0f);
    a->spawnEntries.push_back(e);
    return a;
  }
  EnemySpawnManager& mgr() { return *Manager::enemyList(); }
};

TEST_F(PlayerEnemyAreaTest, WalkingInSpawnsTheAreasEnemiesAndWalkingOutDespawnsThem) {
  EnemyArea* a = Area();
  mgr().Init();
  a->Init(a->UnrestoredState());
  motion().Warp(engine::Vec3(10.0f, 0.0f, 0.0f), engine::kIdentity);
  RunFor(0.3f);
  EXPECT_TRUE(a->activated);
  EXPECT_EQ(mgr().area(), a);
  EXPECT_EQ(mgr().activeEnemies().size(), 1u);
  // Just past the designed box is still inside the grown one.
  motion().Warp(engine::Vec3(13.0f, 0.0f, 0.0f), engine::kIdentity);
  RunFor(0.2f);
  // x 13 is 1 m beyond the box's edge at 12. Staying active there keeps a player near the edge
  // from switching the area on and off.
  EXPECT_TRUE(a->activated);
  motion().Warp(engine::Vec3(20.0f, 0.0f, 0.0f), engine::kIdentity);
  RunFor(0.2f);
  EXPECT_FALSE(a->activated);
  EXPECT_TRUE(mgr().activeEnemies().empty());
  // Leaving must put back the designed size, or the next entry would start from a box already
  // grown.
  EXPECT_EQ(a->GetComponent<engine::BoxCollider>()->size, engine::Vec3(4.0f, 3.0f, 4.0f));
}

TEST_F(PlayerEnemyAreaTest, AnAreaIgnoresThePlayerUntilRestoredThenSeesThePlayerInside) {
  EnemyArea* a = Area();
  mgr().Init();
  motion().Warp(engine::Vec3(10.0f, 0.0f, 0.0f), engine::kIdentity);
  RunFor(0.3f);
  EXPECT_FALSE(a->activated);
  EXPECT_TRUE(mgr().activeEnemies().empty());
  // Restored with the player already inside, it reports the entry.
  a->Init(a->UnrestoredState());
  // The player has not moved since before Init, so the entry has to be noticed without crossing
  // the edge again.
  RunFor(0.3f);
  EXPECT_TRUE(a->activated);
  EXPECT_EQ(mgr().activeEnemies().size(), 1u);
}

}  // namespace
}  // namespace vorlane::testing
