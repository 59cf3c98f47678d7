/*
 * Checks a pool that hands out template instances and takes them back, using the Crate template
 * from the fixture assets and the call log that Probe components write. The fixture builds the
 * world, the pool and the template; the tests then spawn, despawn and compare counts, pointers and
 * logged messages. The log is shared between tests, so each one has to start from an empty log.
 */
#include <gtest/gtest.h>

#include "engine/data/Resources.h"
#include "engine/pool/SpawnPool.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "tests/engine/scene/Probe.h"

namespace {

using engine::GameObject;
using enginetest::Probe;

class SpawnPoolTest : public engine::testing::TestWorld {
 protected:
  // Reset comes first because the pool and the template both belong to the world it sets up.
  SpawnPoolTest() {
    Reset(engine::testing::TestWorld::SourceDir() / "tests/engine/fixtures/assets");
    Probe::Calls().clear();
    pool = MakeWith<engine::SpawnPool>("pool");
    crate = world().resources().LoadTemplate("Crate");
  }
  // The null check sits here because gtest's fatal assertions cannot be used in a constructor.
  void SetUp() override { ASSERT_NE(crate, nullptr); }
  engine::SpawnPool* pool;
  const engine::Template* crate;
};

TEST_F(SpawnPoolTest, DespawnedInstancesComeBackAndAreTold) {
  engine::Transform* a = pool->Spawn(*crate, engine::Vec3(1, 0, 0));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(pool->Count("Crate"), 1);
  EXPECT_EQ(a->position(), engine::Vec3(1, 0, 0));
  pool->Despawn(a);
  EXPECT_FALSE(a->gameObject().activeSelf());
  EXPECT_EQ(pool->Count("Crate"), 0);
  // The single OnDespawned counted below shows that this second call sends no message.
  pool->Despawn(a);  // again: harmless
  engine::Transform* b = pool->Spawn("Crate", engine::Vec3(0, 0, 7));
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->position(), engine::Vec3(0, 0, 7));
  EXPECT_EQ(pool->Instances("Crate"), 1);
  auto& c = Probe::Calls();
  EXPECT_EQ(std::count(c.begin(), c.end(), "template:OnSpawned"), 2);
  EXPECT_EQ(std::count(c.begin(), c.end(), "template:OnDespawned"), 1);
  // Two spawns but one Awake: the instance was reused, not built again.
  EXPECT_EQ(std::count(c.begin(), c.end(), "template:Awake"), 1);
  EXPECT_EQ(pool->TemplateNameOf(b), "Crate");
}

TEST_F(SpawnPoolTest, DespawnAllCountsAndUnknownNames) {
  pool->Spawn(*crate);
  pool->Spawn(*crate);
  EXPECT_EQ(pool->CountAll(), 2);
  pool->DespawnAll();
  EXPECT_EQ(pool->CountAll(), 0);
  EXPECT_EQ(pool->Spawn("NoSuch"), nullptr);
  EXPECT_TRUE(Logged("no such template 'NoSuch'"));
  GameObject* stranger = Make("stranger");
  // An object from elsewhere is reported in the log.
  pool->Despawn(&stranger->transform());
  EXPECT_TRUE(Logged("was not spawned by this pool"));
}

TEST_F(SpawnPoolTest, ThePoolAndItsInstancesSurviveSceneLoads) {
  // Weak references: reading a freed pool or instance would be the very fault looked for.
  engine::Ref<engine::SpawnPool> poolRef(pool);
  engine::Ref<engine::Transform> a(pool->Spawn(*crate));
  ASSERT_TRUE(a);
  ASSERT_TRUE(world().scenes().LoadScene("Two"));
  ASSERT_TRUE(poolRef);
  EXPECT_TRUE(a);
  EXPECT_EQ(poolRef->Count("Crate"), 1);
}

}  // namespace

namespace {

TEST_F(SpawnPoolTest, PoolsAreFoundByNameAndGroupsCountTheirTemplates) {
  pool->poolName = "Named";
  GameObject* other = Make("other");
  other->AddComponent<engine::SpawnPool>()->poolName = "Other";
  Step();
  EXPECT_EQ(engine::SpawnPool::Find(world(), "Named"), pool);
  EXPECT_EQ(engine::SpawnPool::Find(world(), "Nope"), nullptr);

  pool->groups.push_back({"Boxes", {"Crate"}});
  engine::Transform* a = pool->Spawn(*crate);
  engine::Transform* b = pool->Spawn(*crate);
  pool->Despawn(a);
  // One of the two crates is out and one is waiting, which makes 2; GroupSpawned below lists only
  // the one still out.
  EXPECT_EQ(pool->GroupCount("Boxes"), 2);  // spawned or waiting
  EXPECT_EQ(pool->GroupSpawned("Boxes"), std::vector<engine::Transform*>{b});
  EXPECT_EQ(pool->GroupCount("Nope"), 0);
  EXPECT_TRUE(pool->GroupSpawned("Nope").empty());

  // A destroyed pool must drop out of the name lookup, or Find would return a dangling pointer.
  world().DestroyImmediate(other);
  EXPECT_EQ(engine::SpawnPool::Find(world(), "Other"), nullptr);
}

TEST_F(SpawnPoolTest, DespawningABodyReturnsThePooledObjectsParentedToIt) {
  engine::Transform* body = pool->Spawn(*crate);
  engine::Transform* mark = pool->Spawn(*crate, engine::Vec3(0, 2, 0));
  // Makes one spawned instance the child of another, so despawning the outer one has to deal with
  // both.
  mark->SetParent(body, true);
  Probe::Calls().clear();
  pool->Despawn(body);
  EXPECT_FALSE(pool->IsSpawned(mark));
  EXPECT_EQ(mark->parent(), &pool->transform());
  auto& c = Probe::Calls();
  // One message for the body and one for the mark.
  EXPECT_EQ(std::count(c.begin(), c.end(), "template:OnDespawned"), 2);  // each told once
  engine::Transform* again = pool->Spawn(*crate);
  // A mark left on the body would make this 2 when the body is reused.
  EXPECT_EQ(again->childCount(), 1);  // only its own Lid
  EXPECT_EQ(pool->CountAll(), 1);
}

}  // namespace
