#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/physics/Physics.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/Health.h"
#include "game/core/Manager.h"
#include "game/enemies/EnemySpawnManager.h"
#include "game/enemies/ZombieAI.h"
#include "game/ui/CooldownButton.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

using PlayerMeleePlayTest = testing::MainStreetScenario<engine::testing::TestWorld>;

// On the gas-station forecourt the walker closes in: the gamepad's melee button swings the
// pistol whip into it, and when it grabs the player the same button pushes it away.
TEST_F(PlayerMeleePlayTest, TheMeleeButtonPushesAnEnemyBackAndAnswersAGrab) {
  StartOnMainStreet();
  WalkDownMainStreet();
  PlayerMotion* motion = PlayerManager::motion();
  Health* health = PlayerManager::playerHealth();
  ASSERT_NE(motion, nullptr);
  ASSERT_NE(health, nullptr);
  health->invincible = true;
  motion->Warp(engine::Vec3(27.0f, 0.0f, 8.0f), engine::kIdentity);
  engine::Physics::SyncTransforms();
  RunFor(1.5f);
  ZombieAI* walker = Enemy("Walker");
  ASSERT_NE(walker, nullptr);
  for (int i = 0; i < 40 && walker->state != AIState::Attacking; ++i) RunFor(0.5f);
  ASSERT_EQ(walker->state, AIState::Attacking);

  // Face the walker from arm's length and press the button.
  engine::Vec3 to = walker->transform().position() - motion->transform().position();
  to.y = 0.0f;
  const engine::Vec3 at = walker->transform().position() - engine::Normalize(to) * 0.9f;
  motion->Warp(engine::Vec3(at.x, motion->transform().position().y, at.z),
               engine::LookRotation(engine::Normalize(to)));
  engine::Physics::SyncTransforms();
  const float life = walker->health()->health();
  engine::Animator* anim = motion->GetComponent<engine::Animator>();
  ASSERT_NE(anim, nullptr);
  // The weapon flag the gun in hand gives the animator: none, so the swing is the butt stroke.
  anim->SetBool("Unarmed", PlayerManager::playerData()->currentGunType == GunType::None);
  const int presses = Manager::ui()->meleePresses();
  input().Press("Melee");
  Step();
  EXPECT_TRUE(Logged("$N- OnMeleeKnockback!!!!!!!!!! usingMeleeWeapon: False"));
  EXPECT_TRUE(motion->swinging());
  RunFor(1.5f);
  EXPECT_FALSE(motion->swinging());
  EXPECT_LT(walker->health()->health(), life);

  // The walker's grab lands; the button becomes the push-away and the push-away clip gives
  // the player back the controls.
  walker->health()->invincible = true;
  walker->OnGrabHit();
  ASSERT_TRUE(motion->grabbed());
  EXPECT_FALSE(motion->allowInput);
  Step();
  EXPECT_TRUE(anim->GetBool("Grabbed"));
  input().Press("Melee");
  Step();
  EXPECT_TRUE(Logged("$N- PUSH BACK!!!"));
  EXPECT_TRUE(anim->GetBool("PushingAway"));
  EXPECT_FALSE(anim->GetBool("Grabbed"));
  for (int i = 0; i < 90 && !motion->allowInput; ++i) Step();
  EXPECT_TRUE(motion->allowInput);
  EXPECT_FALSE(anim->GetBool("PushingAway"));
}

}  // namespace
}  // namespace vorlane
