#include <gtest/gtest.h>

#include <memory>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "game/core/Manager.h"
#include "game/fx/FXManager.h"
#include "game/fx/GameDecal.h"
#include "game/fx/GameDecalTarget.h"
#include "game/player/PlayerManager.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

using AreaEffectsTest = testing::MainStreetScenario<engine::testing::TestWorld>;

// After the walk down Main Street, a shot from the player at the nearest marked wall
// of the town leaves its hole on that wall and its impact in the shared pool.
TEST_F(AreaEffectsTest, AShotAtATownWallLeavesItsMarkOnThatWall) {
  StartOnMainStreet();
  WalkDownMainStreet();

  engine::Transform* player = PlayerManager::playerTransform();
  ASSERT_NE(player, nullptr);
  const engine::Vec3 eye = player->position() + engine::Vec3(0, 1.4f, 0);

  // The nearest marked wall in plain sight of the player (the street's enemies may be at it).
  const std::uint32_t walls = engine::LayerMask::GetMask("Walls");
  engine::RaycastHit hit;
  GameDecalTarget* wall = nullptr;
  float best = 1e9f;
  for (GameDecalTarget* t : world().FindObjectsOfType<GameDecalTarget>()) {
    const engine::Vec3 to = t->transform().position() - eye;
    const float d = glm::length(to);
    engine::RaycastHit h;
    if (d < 1e-3f || d >= best || !engine::Physics::Raycast(eye, to / d, h, 60.0f, walls)) continue;
    if (!h.gameObject() || !h.gameObject()->GetComponentInParent<GameDecalTarget>()) continue;
    wall = h.gameObject()->GetComponentInParent<GameDecalTarget>();
    hit = h;
    best = d;
  }
  ASSERT_NE(wall, nullptr) << "no marked wall in sight of Main Street";

  FXManager* fx = Manager::fx();
  ASSERT_NE(fx, nullptr);
  ASSERT_TRUE(fx->decalList().empty());
  fx->HitEffect(*hit.transform(), hit.point, hit.normal, false, AmmoType::Pistol, 0.0f, true);
  Step(3);

  ASSERT_EQ(fx->decalList().size(), 1u);
  EXPECT_NE(wall->currentSystem(), nullptr);
  EXPECT_NEAR(glm::dot(fx->decalList().back()->projector->up(), hit.normal), 1.0f, 1e-3f);
}

}  // namespace
}  // namespace vorlane
