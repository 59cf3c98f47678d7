#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/physics/Physics.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/Health.h"
#include "game/core/Manager.h"
#include "game/enemies/Attack.h"
#include "game/enemies/EnemySpawnManager.h"
#include "game/enemies/ZombieAI.h"
#include "game/ui/CooldownButton.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

using PlayerMeleePlayTest = testing::MainStreetScenario<engine::testing::TestWorld>;

// On the gas-station forecourt the walker closes in and grabs the player: the gamepad's melee
// button pushes it away. Then the same button swings the butt stroke into it.
TEST_F(PlayerMeleePlayTest, AnEnemyGrabsThePlayerAndTheMeleeButtonAnswersAndPushesBack) {
  StartOnMainStreet();
  ASSERT_NO_FATAL_FAILURE(StepOntoTheForecourt());
  PlayerMotion* motion = PlayerManager::motion();
  ASSERT_NE(motion, nullptr);
  ZombieAI* walker = Enemy("Walker", GAS_STATION);
  ASSERT_NE(walker, nullptr);
  walker->health()->invincible = true;
  // Its attack choice lands on the grab every time, so the grab comes with its next attack
  // (the choice is made again, in case it has taken the player on already).
  for (vorlane::Attack& a : walker->specialAttacks)
    a.useChance = a.type == AttackType::Grab ? 1.0f : 0.0f;
  walker->ChooseNewAttack();
  engine::Animator* anim = motion->GetComponent<engine::Animator>();
  ASSERT_NE(anim, nullptr);

  // It finds the player, closes in, dashes and holds on: met from the grab's distance, so
  // no touch on the way turns its choice back to the default swing.
  ASSERT_NO_FATAL_FAILURE(Meet(*walker, 2.0f));
  for (int i = 0; i < 900 && !motion->grabbed(); ++i) Step();
  ASSERT_EQ(walker->state, AIState::Attacking);
  ASSERT_TRUE(motion->grabbed());
  EXPECT_TRUE(Logged("$N Grabbing Player"));
  EXPECT_FALSE(motion->allowInput);
  Step();
  EXPECT_TRUE(anim->GetBool("Grabbed"));
  input().Press("Melee");
  Step();
  EXPECT_TRUE(Logged("$N- PUSH BACK!!!"));
  EXPECT_TRUE(anim->GetBool("PushingAway"));
  EXPECT_FALSE(anim->GetBool("Grabbed"));
  // The push-away clip gives the controls back and the grab's end lets go.
  for (int i = 0; i < 90 && (!motion->allowInput || motion->grabbed()); ++i) Step();
  EXPECT_TRUE(motion->allowInput);
  EXPECT_FALSE(motion->grabbed());
  EXPECT_FALSE(walker->grabbing());
  EXPECT_FALSE(anim->GetBool("PushingAway"));

  // The button is the melee button again once its cool-down has run.
  CooldownButton* button = Manager::ui()->meleeButton.Get();
  ASSERT_NE(button, nullptr);
  for (int i = 0; i < 150 && !button->actionReady(); ++i) Step();
  ASSERT_TRUE(button->actionReady());

  // Face the walker from arm's length and press the button.
  engine::Vec3 to = walker->transform().position() - motion->transform().position();
  to.y = 0.0f;
  const engine::Vec3 at = walker->transform().position() - engine::Normalize(to) * 0.9f;
  motion->Warp(engine::Vec3(at.x, motion->transform().position().y, at.z),
               engine::LookRotation(engine::Normalize(to)));
  engine::Physics::SyncTransforms();
  walker->health()->invincible = false;
  const float life = walker->health()->health();
  // The weapon flag the gun in hand gives the animator: none, so the swing is the butt stroke.
  anim->SetBool("Unarmed", PlayerManager::playerData()->currentGunType == GunType::None);
  input().Press("Melee");
  Step();
  EXPECT_TRUE(Logged("$N- OnMeleeKnockback!!!!!!!!!! usingMeleeWeapon: False"));
  EXPECT_TRUE(motion->swinging());
  RunFor(1.5f);
  EXPECT_FALSE(motion->swinging());
  EXPECT_LT(walker->health()->health(), life);
}

// A walker killed while it holds the player lets go: the controls come back.
TEST_F(PlayerMeleePlayTest, AWalkerKilledWhileItHoldsThePlayerLetsGo) {
  StartOnMainStreet();
  ASSERT_NO_FATAL_FAILURE(StepOntoTheForecourt());
  PlayerMotion* motion = PlayerManager::motion();
  ZombieAI* walker = Enemy("Walker", GAS_STATION);
  ASSERT_NE(walker, nullptr);
  for (vorlane::Attack& a : walker->specialAttacks)
    a.useChance = a.type == AttackType::Grab ? 1.0f : 0.0f;
  walker->ChooseNewAttack();
  ASSERT_NO_FATAL_FAILURE(Meet(*walker, 2.0f));
  for (int i = 0; i < 900 && !motion->grabbed(); ++i) Step();
  ASSERT_TRUE(motion->grabbed());
  ASSERT_FALSE(motion->allowInput);
  walker->health()->invincible = false;
  walker->health()->ApplyDamage(100000, false, false);
  for (int i = 0; i < 30 && (motion->grabbed() || !motion->allowInput); ++i) Step();
  EXPECT_TRUE(walker->health()->dead());
  EXPECT_FALSE(motion->grabbed());
  EXPECT_TRUE(motion->allowInput);
}

}  // namespace
}  // namespace vorlane
