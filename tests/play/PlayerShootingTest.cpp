#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/input/Input.h"
#include "engine/input/ManualInputSource.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/GunManager.h"
#include "game/combat/Health.h"
#include "game/combat/ITargetable.h"
#include "game/combat/Vision.h"
#include "game/core/Manager.h"
#include "game/core/PlayerData.h"
#include "game/items/GameItem.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

class PlayerShootingTest : public engine::testing::TestWorld {
 protected:
  // The demo's walk onto Main Street, then the controls handed to the test.
  engine::ManualInputSource* AfterTheShopTour() {
    engine::ScriptedInputSource* script = StartScript(AssetsDir() / "scripts" / "demo.json", "Main");
    if (!script || !script->PlayPart("", "pawnbroker") || !RunScript(*script)) return nullptr;
    auto manual = std::make_unique<engine::ManualInputSource>();
    engine::ManualInputSource* input = manual.get();
    world().input().SetSource(std::move(manual));
    return input;
  }
};

constexpr int POLICE_PISTOL = 10;
constexpr int PUMP_SHOTGUN = 13;
constexpr int HUNTING_RIFLE = 14;

// An enemy body of the tests, not of the sample areas: a solid box on the enemy layer with
// its aim point, a head tagged "enemy", a skin and a Health of 100.
ITargetable* EnemyBody(engine::World& world, engine::Vec3 pos) {
  engine::GameObject* g = world.CreateGameObject("TestWalker");
  g->transform().SetPosition(pos);
  g->SetLayer(engine::LayerMask::NameToLayer("EnemyRigidbody"));
  g->AddComponent<engine::BoxCollider>()->size = engine::Vec3(0.6f, 1.8f, 0.6f);
  g->GetComponent<engine::BoxCollider>()->center = engine::Vec3(0.0f, 0.9f, 0.0f);
  g->AddComponent<engine::Rigidbody>()->isKinematic = true;
  Health* health = g->AddComponent<Health>();
  engine::GameObject* aim = world.CreateGameObject("Aim");
  aim->transform().SetParent(&g->transform(), false);
  aim->transform().SetLocalPosition(engine::Vec3(0.0f, 1.1f, 0.0f));
  engine::GameObject* head = world.CreateGameObject("Head");
  head->SetTag("enemy");
  head->transform().SetParent(&g->transform(), false);
  head->transform().SetLocalPosition(engine::Vec3(0.0f, 1.65f, 0.0f));
  // The skin on a child of its own, like the sample enemies' "Mesh": highlighting moves the
  // skin's object to the Highlightable layer, which the targeting sphere does not meet.
  engine::GameObject* mesh = world.CreateGameObject("Mesh");
  mesh->transform().SetParent(&g->transform(), false);
  engine::Renderer* skin = mesh->AddComponent<engine::Renderer>();
  skin->ForceVisible(true);
  ITargetable* t = g->AddComponent<ITargetable>();
  t->targetTransform = &aim->transform();
  t->hudTransform = &head->transform();
  t->health = health;
  t->hlRenderer = skin;
  health->iTarget = t;
  health->InitValues(100, 0.0f, 1000.0f, 1000.0f, 0.0f);
  health->OnEnemyStart();
  return t;
}

// After the demo's walk onto Main Street, the player takes the Police Pistol, aims at an
// enemy body standing ahead and fires: the body is chosen and highlighted, the clip runs
// down and the shots take the body's health.
TEST_F(PlayerShootingTest, ThePlayerAimsAtAnEnemyBodyAndShootsIt) {
  engine::ManualInputSource* input = AfterTheShopTour();
  ASSERT_NE(input, nullptr);

  engine::Transform* player = PlayerManager::playerTransform();
  PlayerData* pd = PlayerManager::playerData();
  GunManager* gm = PlayerManager::gunManager();
  PlayerMotion* motion = PlayerManager::motion();
  ASSERT_TRUE(player && pd && gm && motion);
  GameItemPtr pistol = GameItem::Create(POLICE_PISTOL);
  ASSERT_TRUE(pistol);
  pd->AddBullets(24, GunType::Pistol);
  PlayerManager::instance()->EquipGun(pistol);
  ASSERT_TRUE(gm->initialized());
  ASSERT_NE(gm->gunObject.Get(), nullptr);
  EXPECT_TRUE(gm->gunObject->transform().IsChildOf(*player));
  const int clip = gm->currentClip();
  ASSERT_GT(clip, 0);

  // Out on the street, facing the first way that is clear for a few metres at chest height.
  motion->Warp(engine::Vec3(12.0f, 0.0f, 2.0f), engine::kIdentity);
  engine::Physics::SyncTransforms();
  Step(5);
  engine::Vec3 ahead(0.0f);
  for (int i = 0; i < 8 && ahead == engine::Vec3(0.0f); ++i) {
    const engine::Vec3 d = engine::AngleAxis(45.0f * static_cast<float>(i), engine::Vec3(0, 1, 0)) *
                           engine::Vec3(0.0f, 0.0f, 1.0f);
    if (!engine::Physics::Raycast(player->position() + engine::Vec3(0.0f, 1.4f, 0.0f), d, 4.0f,
                                  gm->layerMask, engine::QueryTriggerInteraction::Ignore))
      ahead = d;
  }
  ASSERT_NE(ahead, engine::Vec3(0.0f)) << "no open way around the player";
  ITargetable* enemy = EnemyBody(world(), player->position() + ahead * 2.0f);
  Health* health = enemy->health.Get();
  Step(5);

  input->SetStick("fireStick", {ahead.x, ahead.z}, 1.0f);
  RunFor(1.0f);
  EXPECT_EQ(motion->target(), enemy);
  EXPECT_TRUE(enemy->constant());  // highlighted as the target
  // Held while the aim lasts: the body stays inside the sphere and stays the target.
  int lost = 0;
  for (int i = 0; i < 60; ++i) {
    Step();
    if (motion->target() != enemy || !PlayerManager::vision()->Contains(enemy)) ++lost;
  }
  EXPECT_EQ(lost, 0);
  input->ReleaseStick("fireStick");
  Step(5);

  EXPECT_EQ(motion->target(), nullptr);  // let go once the aim is released
  EXPECT_LT(gm->currentClip(), clip);
  EXPECT_LT(health->health(), 100);
  EXPECT_TRUE(Logged("CalculateDamage for shot... is headshot:"));
}

