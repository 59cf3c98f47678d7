#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/input/ManualInputSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/Manager.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "game/ui/UIManager.h"
#include "tests/game/core/ManagerFixture.h"

namespace vorlane::testing {

// Main loaded, a flat floor, and the sample's player spawned through the hub and in play with
// the controls on: the state the game is in once an area has loaded and the intro is over.
class PlayerFixture : public ManagerFixture {
 protected:
  void SetUp() override {
    world().System<engine::PhysicsWorld>();
    LoadMain();
    Floor(engine::Vec3(0.0f, -0.5f, 0.0f), engine::Vec3(80.0f, 1.0f, 80.0f));
    ASSERT_TRUE(hub().record.Load(PlayerData::Slot::Default));
    Manager::LoadSharedAssets();
    PlacePlayer(engine::Vec3(0.0f), engine::kIdentity);
  }

  void PlacePlayer(engine::Vec3 pos, engine::Quat rot) {
    PlayerManager::SpawnPoint sp;
    sp.pos = pos;
    sp.rot = rot;
    bool created = false;
    hub().InitGameplay(sp, [&created] { created = true; });
    Step(2);
    ASSERT_TRUE(created);
    ASSERT_NE(PlayerManager::motion(), nullptr);
    Manager::SwitchTo(GameState::Play);
    cam().Init(true);
    ui().playingIntro = false;
    ui().EnableSticks(true);
  }

  engine::GameObject* Floor(engine::Vec3 pos, engine::Vec3 size, const char* layer = "Ground") {
    engine::GameObject* g = Make("Floor", pos);
    g->SetLayer(engine::LayerMask::NameToLayer(layer));
    g->AddComponent<engine::BoxCollider>()->size = size;
    return g;
  }
  // The kind of ground over a floor: a trigger slab of the ground-marker layer, its tag the
  // kind, its top at `top`.
  engine::GameObject* GroundMarker(const std::string& tag, engine::Vec3 center,
                                   engine::Vec3 size, float top = 0.0f) {
    engine::GameObject* g = Make("Ground" + tag, engine::Vec3(center.x, top - 0.05f, center.z));
    g->SetLayer(engine::LayerMask::NameToLayer("GroundTags"));
    g->SetTag(tag);
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = engine::Vec3(size.x, 0.1f, size.z);
    return g;
  }

  PlayerMotion& motion() { return *PlayerManager::motion(); }
  engine::Transform& player() { return *PlayerManager::playerTransform(); }
  engine::Rigidbody& body() { return *player().gameObject().GetComponent<engine::Rigidbody>(); }
  void HoldStick(engine::Vec2 v) { input().SetStick("moveStick", v); }
  void ReleaseStick() { input().ReleaseStick("moveStick"); }
  // Horizontal speed of the body.
  float GroundSpeed() {
    engine::Vec3 v = body().velocity();
    v.y = 0.0f;
    return glm::length(v);
  }
};

}  // namespace vorlane::testing
