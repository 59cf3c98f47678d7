#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/data/Template.h"
#include "engine/pool/SpawnPool.h"
#include "engine/render/Materials.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/EventBinding.h"
#include "game/core/Manager.h"
#include "game/fx/AnimatorEvents.h"
#include "game/fx/MobileBloom.h"
#include "game/fx/PlayerDistanceTracker.h"
#include "game/fx/TextureSequenceAnim.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerManager.h"
#include "game/world/ButtonContainer.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

using LightEffectsPlayTest = testing::MainStreetScenario<engine::testing::TestWorld>;

// On Main Street: the glow by the neon sign swells as the player walks up to it and settles
// once the player has gone; the sign's letters flip through their pictures.
TEST_F(LightEffectsPlayTest, TheNeonSignsGlowFollowsThePlayer) {
  StartOnMainStreet();
  engine::GameObject* go = world().Find("A1NeonGlowTracker");
  ASSERT_NE(go, nullptr);
  auto* tracker = go->GetComponent<PlayerDistanceTracker>();
  ASSERT_NE(tracker, nullptr);
  ASSERT_NE(Manager::cam(), nullptr);
  auto* bloom = dynamic_cast<MobileBloom*>(Manager::cam()->bloomEffect.Get());
  ASSERT_NE(bloom, nullptr);
  // Whether the camera frames it depends on where the player looks; the wiring is the point.
  go->GetComponent<engine::Renderer>()->ForceVisible(true);

  engine::Transform* player = PlayerManager::playerTransform();
  ASSERT_NE(player, nullptr);
  player->SetPosition({-8.0f, 0.0f, 3.6f});
  RunFor(0.3f);
  EXPECT_EQ(bloom->controller.Get(), tracker);
  const float d = tracker->distanceToTarget();
  EXPECT_LT(d, 2.5f);
  EXPECT_NEAR(bloom->strength(), 1.2f - (std::max(d, 1.0f) - 1.0f) * 0.1f, 0.02f);

  player->SetPosition({10.0f, 0.0f, 0.0f});
  RunFor(0.3f);
  EXPECT_EQ(bloom->controller.Get(), nullptr);
  EXPECT_NEAR(bloom->strength(), 0.7f, 1e-4f);

  engine::GameObject* letters = world().Find("InteractiveObjects/A1NeonSign/Letters");
  ASSERT_NE(letters, nullptr);
  ASSERT_NE(letters->GetComponent<TextureSequenceAnim>(), nullptr);
  auto* r = letters->GetComponent<engine::Renderer>();
  const std::string before = r->material().mainTexture();
  RunFor(0.5f);
  EXPECT_NE(r->material().mainTexture(), before);
}

// The church door winch lights the church window when it is switched on and darkens it
// when switched off.
TEST_F(LightEffectsPlayTest, TheWinchSwapsTheChurchWindow) {
  StartOnMainStreet();
  engine::GameObject* winch = world().Find("A1ChurchDoorWinch");
  engine::GameObject* window = world().Find("A1ChurchWindow");
  ASSERT_NE(winch, nullptr);
  ASSERT_NE(window, nullptr);
  auto* button = winch->GetComponent<ButtonContainer>();
  ASSERT_NE(button, nullptr);
  auto& materials = world().System<engine::Materials>();
  auto* r = window->GetComponent<engine::Renderer>();
  EXPECT_EQ(r->sharedMaterial(), materials.Get("ChurchWindowDark"));
  engine::EventBinding::InvokeAll(button->onEvent);
  EXPECT_EQ(r->sharedMaterial(), materials.Get("ChurchWindowLit"));
  engine::EventBinding::InvokeAll(button->offEvent);
  EXPECT_EQ(r->sharedMaterial(), materials.Get("ChurchWindowDark"));
}

// A fat walker's slam raises dust from the shared pool once per slam.
TEST_F(LightEffectsPlayTest, AFatWalkersSlamRaisesDust) {
  StartOnMainStreet();
  engine::SpawnPool* pool = Manager::SharedSpawnPool();
  ASSERT_NE(pool, nullptr);
  const engine::Template* t = engine::TemplateRef("FatWalker").Get();
  ASSERT_NE(t, nullptr);
  engine::GameObject* body = world().Instantiate(*t, {6.0f, 0.0f, -2.0f}, engine::kIdentity);
  ASSERT_NE(body, nullptr);
  auto* events = body->GetComponent<AnimatorEvents>();
  ASSERT_NE(events, nullptr);
  ASSERT_EQ(events->Events.size(), 1u);
  EXPECT_EQ(events->Events[0].animationTag, "Slam");
  auto* animator = body->GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  const int before = pool->Count("FxBreakGround");
  // The slam, as its attack starts it.
  animator->SetBool("Attacking", true);
  animator->SetInteger("AttackID", 5);
  RunFor(0.8f);
  EXPECT_EQ(pool->Count("FxBreakGround"), before + 1);
}

}  // namespace
}  // namespace vorlane
