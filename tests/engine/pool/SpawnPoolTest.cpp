#include <gtest/gtest.h>

#include "engine/data/Resources.h"
#include "engine/pool/SpawnPool.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "tests/engine/scene/Probe.h"

namespace {

using engine::GameObject;
using enginetest::Probe;

class SpawnPoolTest : public engine::testing::TestWorld {
 protected:
  SpawnPoolTest() {
    Reset(engine::testing::TestWorld::SourceDir() / "tests/engine/fixtures/assets");
    Probe::Calls().clear();
    pool = MakeWith<engine::SpawnPool>("pool");
    crate = world().resources().LoadTemplate("Crate");
  }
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
  pool->Despawn(a);  // again: harmless
  engine::Transform* b = pool->Spawn("Crate", engine::Vec3(0, 0, 7));
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->position(), engine::Vec3(0, 0, 7));
  EXPECT_EQ(pool->Instances("Crate"), 1);
  auto& c = Probe::Calls();
  EXPECT_EQ(std::count(c.begin(), c.end(), "template:OnSpawned"), 2);
  EXPECT_EQ(std::count(c.begin(), c.end(), "template:OnDespawned"), 1);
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
  pool->Despawn(&stranger->transform());
  EXPECT_TRUE(Logged("was not spawned by this pool"));
}

TEST_F(SpawnPoolTest, ThePoolAndItsInstancesSurviveSceneLoads) {
  engine::Transform* a = pool->Spawn(*crate);
  ASSERT_TRUE(world().scenes().LoadScene("Two"));
  EXPECT_TRUE(pool->IsAlive());
  EXPECT_TRUE(a->IsAlive());
  EXPECT_EQ(pool->Count("Crate"), 1);
}

}  // namespace
