#include <gtest/gtest.h>

#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetGroup.h"
#include "game/combat/Health.h"
#include "game/combat/ITargetable.h"
#include "game/core/Manager.h"
#include "game/enemies/EnemySpawnManager.h"
#include "game/enemies/SpawnEntry.h"
#include "game/enemies/ZombieAI.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "game/ui/EnemyInfoHUD.h"
#include "game/ui/UIManager.h"

namespace vorlane {
namespace {

using OverlayPlayTest = engine::testing::TestWorld;

ZombieAI* Enemy(const char* kind) {
  for (const auto& z : Manager::enemyList()->activeEnemies())
    if (z && z->name() == kind) return z.Get();
  return nullptr;
}

// After the demo's walk the overlay is up over play; at the gas station the screamer is
// targeted (selected here as the player's targeting would select it), named from the
// girls' pool, its hits rise as numbers on the panel and its death marks the panel; the
// player's own blows show on the health bar.
TEST_F(OverlayPlayTest, TheOverlayDuringAFightAtTheGasStation) {
  engine::ScriptedInputSource* source = StartScript(AssetsDir() / "scripts" / "demo.json", "Main");
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->PlayPart("", "pawnbroker"));
  ASSERT_TRUE(RunScript(*source)) << source->failure();
  RunFor(1.0f);  // the overlay fades back in after the pause menu
  UIManager& ui = *Manager::ui();
  EXPECT_TRUE(ui.guiEnabled());
  EXPECT_FLOAT_EQ(ui.overlayPanel->GetComponent<engine::WidgetGroup>()->alpha, 1.0f);
  Health* player = PlayerManager::playerHealth();
  ASSERT_NE(player, nullptr);
  EXPECT_NEAR(ui.healthbar->fillAmount(), player->healthPercent(), 0.01f);
  player->invincible = true;

  PlayerManager::motion()->Warp(engine::Vec3(27.0f, 0.0f, 8.0f), engine::kIdentity);
  engine::Physics::SyncTransforms();
  RunFor(1.5f);
  ZombieAI* screamer = Enemy("Screamer");
  ASSERT_NE(screamer, nullptr);
  ASSERT_NE(screamer->entry, nullptr);
  Health* health = screamer->health();
  ASSERT_NE(health, nullptr);
  ITargetable* body = health->gameObject().GetComponentInChildren<ITargetable>(true);
  ASSERT_NE(body, nullptr);
  ASSERT_NE(body->hudTransform.Get(), nullptr);

  ui.SelectEnemy(body);
  Step();
  EnemyInfoHUD& panel = *ui.enemyHUD;
  EXPECT_EQ(panel.target(), body->hudTransform.Get());
  const std::string name = screamer->entry->enemyName;
  const auto& girls = GirlNames::names();
  EXPECT_NE(std::find(girls.begin(), girls.end(), name), girls.end()) << name;
  EXPECT_EQ(panel.label->text(), name);

  health->ApplyDamage(10, false, false);
  ASSERT_FALSE(panel.floatingText->mList.empty());
  EXPECT_EQ(panel.floatingText->mList.back().label->text(), "10");
  EXPECT_LT(panel.healthBar->fillAmount(), 1.0f);
  health->ApplyDamage(10000, false, false);
  EXPECT_EQ(panel.label->text(), "-DEAD-");
  EXPECT_FLOAT_EQ(panel.healthBar->fillAmount(), 0.0f);
  RunFor(3.5f);
  EXPECT_TRUE(panel.floatingText->mList.empty());  // the numbers rose, faded and went back
}

}  // namespace
}  // namespace vorlane
