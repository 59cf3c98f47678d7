#pragma once

#include <gtest/gtest.h>

#include "engine/base/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Label.h"
#include "game/combat/GunManager.h"
#include "game/combat/Health.h"
#include "game/combat/ITargetable.h"
#include "game/combat/Vision.h"
#include "game/core/PlayerData.h"
#include "game/items/GameItem.h"
#include "tests/game/player/PlayerFixture.h"

namespace vorlane::testing {

// The sample's player in play with a gun of the item database in hand, the fire stick read
// as it stands, and the overlay's ammunition labels in place.
class GunFixture : public PlayerFixture {
 protected:
  // Item ids of the sample's guns.
  static constexpr int OLD_HEATER = 2;
  static constexpr int POLICE_PISTOL = 10;
  static constexpr int MACHINE_PISTOL = 12;
  static constexpr int PUMP_SHOTGUN = 13;
  static constexpr int HUNTING_RIFLE = 14;

  void SetUp() override {
    PlayerFixture::SetUp();
    ui().touchType = TouchType::Basic;
    clipLabel = MakeWith<engine::Label>("AmmoLabel");
    restLabel = MakeWith<engine::Label>("TotalAmmoLabel");
    ui().ammoLabel = clipLabel;
    ui().totalAmmoLabel = restLabel;
  }

  GunManager& gm() { return *PlayerManager::gunManager(); }
  PlayerData& pd() { return *PlayerManager::playerData(); }
  Vision& vision() { return *PlayerManager::vision(); }

  // Equips the gun with `pool` bullets of its ammunition.
  void Equip(int id, int pool) {
    GameItemPtr gun = GameItem::Create(id);
    ASSERT_TRUE(gun);
    pd().totalBullets = {};
    const GunType ammo = gun->baseItem()->aType != GunType::None ? gun->baseItem()->aType
                                                                 : gun->baseItem()->gType;
    pd().AddBullets(pool, ammo);
    hub().EquipGun(gun);
    ASSERT_TRUE(gm().initialized());
  }

  // One frame of dt (a physics step each), pulling the trigger when asked; true on a shot.
  bool PullOnce(float dt = 0.02f) {
    const bool shot = gm().PullTrigger();
    Step(1, dt);
    return shot;
  }

  // A solid box with a body's Health (or none), on `layer`.
  engine::GameObject* Box(const char* name, engine::Vec3 pos, engine::Vec3 size,
                          const char* layer = "EnemyRigidbody") {
    engine::GameObject* g = Make(name, pos);
    g->SetLayer(engine::LayerMask::NameToLayer(layer));
    g->AddComponent<engine::BoxCollider>()->size = size;
    return g;
  }

  // An enemy body for the targeting sphere: a box on the enemy layer with an aim point, a
  // head tagged "enemy", a renderer seen by the camera and a Health.
  ITargetable* Body(const char* name, engine::Vec3 pos) {
    engine::GameObject* g = Box(name, pos, engine::Vec3(0.6f, 1.8f, 0.6f));
    g->AddComponent<Health>();
    engine::GameObject* aim = Make("Aim", pos + engine::Vec3(0.0f, 1.0f, 0.0f));
    aim->transform().SetParent(&g->transform());
    engine::GameObject* head = Make("Head", pos + engine::Vec3(0.0f, 1.6f, 0.0f));
    head->SetTag("enemy");
    head->transform().SetParent(&g->transform());
    engine::GameObject* skin = Make("Skin", pos);
    skin->SetLayer(engine::LayerMask::NameToLayer("EnemyRigidbody"));
    skin->transform().SetParent(&g->transform());
    engine::Renderer* r = skin->AddComponent<engine::Renderer>();
    r->ForceVisible(true);
    ITargetable* t = g->AddComponent<ITargetable>();
    t->targetTransform = &aim->transform();
    t->hudTransform = &head->transform();
    t->hlRenderer = r;
    t->health = g->GetComponent<Health>();
    return t;
  }

  engine::Random& random() { return world().random(); }

  // Where a shot goes without spread: the aim, or the muzzle's forward before any aim.
  engine::Vec3 ShotDirection() {
    const engine::Vec3 d = motion().projectileDirection();
    return d != engine::Vec3(0.0f) ? d : gm().spawnPoint()->forward();
  }

  engine::Label* clipLabel = nullptr;
  engine::Label* restLabel = nullptr;
};

}  // namespace vorlane::testing