// With nothing targeted the shots go where the player faces: the gun sits right of the body,
// so aiming at a point on the body's own line would send them off to the left.
TEST_F(PlayerShootingTest, WithNoTargetTheAimRunsWhereThePlayerFaces) {
  engine::ManualInputSource* input = AfterTheShopTour();
  ASSERT_NE(input, nullptr);
  PlayerMotion* motion = PlayerManager::motion();
  engine::Transform* player = PlayerManager::playerTransform();
  ASSERT_TRUE(motion && player);
  GameItemPtr pistol = GameItem::Create(POLICE_PISTOL);
  ASSERT_TRUE(pistol);
  PlayerManager::instance()->EquipGun(pistol);
  for (const float yaw : {0.0f, 90.0f, 225.0f}) {
    motion->Warp(engine::Vec3(12.0f, 0.0f, 2.0f), engine::kIdentity);
    Step(3);
    const engine::Vec3 way = engine::AngleAxis(yaw, engine::Vec3(0, 1, 0)) * engine::Vec3(0, 0, 1);
    // Aimed, short of firing.
    input->SetStick("fireStick", {way.x, way.z}, 0.5f);
    RunFor(1.0f);
    ASSERT_EQ(motion->target(), nullptr);
    engine::Vec3 aim = motion->projectileDirection();
    engine::Vec3 facing = player->forward();
    aim.y = facing.y = 0.0f;
    EXPECT_GT(engine::Dot(engine::Normalize(aim), engine::Normalize(facing)), std::cos(0.01f))
        << "facing " << yaw;
    input->ReleaseStick("fireStick");
    Step(3);
  }
}

using GunRechamberTest = testing::MainStreetScenario<engine::testing::TestWorld>;

// The pump shotgun and the hunting rifle work their action after every shot; with the fire
// stick held each fires again once its action is worked, not only after the next use of
// something.
TEST_F(GunRechamberTest, AGunThatRechambersFiresAgainWhileTheFireStickIsHeld) {
  StartOnMainStreet();
  PlayerData* pd = PlayerManager::playerData();
  GunManager* gm = PlayerManager::gunManager();
  PlayerMotion* motion = PlayerManager::motion();
  ASSERT_TRUE(pd && gm && motion);
  pd->AddBullets(30, GunType::Shotgun);
  pd->AddBullets(30, GunType::Sniper);
  // Main Street, looking west along the road, where nothing stands for metres.
  motion->Warp(engine::Vec3(8.0f, 0.0f, 0.0f), engine::kIdentity);
  engine::Physics::SyncTransforms();
  Step(5);
  const engine::Vec3 ahead(-1.0f, 0.0f, 0.0f);
  ITargetable* enemy = EnemyBody(world(), engine::Vec3(8.0f, 0.0f, 0.0f) + ahead * 3.0f);
  enemy->health->InitValues(100000, 0.0f, 1000.0f, 1000.0f, 0.0f);
  for (int gun : {PUMP_SHOTGUN, HUNTING_RIFLE}) {
    PlayerManager::instance()->EquipGun(GameItem::Create(gun));
    RunFor(1.0f);
    ASSERT_TRUE(gm->initialized()) << gun;
    const int clip = gm->currentClip();
    ASSERT_GE(clip, 4) << gun;
    input().SetStick("fireStick", {ahead.x, ahead.z}, 1.0f);
    RunFor(4.0f);
    input().ReleaseStick("fireStick");
    RunFor(1.5f);
    EXPECT_LE(gm->currentClip(), clip - 2) << gun << " fired once and kept its arms down";
    EXPECT_FALSE(motion->deactivate()) << gun;
  }
}

}  // namespace
}  // namespace vorlane
