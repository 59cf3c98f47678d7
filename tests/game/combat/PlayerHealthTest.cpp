/*
 * Drives the player's Health component through hits, regeneration, healing, saving and resuming,
 * and checks the numbers it ends up with. The fixture spawns the player, and SetUp then starts its
 * health, so each test begins with a body already filled from the PlayerData record. Hits go in
 * through OnHit, which reads the damage reduction from that record, while tests of regeneration
 * set the body's own fields and let time run. Effects on screen are checked by counting spawned
 * pool objects before and after a hit.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/audio/AudioSource.h"
#include "engine/data/SaveFile.h"
#include "engine/pool/SpawnPool.h"
#include "game/combat/Health.h"
#include "game/ui/HUDText.h"
#include "tests/game/player/PlayerFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

// The sample's player body, spawned through the hub.
class PlayerHealthTest : public testing::PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    PlayerManager::playerHealth()->OnPlayerStart();  // what enabling the player does
  }
  Health& health() { return *PlayerManager::playerHealth(); }
  PlayerData& record() { return *PlayerManager::playerData(); }
  // Tests compare this count before and after a hit, because the pool may already hold effects
  // from earlier hits in the same test.
  int Spawned(const char* name) { return Manager::SharedSpawnPool()->Count(name); }
};

TEST_F(PlayerHealthTest, ThePlayersBodyComesFromItsTemplateWithBonesAndFloatingText) {
  Health& h = health();
  EXPECT_TRUE(h.isPlayer());
  EXPECT_NE(h.hudText.Get(), nullptr);
  for (const auto* bone : {&h.neckBone, &h.headBone, &h.lUpperArmBone, &h.lLowerArmBone,
                           &h.lUpperLegBone, &h.rUpperLegBone})
    EXPECT_NE(bone->Get(), nullptr);
  EXPECT_EQ(h.iMotion(), static_cast<IMotion*>(&motion()));
  EXPECT_FLOAT_EQ(h.maxHealth(), static_cast<float>(record().maxHealth()));
  EXPECT_EQ(h.health(), record().maxHealth());
  // The stat sheet's values reach the body.
  EXPECT_FLOAT_EQ(h.regenerateSpeed, record().regen());
  EXPECT_FLOAT_EQ(h.SecondsToStartRegen, record().secondsToStartRegen);
}

// The reduction is the fraction taken off, and what remains is cut to a whole number: 30.9 × 0.8 =
// 24.72 costs 24. The slash goes by that whole number, so 25.9 counts as 25 and slashes, 26.0 does
// not, and a hit reduced to 0 still does.
TEST_F(PlayerHealthTest, EnemyHitsTakeTheArmourOffAndSlashUpTo25) {
  struct Case {
    float amount;
    float reduction;
    int lost;
    bool slash;
  };
  const Settings* settings = Settings::Instance();
  ASSERT_NE(settings, nullptr);
  Health& h = health();
  for (const Case c : {Case{30.9f, 0.2f, 24, true}, Case{25.9f, 0.0f, 25, true},
                       Case{26.0f, 0.0f, 26, false}, Case{80.0f, 0.5f, 40, false},
                       Case{10.0f, 0.99f, 0, true}}) {
    SCOPED_TRACE(c.amount);
    // Refills the body to its maximum, so the losses of earlier cases can't add up to a death.
    h.Add(1000);
    record().damageReduction = c.reduction;
    const int before = h.health();
    const int slashes = Spawned("FxSlash");
    h.OnHit(c.amount, Vec3(0, 0, -3));
    EXPECT_EQ(before - h.health(), c.lost);
    EXPECT_EQ(Spawned("FxSlash") - slashes, c.slash ? 1 : 0);
    // A slash's number is in the critical font, a heavier hit's in the plain one.
    EXPECT_EQ(h.hudText->font, c.slash ? settings->criticalFont : settings->hudTextFont);
  }
}

TEST_F(PlayerHealthTest, AnInvinciblePlayerIsPushedAndTakesTheEffectButNoDamage) {
  Health& h = health();
  h.invincible = true;
  const int before = h.health();
  const StatusEffect poison = StatusEffect::Make(StatusEffectType::Poisoned, 0, 2, 5);
  h.OnHit(40, Vec3(0, 0, -3), &poison);
  EXPECT_EQ(h.health(), before);
  EXPECT_TRUE(h.CheckStatusEffect(StatusEffectType::Poisoned));
  EXPECT_FLOAT_EQ(h.movementPenalty(), Settings::POISON_MOVEMENT_SPEED_PENALTY);
}

TEST_F(PlayerHealthTest, AKillingHitKillsThePlayerOnce) {
  Health& h = health();
  record().damageReduction = 0.0f;
  const int large = Spawned("FxSplatterLarge");
  // Each hit sounds the pain signal, the death its sting.
  auto playing = [&](const char* child) {
    // A missing child reads as not playing.
    engine::Transform* t = player().Find(child);
    return t && t->gameObject().GetComponent<engine::AudioSource>()->isPlaying();
  };
  h.OnHit(10, Vec3(0, 0, -3));
  EXPECT_TRUE(playing("PainSfx"));
  EXPECT_FALSE(playing("DeathSting"));
  // Five points more than the body has left, with no reduction, must leave health at exactly 0 and
  // not at -5.
  h.OnHit(static_cast<float>(h.health()) + 5.0f, Vec3(0, 0, -3));
  EXPECT_TRUE(playing("DeathSting"));
  EXPECT_TRUE(h.dead());
  EXPECT_EQ(h.health(), 0);
  EXPECT_TRUE(motion().dead());
  EXPECT_EQ(Spawned("FxSplatterLarge") - large, 1);
  h.OnHit(50, Vec3(0, 0, -3));  // nothing more happens to a dead body
  EXPECT_EQ(Spawned("FxSplatterLarge") - large, 1);
  EXPECT_EQ(h.healthPercent(), 0.0f);
}

// Regeneration works in steps of a quarter of the maximum, here 25 points, and stops at the first
// step at or above the current health. The limit moves only when health itself changes: 40 heals
// to 50, and 50 plus a heal of 10 gives 60, which then heals to 75.
TEST_F(PlayerHealthTest, SteppedRegenerationStopsAtTheNextStep) {
  Health& h = health();
  ASSERT_TRUE(h.stopRegenAtIncrements);
  h.SetMaxHealth(100);
  h.Add(100);
  h.regenerateSpeed = 0.05f;
  h.SecondsToStartRegen = 0.0f;
  EXPECT_FLOAT_EQ(h.healthChunk(), 25.0f);
  h.Add(-60);
  EXPECT_FLOAT_EQ(h.maxRegen(), 50.0f);
  EXPECT_TRUE(h.dying() == false);
  h.SetMaxHealth(100);  // starts the routine
  RunFor(8.0f);
  EXPECT_EQ(h.health(), 50);
  EXPECT_FALSE(h.runningRegen());
  // A heal past the step moves the limit to the next one.
  h.Add(10);
  EXPECT_FLOAT_EQ(h.maxRegen(), 75.0f);
  h.SetMaxHealth(100);
  RunFor(8.0f);
  EXPECT_EQ(h.health(), 75);
  // Exactly on a step there is nothing to regenerate.
  h.Add(-25);
  EXPECT_FLOAT_EQ(h.maxRegen(), 50.0f);
  h.SetMaxHealth(100);
  RunFor(8.0f);
  EXPECT_EQ(h.health(), 50);
}

TEST_F(PlayerHealthTest, WithoutAStepSizeRegenerationGoesToTheMaximum) {
  Health& h = health();
  // An increment of 0 means no steps, so the limit is the maximum itself: 65 goes straight to 100,
  // where steps of 25 would have stopped it at 75.
  h.regenerationIncrement = 0.0f;
  h.SetMaxHealth(100);
  h.Add(100);
  h.regenerateSpeed = 0.1f;
  h.SecondsToStartRegen = 0.0f;
  h.Add(-35);
  EXPECT_FLOAT_EQ(h.maxRegen(), 100.0f);
  h.SetMaxHealth(100);
  RunFor(8.0f);
  EXPECT_EQ(h.health(), 100);
  EXPECT_FALSE(h.runningRegen());
}

// The hit leaves 10 of 100, less than one step of 25, which is what counts as dying. Here the hit
// itself starts the regeneration, without the SetMaxHealth call the other tests use, and the first
// points come after the two-second delay.
TEST_F(PlayerHealthTest, FallingBelowOneStepShowsTheDyingScreenUntilRegenerationReachesIt) {
  Health& h = health();
  record().damageReduction = 0.0f;
  h.SetMaxHealth(100);
  h.Add(100);
  h.regenerateSpeed = 0.05f;
  h.regenInterval = 0.25f;
  h.SecondsToStartRegen = 2.0f;
  h.OnHit(90, Vec3(0, 0, -1));
  EXPECT_TRUE(h.dying());
  RunFor(1.8f);
  EXPECT_EQ(h.health(), 10);  // not before the delay
  RunFor(8.0f);
  EXPECT_EQ(h.health(), 25);
  EXPECT_FALSE(h.dying());
}

TEST_F(PlayerHealthTest, QuartersOfHealthAndRestoredPortions) {
  Health& h = health();
  h.SetMaxHealth(100);
  // Health is rounded up to the next quarter: 25 is still the first quarter, 51 is already the
  // third.
  struct Quarter {
    int health;
    float quarter;
  };
  for (const Quarter q : {Quarter{10, 0.25f}, Quarter{25, 0.25f}, Quarter{50, 0.5f},
                          Quarter{51, 0.75f}, Quarter{76, 1.0f}, Quarter{100, 1.0f}}) {
    h.SetHealth(q.health);
    EXPECT_EQ(h.GetQuarterAmount(), q.quarter) << q.health;
  }
  using R = PlayerData::HealthRestorationAmount;
  h.SetHealth(100);
  EXPECT_FALSE(h.RestorePortion(R::Full));
  EXPECT_EQ(h.health(), 100);
  // A portion is a share of the maximum, not of what is missing. A quarter adds 25 to 90 and is
  // capped at 100, and half adds 50 to 20. The return value tells whether anything was restored,
  // so it is false at full health.
  h.SetHealth(90);
  EXPECT_TRUE(h.RestorePortion(R::Quarter));
  EXPECT_EQ(h.health(), 100);
  h.SetHealth(20);
  EXPECT_TRUE(h.RestorePortion(R::Half));
  EXPECT_EQ(h.health(), 70);

  // The player file keeps the quarter the body is in.
  h.SetHealth(30);
  ASSERT_TRUE(record().Save(PlayerData::Slot::Manual));
  std::optional<engine::SaveFile> f =
      engine::SaveFile::Load(world().paths(), std::string(Settings::playerDataSaveFile));
  ASSERT_TRUE(f);
  float sh = 0.0f;
  ASSERT_EQ(f->TryGet("sh", sh), engine::SaveStatus::Ok);
  EXPECT_EQ(sh, 0.5f);
}

TEST_F(PlayerHealthTest, ResumingFromThePauseMenuReadsTheRecordsMaximumAgain) {
  Health& h = health();
  // Changes the body alone; the record keeps its own maximum. The switch back to Play copies the
  // record over it at once, since no frame is stepped before the checks.
  h.SetMaxHealth(40);
  EXPECT_EQ(h.health(), 40);
  Manager::SwitchTo(GameState::PauseMenu);
  Step();
  Manager::SwitchTo(GameState::Play);
  EXPECT_FLOAT_EQ(h.maxHealth(), static_cast<float>(record().maxHealth()));
  EXPECT_FLOAT_EQ(h.regenerateSpeed, record().regen());
}

}  // namespace
}  // namespace vorlane
