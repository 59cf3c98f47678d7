/*
 * Checks the sample's enemy templates and area scenes against tables of expected values, so a slip
 * in the data fails under its own name. The first test spawns each enemy kind through Manager,
 * looks over its components and hands it back. The second loads scenes by name, steps the world
 * once, then searches it for obstacles and for the switch that leads to a corpse. Pointers are
 * asserted before use, so a missing one ends the whole test, while a failed EXPECT lets the later
 * checks run.
 */
#include <gtest/gtest.h>

#include "engine/physics/LayerMask.h"
#include "engine/scene/SceneManager.h"
#include "game/combat/Health.h"
#include "game/combat/ITargetable.h"
#include "game/enemies/EnemyHashIDs.h"
#include "game/enemies/EnemyVolumes.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace vorlane::testing {
namespace {

class EnemySampleDataTest : public EnemyFixture {};

TEST_F(EnemySampleDataTest, EveryEnemyKindIsABodyWithABrainItsDriverAndBothSpheres) {
  struct Kind {
    const char* name;
    EnemyType type;
    int maxHealth;
    bool skins;
  };
  for (const Kind& k : {Kind{"Walker", EnemyType::Walker, 100, true},
                        Kind{"Circler", EnemyType::Circler, 100, false},
                        Kind{"Screamer", EnemyType::Screamer, 100, false},
                        Kind{"Spitter", EnemyType::Spitter, 100, false},
                        Kind{"Beast", EnemyType::Beast, 180, false},
                        Kind{"Ghoul", EnemyType::Ghoul, 100, false},
                        Kind{"FatWalker", EnemyType::FatWalker, 150, true},
                        Kind{"Burnt", EnemyType::Burnt, 100, true}}) {
    SCOPED_TRACE(k.name);
    // The string that labels the case also picks the template, so it must match the name in the
    // data exactly.
    engine::Transform* t = Manager::Spawn(k.name, engine::Vec3(0.0f), engine::kIdentity);
    ASSERT_NE(t, nullptr);
    ZombieAI* z = t->gameObject().GetComponent<ZombieAI>();
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->zombieType, k.type);
    EXPECT_EQ(z->maxHealth, k.maxHealth);
    EXPECT_EQ(z->randomizeMaterial, k.skins);
    EXPECT_NE(z->animController(), nullptr);
    EXPECT_NE(z->rigid(), nullptr);
    EXPECT_NE(z->seeker(), nullptr);
    EXPECT_NE(z->detection(), nullptr);
    EXPECT_NE(z->alertRadius(), nullptr);
    // These attack values are the same for all eight kinds; what differs between them stands in
    // the table above.
    EXPECT_EQ(z->defaultAttack.type, AttackType::OneHanded);
    EXPECT_EQ(z->defaultAttack.moveSequence, "1");
    EXPECT_EQ(z->crawlingAttacks.size(), 1u);
    EXPECT_FALSE(z->specialAttacks.empty());
    EXPECT_EQ(t->gameObject().layer(), engine::LayerMask::NameToLayer("EnemyRigidbody"));
    engine::Transform* head = t->Find("Head");
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(head->gameObject().CompareTag("enemy"));
    // The body's targetable side aims at the head and knows its health.
    Health* h = z->health();
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->iTarget.Get(), nullptr);
    EXPECT_EQ(h->iTarget->targetTransform.Get(), head);
    EXPECT_EQ(h->iTarget->health.Get(), h);
    // Each body goes back before the next kind is spawned; a failed ASSERT above returns from the
    // test and skips this.
    Manager::Despawn(t);
  }
}

TEST_F(EnemySampleDataTest, AreaScenesHoldTheHashesTheObstaclesAndTheCryptCorpse) {
  struct Obstacle {
    const char* scene;
    const char* name;
    ObstacleType type;
  };
  for (const Obstacle& o : {Obstacle{"Area1", "A1ParkFence", ObstacleType::PassOver},
                            Obstacle{"Area1", "A1ShopYardGap", ObstacleType::PassUnder},
                            Obstacle{"Sewers", "SLowPipe", ObstacleType::PassUnder},
                            Obstacle{"Sewers", "SFiltrationLedge", ObstacleType::DropDown}}) {
    SCOPED_TRACE(o.name);
    ASSERT_TRUE(world().scenes().LoadScene(o.scene));
    Step();
    EXPECT_NE(world().FindObjectOfType<EnemyHashIDs>(true), nullptr);
    engine::GameObject* go = world().Find(o.name);
    ASSERT_NE(go, nullptr);
    auto* obstacle = go->GetComponent<EnemyObstacle>();
    ASSERT_NE(obstacle, nullptr);
    EXPECT_EQ(obstacle->type, o.type);
    EXPECT_EQ(go->layer(), engine::LayerMask::NameToLayer("EnemyObstacle"));
  }
  // The table's last row loaded Sewers, so Area1 is loaded again before looking for its switch.
  ASSERT_TRUE(world().scenes().LoadScene("Area1"));
  Step();
  engine::GameObject* sw = world().Find("A1CryptCorpseEnable");
  ASSERT_NE(sw, nullptr);
  AIEnable* enable = sw->GetComponent<AIEnable>();
  ASSERT_NE(enable, nullptr);
  ASSERT_NE(enable->ai.Get(), nullptr);
  // The corpse is reached through the switch's reference, which also proves that the two are wired
  // together. It must start inactive, since an AIEnable keeps its enemy off until the player is
  // near.
  engine::GameObject& corpse = enable->ai->gameObject();
  EXPECT_EQ(corpse.name(), "A1CryptCorpse");
  EXPECT_FALSE(corpse.activeSelf());
  EXPECT_EQ(corpse.layer(), engine::LayerMask::NameToLayer("Decor"));
  ASSERT_NE(corpse.GetComponent<Health>(), nullptr);
  EXPECT_TRUE(corpse.GetComponent<Health>()->invincible);
  EXPECT_NE(corpse.GetComponent<Health>()->iTarget.Get(), nullptr);
}

}  // namespace
}  // namespace vorlane::testing
