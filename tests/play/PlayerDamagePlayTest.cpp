#include <gtest/gtest.h>

#include "engine/input/ScriptedInputSource.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/Health.h"
#include "game/core/Manager.h"
#include "game/core/PlayerData.h"
#include "game/enemies/EnemySpawnManager.h"
#include "game/fx/FXManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/HUDText.h"

namespace vorlane {
namespace {

using PlayerDamagePlayTest = engine::testing::TestWorld;

// Out on Main Street after the demo's walk (the street's enemies sent away), a spitter's
// poisoned blow lands on the player: whole points go after the armour, the player's own
// floating number shows it, the screen turns green while the poison lasts, and health comes
// back up to the next step once the delay has passed.
TEST_F(PlayerDamagePlayTest, APoisonedBlowOnMainStreetHurtsTintsTheScreenAndHealsToTheNextStep) {
  engine::ScriptedInputSource* source = StartScript(AssetsDir() / "scripts" / "demo.json", "Main");
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->PlayPart("", "pawnbroker"));
  ASSERT_TRUE(RunScript(*source)) << source->failure();
  EnemySpawnManager* enemies = Manager::enemyList();
  ASSERT_NE(enemies, nullptr);
  enemies->disableEnemies = true;
  enemies->ResetAllEnemies();
  Health* h = PlayerManager::playerHealth();
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(h->isPlayer());
  ASSERT_FALSE(h->dead());
  h->Add(1000);
  PlayerManager::playerData()->damageReduction = 0.2f;

  const StatusEffect poison = StatusEffect::Make(StatusEffectType::Poisoned, 0, 6, 5);
  const int max = static_cast<int>(h->maxHealth());
  h->OnHit(30.7f, engine::Vec3(0, 0, -2), &poison);
  EXPECT_EQ(h->health(), max - 24);  // the floor of the blow, less a fifth, cut to a whole
  ASSERT_NE(h->hudText.Get(), nullptr);
  EXPECT_FALSE(h->hudText->mList.empty());
  RunFor(0.5f);
  EXPECT_EQ(Manager::fx()->mode(), FXManager::ColorMode::GreenHue);
  RunFor(7.0f);
  EXPECT_EQ(Manager::fx()->mode(), FXManager::ColorMode::Normal);
  EXPECT_FALSE(h->CheckStatusEffect(StatusEffectType::Poisoned));
  EXPECT_LT(h->health(), max - 24);  // the poison ticked
  // Regeneration stops at the step above what was left.
  RunFor(60.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(h->health()), h->maxRegen());
  EXPECT_LT(h->health(), max);
  EXPECT_FALSE(h->dead());
}

}  // namespace
}  // namespace vorlane
