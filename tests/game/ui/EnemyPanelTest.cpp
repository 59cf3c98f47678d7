/*
 * Selects small hand-built enemies through the UI manager and checks the floating panel that
 * follows them. Selecting an enemy points the panel at its head, makes its health the current
 * target health and gives its spawn entry a name if it has none. Damage, death and target locks
 * then go through the same manager and show up on the panel. Dropping the target starts a short
 * countdown before the panel fades, so several tests depend on how long they run between calls.
 * The last tests cover the name pools, the switch that turns the panel off and the floating damage
 * texts.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/scene/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/tween/Tweens.h"
#include "game/combat/Health.h"
#include "game/combat/ITargetable.h"
#include "game/enemies/SpawnEntry.h"
#include "game/enemies/ZombieAI.h"
#include "game/ui/EnemyInfoHUD.h"
#include "tests/game/ui/UIFixture.h"

namespace vorlane {
namespace {

// The sample game's enemy panel over a small stand-in enemy: a body with its Health, a head
// point and a brain child that belongs to a spawn entry.
class EnemyPanelTest : public testing::UIFixture {
 protected:
  // Pointers to the parts that the tests touch. The scene objects own them.
  struct Enemy {
    ITargetable* target = nullptr;
    Health* health = nullptr;
    ZombieAI* brain = nullptr;
  };
  void SetUp() override { LoadMain(); }
  // Builds the body, head and brain as one hierarchy, so moving the body carries the head and the
  // panel's anchor with it. The brain is linked to the caller's entry, which lets a test read the
  // chosen name back from entry.enemyName.
  Enemy MakeEnemy(SpawnEntry& entry, EnemyType type, ZombieAI::Gender gender,
                  engine::Vec3 at = engine::Vec3(0.0f, 0.0f, 8.0f)) {
    Enemy e;
    engine::GameObject* body = Make("Enemy", at);
    e.health = body->AddComponent<Health>();
    e.health->SetMaxHealth(100.0f);
    e.health->SetHealth(100);
    engine::GameObject* head = Make("Head");
    head->transform().SetParent(&body->transform(), false);
    head->transform().SetLocalPosition(engine::Vec3(0.0f, 1.8f, 0.0f));
    engine::GameObject* brainGO = Make("Brain");
    brainGO->transform().SetParent(&body->transform(), false);
    e.brain = brainGO->AddComponent<ZombieAI>();
    e.brain->zombieType = type;
    e.brain->gender = gender;
    e.brain->entry = &entry;
    e.target = body->AddComponent<ITargetable>();
    e.target->health = e.health;
    // The panel follows this head point, 1.8 above the body, and not the body itself.
    e.target->hudTransform = &head->transform();
    return e;
  }
  EnemyInfoHUD& panel() { return *ui().enemyHUD; }
  std::string Name() { return panel().label->text(); }
};

TEST_F(EnemyPanelTest, ThePanelFollowsTheSelectedEnemyAndShowsItsDeath) {
  SpawnEntry entry;
  Enemy e = MakeEnemy(entry, EnemyType::Walker, ZombieAI::Gender::Male);
  ui().SelectEnemy(e.target);
  Step();
  EXPECT_EQ(panel().target(), e.target->hudTransform.Get());
  EXPECT_EQ(Health::targetHealth(), e.health);
  EXPECT_TRUE(panel().healthRoot->activeSelf());
  EXPECT_TRUE(panel().stunRoot->activeSelf());  // an empty gauge for an enemy not stunned
  EXPECT_FALSE(entry.enemyName.empty());
  EXPECT_EQ(Name(), entry.enemyName);
  const engine::Vec3 first = panel().transform().position();

  e.health->transform().SetPosition(engine::Vec3(3.0f, 0.0f, 8.0f));
  Step();
  EXPECT_NE(panel().transform().position().x, first.x);  // it moves with the body

  // The bar goes to 40 / 100 = 0.4, so the first argument is the health left and not the damage
  // dealt. The enemy's own Health still holds 100.
  ui().OnDamage(40.0f, 100.0f, false);
  EXPECT_FLOAT_EQ(panel().healthBar->fillAmount(), 0.4f);
  // A lock is started so that the reticle is showing when the enemy dies and its fade can be
  // checked.
  ui().StartTargetLock(1.0f, nullptr, nullptr);
  Step();
  ASSERT_TRUE(panel().reticleAnimationSprite->gameObject().activeSelf());
  ui().OnDeath(e.health->gameObject());
  EXPECT_EQ(Name(), "-DEAD-");
  EXPECT_FLOAT_EQ(panel().healthBar->fillAmount(), 0.0f);
  EXPECT_FALSE(panel().stunRoot->activeSelf());
  RunFor(0.6f);
  EXPECT_LT(panel().reticleAnimationSprite->finalAlpha(), 0.01f);  // faded
}

TEST_F(EnemyPanelTest, DroppingTheTargetFadesThePanelOutShortlyAfter) {
  SpawnEntry entry;
  Enemy e = MakeEnemy(entry, EnemyType::Walker, ZombieAI::Gender::Any);
  ui().SelectEnemy(e.target);
  RunFor(0.6f);
  ui().SelectEnemy(nullptr);
  EXPECT_EQ(panel().target(), nullptr);
  // The pause is kept short on purpose: a longer one could let the countdown run out before the
  // enemy is selected again.
  RunFor(0.05f);
  ui().SelectEnemy(e.target);  // back within the countdown: stays up
  RunFor(1.0f);
  EXPECT_TRUE(panel().isVisible());
  ui().SelectEnemy(nullptr);
  RunFor(0.8f);
  EXPECT_FALSE(panel().isVisible());
  EXPECT_FALSE(panel().healthRoot->activeSelf());
  EXPECT_EQ(Health::targetHealth(), nullptr);
}

TEST_F(EnemyPanelTest, ALockRunsItsFramesTurnsRedAtTheNinthAndAStoppedOneNeverCompletes) {
  SpawnEntry entry;
  Enemy e = MakeEnemy(entry, EnemyType::Walker, ZombieAI::Gender::Male);
  EXPECT_FALSE(ui().StartTargetLock(1.0f, nullptr, nullptr));  // no enemy followed
  ui().SelectEnemy(e.target);
  Step();
  std::vector<float> progress;
  std::set<std::string> frames;
  int done = 0;
  ASSERT_TRUE(ui().StartTargetLock(
      1.0f, [&](float p) { progress.push_back(p); }, [&] { ++done; }));
  engine::Sprite& reticle = *panel().reticleAnimationSprite;
  bool redBeforeNinth = false;
  for (int i = 0; i < 40; ++i) {
    // Forty steps of 0.025 s cover the whole 1 s lock. Each of the ten reticle frames lasts about
    // four steps, so reading the sprite name after every step catches them all.
    Step(1, 0.025f);
    frames.insert(reticle.spriteName());
    // Green starts high and drops when the reticle turns red, so a value under 0.9 this early
    // means the change came too soon.
    if (progress.size() < 8 && reticle.color.g < 0.9f) redBeforeNinth = true;
  }
  // Progress is reported at 0.1, 0.2 and so on up to 0.9. The end of the lock is reported by the
  // completion callback instead of a tenth progress call.
  ASSERT_EQ(progress.size(), 9u);
  for (size_t i = 0; i < progress.size(); ++i)
    EXPECT_NEAR(progress[i], 0.1f * static_cast<float>(i + 1), 1e-5f) << i;
  EXPECT_EQ(frames.size(), 10u);
  EXPECT_FALSE(redBeforeNinth);
  RunFor(0.2f);
  EXPECT_GT(reticle.color.r, 0.9f);
  EXPECT_LT(reticle.color.g, 0.5f);  // red after the ninth frame
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(panel().locking());

  done = 0;
  ASSERT_TRUE(ui().StartTargetLock(1.0f, nullptr, [&] { ++done; }));
  RunFor(0.5f);
  ui().StopTargetLock();
  // Stopped at the halfway point, the lock would have finished within this second if it were still
  // running.
  RunFor(1.0f);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(reticle.gameObject().activeSelf());
}

TEST_F(EnemyPanelTest, EnemiesGetANameFromTheirPoolAndKeepIt) {
  std::set<std::string> girls(GirlNames::names().begin(), GirlNames::names().end());
  std::set<std::string> boys(BoyNames::names().begin(), BoyNames::names().end());
  EXPECT_EQ(BoyNames::names().size(), 90u);
  EXPECT_EQ(GirlNames::names().size(), 58u);
  struct Case {
    EnemyType type;
    ZombieAI::Gender gender;
    const std::set<std::string>* pool;
  };
  // The first row shows that the type outranks the gender: a male Screamer still gets a girl's
  // name. For a Walker the gender decides.
  const Case cases[] = {
      {EnemyType::Screamer, ZombieAI::Gender::Male, &girls},
      {EnemyType::Walker, ZombieAI::Gender::Female, &girls},
      {EnemyType::Walker, ZombieAI::Gender::Male, &boys},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::EnumToString(c.type) + " " + engine::EnumToString(c.gender));
    // Names are drawn at random, so one draw could land in the right pool by luck. Each round uses
    // a fresh entry to force a new draw.
    for (int round = 0; round < 5; ++round) {
      SpawnEntry entry;
      Enemy e = MakeEnemy(entry, c.type, c.gender);
      ui().SelectEnemy(e.target);
      const std::string name = entry.enemyName;
      EXPECT_TRUE(c.pool->contains(name)) << name;
      ui().SelectEnemy(nullptr);
      ui().SelectEnemy(e.target);
      EXPECT_EQ(entry.enemyName, name);  // kept
      EXPECT_EQ(Name(), name);
    }
  }
  // An entry that has a name keeps it; a level goes on a second line.
  SpawnEntry named;
  named.enemyName = "Earl";
  Enemy e = MakeEnemy(named, EnemyType::Screamer, ZombieAI::Gender::Female);
  ui().SelectEnemy(e.target);
  EXPECT_EQ(Name(), "Earl");
  ui().SetEnemyText("Earl", 3);
  EXPECT_EQ(Name(), "Earl\n3");
}

TEST_F(EnemyPanelTest, AnyGenderDrawsABoysNameSevenTimesInTen) {
  std::set<std::string> boys(BoyNames::names().begin(), BoyNames::names().end());
  std::set<std::string> girls(GirlNames::names().begin(), GirlNames::names().end());
  int boyOnly = 0;
  const int n = 2000;
  for (int i = 0; i < n; ++i) {
    const std::string name = RandomNames::GrabRandomName(world().random());
    ASSERT_TRUE(boys.contains(name) || girls.contains(name)) << name;
    // A name found in both pools says nothing about which one was drawn, so it is left out of the
    // count.
    if (boys.contains(name) && !girls.contains(name)) ++boyOnly;
  }
  // With 2000 draws the standard deviation of the share is about 0.01, so the 0.04 margin is
  // roughly four of them wide.
  EXPECT_NEAR(static_cast<float>(boyOnly) / n, 0.7f, 0.04f);
}

TEST_F(EnemyPanelTest, WithTheFloatingPanelOffNothingGoesThroughIt) {
  SpawnEntry entry;
  Enemy e = MakeEnemy(entry, EnemyType::Walker, ZombieAI::Gender::Male);
  ui().disableFloatingHud = true;
  ui().SelectEnemy(e.target);
  EXPECT_EQ(panel().target(), nullptr);
  // The name is given on the way through the panel, so an entry stays unnamed while the panel is
  // off.
  EXPECT_TRUE(entry.enemyName.empty());
  EXPECT_FALSE(ui().StartTargetLock(1.0f, nullptr, nullptr));
}

TEST_F(EnemyPanelTest, FloatingTextsNeedDamageNumbersOnEvenOverAGivenObject) {
  SpawnEntry entry;
  Enemy e = MakeEnemy(entry, EnemyType::Walker, ZombieAI::Gender::Male);
  ui().SelectEnemy(e.target);
  HUDText& layer = *panel().floatingText;
  Settings::showDamageNumbers() = false;
  ui().SpawnFloatingNumbers(12, HUDText::EntryType::Damage);
  // Passing a transform places the text over that object but does not get round the setting.
  ui().SpawnFloatingText("MISS", engine::Color::white, &e.health->transform());
  ui().SpawnStatusEffectText(StatusEffectType::Bleeding, &e.health->transform());
  EXPECT_TRUE(layer.mList.empty());
  Settings::showDamageNumbers() = true;
  ui().SpawnFloatingNumbers(12, HUDText::EntryType::Damage);
  ui().SpawnFloatingText("MISS");
  ui().SpawnStatusEffectText(StatusEffectType::Stunned, &e.health->transform());
  // The list was empty before the setting was turned on, so these three entries come from the
  // three calls just above, in call order.
  ASSERT_EQ(layer.mList.size(), 3u);
  EXPECT_EQ(layer.mList[0].label->text(), "12");
  EXPECT_EQ(layer.mList[1].label->text(), "MISS");
  EXPECT_EQ(layer.mList[2].label->text(), "STUNNED");
}

}  // namespace
}  // namespace vorlane
