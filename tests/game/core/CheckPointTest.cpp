/*
 * Covers how a lamp becomes the respawn point and how it shows that. Each test builds its lamps,
 * then drives them by calling the trigger handlers directly or by asking the Manager to activate a
 * spawn point. The results are read from the hub's record, the single active checkpoint, and the
 * lamp's brightness and light radius. Warping is a static switch shared by the lamps, and it
 * decides whether an unlit lamp counts as inactive or as off.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "game/core/CheckPoint.h"
#include "game/fx/FOWLightRevealer.h"
#include "game/world/InteractiveCheckpoint.h"
#include "tests/game/core/ObjectiveFixture.h"

namespace vorlane {
namespace {

class CheckPointTest : public testing::ObjectiveFixture {
 protected:
  void SetUp() override {
    ObjectiveFixture::SetUp();
    playerBody = Make("PlayerBody")->AddComponent<engine::BoxCollider>();
    playerBody->gameObject().SetTag("Player");
    enemyBody = Make("EnemyBody")->AddComponent<engine::BoxCollider>();
    enemyBody->gameObject().SetTag("enemy");
    // Index 0 belongs to no lamp built in these tests (they use 1, 3 and 4), so a first entry
    // isn't taken for the lamp already in use.
    hub().record.spawnPointIndex = 0;
  }

  // Builds a lamp from three objects: the trigger with its CheckPoint, a head whose material
  // carries the brightness, and a light whose radius carries the range. The fields are set before
  // the Step, so the lamp's first frame already has them. To start as inactive rather than off, a
  // lamp needs warping switched on before this call.
  CheckPoint* Lamp(int spawnPoint, bool pawnShop = false) {
    engine::GameObject* go = Make("Lamp" + std::to_string(spawnPoint));
    go->AddComponent<engine::BoxCollider>()->isTrigger = true;
    auto* cp = go->AddComponent<CheckPoint>();
    cp->spawnPointIndex = spawnPoint;
    cp->isPawnShop = pawnShop;
    cp->lampRenderer = Make("Head")->AddComponent<engine::Renderer>();
    cp->revealer = Make("Light")->AddComponent<FOWLightRevealer>();
    Step();
    return cp;
  }
  static float Brightness(CheckPoint& cp) {
    return cp.lampRenderer->material().GetFloat("_SelfIllumination");
  }
  static float Range(CheckPoint& cp) { return cp.revealer->radius(); }

  engine::BoxCollider* playerBody = nullptr;
  engine::BoxCollider* enemyBody = nullptr;
};

TEST_F(CheckPointTest, WalkingIntoALampMakesItTheRespawnPointAndLightsIt) {
  InteractiveCheckpoint::SetWarpingEnabled(true);
  CheckPoint* street = Lamp(3);
  CheckPoint* church = Lamp(4);
  EXPECT_FLOAT_EQ(Brightness(*street), CheckPoint::inactiveIllumination);
  EXPECT_FLOAT_EQ(Range(*street), CheckPoint::inactiveRevealerRange);

  // Calling the handler directly needs no physics contact, and it also gets past a lamp whose
  // collider is disabled, which the repeated entry at the end relies on.
  street->OnTriggerEnter(*playerBody);
  EXPECT_EQ(hub().record.spawnPointIndex, 3);
  EXPECT_EQ(CheckPoint::activeCheckPoint(), street);
  EXPECT_FLOAT_EQ(Brightness(*street), CheckPoint::activeIllumination);
  EXPECT_FLOAT_EQ(Range(*street), CheckPoint::activeRevealerRange);
  EXPECT_FALSE(street->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_TRUE(Logged("$N- PlayActivationEffects()"));

  // Lighting the second lamp must undo the first: the street lamp dims again and gets back the
  // collider it lost when lit, so it can be entered once more.
  church->OnTriggerEnter(*playerBody);
  EXPECT_EQ(hub().record.spawnPointIndex, 4);
  EXPECT_EQ(CheckPoint::activeCheckPoint(), church);
  EXPECT_FLOAT_EQ(Brightness(*street), CheckPoint::inactiveIllumination);
  EXPECT_TRUE(street->GetComponent<engine::BoxCollider>()->enabled());

  // The lit lamp again: its spawn point is already the current one, nothing runs.
  const int makes = world().log().Count("$N- Checkpoint MakeActive()");
  church->OnTriggerEnter(*playerBody);
  EXPECT_EQ(world().log().Count("$N- Checkpoint MakeActive()"), makes);
}

// Becoming the active checkpoint doesn't depend on warping; only the look and the effects do.
// Switching warping on afterwards changes a lamp's look once Refresh is called.
TEST_F(CheckPointTest, WithoutFastTravelALampIsDimAndLightsWithoutEffects) {
  CheckPoint* street = Lamp(3);
  EXPECT_FLOAT_EQ(Brightness(*street), CheckPoint::offIllumination);
  EXPECT_FLOAT_EQ(Range(*street), CheckPoint::disabledRevealerRange);
  street->OnTriggerEnter(*playerBody);
  EXPECT_EQ(CheckPoint::activeCheckPoint(), street);
  EXPECT_FALSE(Logged("$N- PlayActivationEffects()"));
  // Powered later: the lit lamp shows it.
  InteractiveCheckpoint::SetWarpingEnabled(true);
  street->Refresh();
  EXPECT_FLOAT_EQ(Brightness(*street), CheckPoint::activeIllumination);
  EXPECT_EQ(CheckPoint::activeCheckPoint(), street);
}

TEST_F(CheckPointTest, ThePawnShopLampOnlyBrightensWhileTheRespawnPointIsFurtherOn) {
  InteractiveCheckpoint::SetWarpingEnabled(true);
  CheckPoint* shop = Lamp(1, true);
  // The record's 3 is beyond the shop's own 1, so entering only brightens the lamp and leaving
  // dims it. With the record at 0 below, the same entry moves the respawn point to 1.
  hub().record.spawnPointIndex = 3;
  shop->OnTriggerEnter(*playerBody);
  EXPECT_FLOAT_EQ(Brightness(*shop), CheckPoint::activeIllumination);
  EXPECT_EQ(hub().record.spawnPointIndex, 3);
  EXPECT_EQ(CheckPoint::activeCheckPoint(), nullptr);
  shop->OnTriggerExit(*playerBody);
  EXPECT_FLOAT_EQ(Brightness(*shop), CheckPoint::inactiveIllumination);
  // From an earlier point it is an ordinary lamp.
  hub().record.spawnPointIndex = 0;
  shop->OnTriggerEnter(*playerBody);
  EXPECT_EQ(hub().record.spawnPointIndex, 1);
  EXPECT_EQ(CheckPoint::activeCheckPoint(), shop);
}

TEST_F(CheckPointTest, OnlyThePlayerMovesTheRespawnPoint) {
  InteractiveCheckpoint::SetWarpingEnabled(true);
  CheckPoint* street = Lamp(3);
  street->OnTriggerEnter(*enemyBody);
  EXPECT_EQ(hub().record.spawnPointIndex, 0);
  EXPECT_EQ(CheckPoint::activeCheckPoint(), nullptr);
  EXPECT_FLOAT_EQ(Brightness(*street), CheckPoint::inactiveIllumination);
}

TEST_F(CheckPointTest, AnAreaLoadLightsTheLampOfTheSpawnPoint) {
  CheckPoint* street = Lamp(3);
  CheckPoint* church = Lamp(4);
  Manager::ActivateCheckPoint(4);
  EXPECT_EQ(CheckPoint::activeCheckPoint(), church);
  // A spawn point without a lamp keeps the lit one.
  Manager::ActivateCheckPoint(7);
  EXPECT_EQ(CheckPoint::activeCheckPoint(), church);
  // Going from 4 back to 3 works too: this path follows the spawn point it is given and doesn't
  // insist on a higher index.
  Manager::ActivateCheckPoint(3);
  EXPECT_EQ(CheckPoint::activeCheckPoint(), street);
}

}  // namespace
}  // namespace vorlane
