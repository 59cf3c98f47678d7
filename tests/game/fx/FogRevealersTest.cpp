/*
 * Checks how lamps and the player feed the fog of war, and how the fog's answer comes back to
 * them. A revealer writes its position, range and state to a record, the fog turns records into
 * visible and explored cells, and a lamp reads from its record whether the player sees it. From
 * that the lamp switches its light object, notifies its linked objects and starts its flicker.
 * Tests move the player or switch a revealer, let the fog and the lamp's timed check catch up, and
 * compare both sides.
 */
#include <gtest/gtest.h>

#include "engine/addons/FogOfWar.h"
#include "engine/render/Renderer.h"
#include "game/fx/FOWLightRevealer.h"
#include "game/fx/FOWPlayerRevealer.h"
#include "game/fx/FOWTrigger.h"
#include "game/world/InteractiveBase.h"
#include "tests/game/player/PlayerFixture.h"

namespace vorlane::testing {
namespace {

// A saved object that counts what its lamp tells it.
class SeenProbe : public InteractiveBase {
  VORLANE_COMPONENT(SeenProbe)

 public:
  void OnVisible() override { ++visible; }
  void OnInvisible() override { ++invisible; }
  int visible = 0;
  int invisible = 0;
};

class FogRevealersTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    // Without a period to wait out, a step or two is enough for a change to reach the cells. The
    // flicker test sets a period again because it measures the dark time that comes from it.
    fog().updatePeriod = 0.0f;
    fog().Enable();
  }
  engine::FogOfWar& fog() { return world().System<engine::FogOfWar>(); }
  // A lamp at `pos` with a light object; `configure` sets editor values before it wakes.
  template <typename F>
  FOWLightRevealer* Lamp(engine::Vec3 pos, F&& configure) {
    engine::GameObject* post = Make("LampPost", pos);
    // An inactive parent keeps the revealer asleep while it is built. Its light source and the
    // values from `configure` must be in place before SetActive(true) wakes it.
    post->SetActive(false);
    engine::GameObject* go = Make("Revealer", pos);
    go->transform().SetParent(&post->transform());
    light = Make("Bulb", pos + engine::Vec3(0, 1, 0));
    light->AddComponent<engine::Renderer>();
    auto* lamp = go->AddComponent<FOWLightRevealer>();
    lamp->lightSource = &light->transform();
    configure(*lamp);
    post->SetActive(true);
    return lamp;
  }
  FOWLightRevealer* Lamp(engine::Vec3 pos) {
    return Lamp(pos, [](FOWLightRevealer&) {});
  }
  // The half second after the warp gives the player's revealer and the fog time to follow.
  void Walk(engine::Vec3 pos) {
    motion().Warp(pos, engine::kIdentity);
    RunFor(0.5f);
  }
  // The bulb of the lamp built last. Each call of Lamp overwrites it, so a test with two lamps
  // must read the first bulb before making the second.
  engine::GameObject* light = nullptr;
};

TEST_F(FogRevealersTest, ALampRevealsTheCellsInItsRangeAndGoesDarkWhenSwitchedOff) {
  const float scale = fog().radiusScale;
  FOWLightRevealer* lamp = Lamp({30, 0, 30}, [](FOWLightRevealer& l) { l.range = {0.5f, 2.0f}; });
  ASSERT_EQ(lamp->record()->name, "LampPost");
  Step(2);
  EXPECT_TRUE(fog().IsVisible({30.5f, 0, 30.5f}));
  // An outer range of 2 reaches 2 * scale. The two probes lie one unit inside and one unit outside
  // that edge, so the exact rounding to cells does not matter.
  EXPECT_TRUE(fog().IsVisible({30.5f + 2.0f * scale - 1.0f, 0, 30.5f}));
  EXPECT_FALSE(fog().IsVisible({30.5f + 2.0f * scale + 1.0f, 0, 30.5f}));

  lamp->Disable();
  Step(2);
  EXPECT_FALSE(lamp->record()->isActive);
  EXPECT_FALSE(fog().IsVisible({30.5f, 0, 30.5f}));
  // Explored outlasts visible: the cell is dark now but is remembered as seen.
  EXPECT_TRUE(fog().IsExplored({30.5f, 0, 30.5f}));
  EXPECT_FALSE(light->activeSelf());
  // Switched on before, it reveals again when enabled.
  lamp->Enable();
  Step(2);
  EXPECT_TRUE(lamp->isActive);
  EXPECT_TRUE(fog().IsVisible({30.5f, 0, 30.5f}));

  // A lamp the power never reached stays dark when enabled, until it is turned on.
  FOWLightRevealer* dead = Lamp({-30, 0, -30}, [](FOWLightRevealer& l) { l.isActive = false; });
  Step(2);
  EXPECT_FALSE(fog().IsVisible({-29.5f, 0, -29.5f}));
  // Enabling restores the state from before and does not light the lamp by itself, so a round trip
  // on an unlit lamp leaves it unlit.
  dead->Disable();
  dead->Enable();
  Step(2);
  EXPECT_FALSE(dead->isActive);
  EXPECT_FALSE(fog().IsVisible({-29.5f, 0, -29.5f}));
  dead->TurnLightOn();
  Step(2);
  EXPECT_TRUE(fog().IsVisible({-29.5f, 0, -29.5f}));
  // The range changes on the record only.
  dead->ChangeSightRange(3.0f);
  EXPECT_FLOAT_EQ(dead->radius(), 3.0f);
  // This lamp was given no range, so 5 is the component's default, untouched by the 3 now on the
  // record.
  EXPECT_FLOAT_EQ(dead->range.y, 5.0f);
}

TEST_F(FogRevealersTest, ALampTellsItsObjectsWhenThePlayerComesToSeeIt) {
  auto* probe = Make("Fan")->AddComponent<SeenProbe>();
  FOWLightRevealer* lamp = Lamp({40, 0, 0}, [&](FOWLightRevealer& l) {
    l.activationObjects = {engine::Ref<InteractiveBase>(probe)};
  });
  RunFor(1.0f);  // out of sight: the light object goes
  EXPECT_FALSE(lamp->isVisible());
  EXPECT_FALSE(light->activeSelf());
  EXPECT_EQ(probe->invisible, 1);
  Walk({38, 0, 0});
  RunFor(0.5f);
  EXPECT_TRUE(lamp->isVisible());
  EXPECT_TRUE(light->activeSelf());
  EXPECT_EQ(probe->visible, 1);
  // No check while the game stands still.
  world().time().SetTimeScale(0.0f);
  Walk({0, 0, 0});
  // The revealer is placed by hand so that the fog takes the player to be at the origin even while
  // game time stands still.
  PlayerManager::revealer()->transform().SetPosition({0, 0, 0});
  RunFor(1.0f);
  // The record already says unseen while the lamp still says seen. This proves that the lamp's own
  // check is what waits for game time, not the fog.
  ASSERT_FALSE(lamp->record()->visibleToPlayer);
  EXPECT_TRUE(lamp->isVisible());
  world().time().SetTimeScale(1.0f);
  RunFor(1.0f);
  EXPECT_FALSE(lamp->isVisible());
  EXPECT_EQ(probe->invisible, 2);
}

TEST_F(FogRevealersTest, AFlickerStartsWhenSeenBlinksTheRecordAndEndsAtFullGlow) {
  fog().updatePeriod = 0.1f;
  FOWLightRevealer* lamp = Lamp({6, 0, 0}, [](FOWLightRevealer& l) {
    l.flicker = true;
    l.lightMaterial = "LampGlow";
  });
  engine::Renderer* bulb = light->GetComponent<engine::Renderer>();
  int inactiveFrames = 0, toggles = 0;
  bool wasActive = true;
  float glow = -1.0f;
  // The first check sees it and starts the flicker.
  for (int i = 0; i < 30 && !lamp->flickering(); ++i) Step();
  ASSERT_TRUE(lamp->flickering());
  EXPECT_GE(lamp->flickerCountdown, 1.0f);
  EXPECT_LT(lamp->flickerCountdown, 8.0f);
  // At 30 steps a second the cap is 4 s, so a flicker that never ends fails below rather than
  // looping on.
  for (int i = 0; i < 120 && lamp->flickering(); ++i) {
    Step();
    const bool active = lamp->record()->isActive;
    if (!active) ++inactiveFrames;
    if (active != wasActive) ++toggles;
    wasActive = active;
    const float g = bulb->material().GetFloat("_SelfIllumination");
    EXPECT_TRUE(g == lamp->minIntensity || g == lamp->maxIntensity) << g;
    glow = g;
  }
  EXPECT_FALSE(lamp->flickering());
  // A period of 0.1 s at 30 steps a second is 3 frames.
  EXPECT_GE(inactiveFrames, 3);  // dark for the fog's update period first
  EXPECT_GE(toggles, 2);
  EXPECT_FLOAT_EQ(bulb->material().GetFloat("_SelfIllumination"), lamp->maxIntensity);
  (void)glow;
  Step();
  EXPECT_TRUE(lamp->record()->isActive);
}

TEST_F(FogRevealersTest, ThePlayersSightFollowsAndSwitchedOffStillSeesFromWhereItStood) {
  FOWPlayerRevealer* sight = PlayerManager::revealer();
  ASSERT_NE(sight, nullptr);
  EXPECT_EQ(sight->record()->name, "Player");
  EXPECT_EQ(sight->record()->lineOfSight, engine::LineOfSight::EveryUpdate);
  Walk({5, 0, 5});
  // Kept as a value, because after the next walk it is the only trace of where the player stood.
  const engine::Vec3 at = sight->transform().position();
  EXPECT_EQ(sight->record()->position, at);
  EXPECT_TRUE(sight->record()->isActive);
  EXPECT_FLOAT_EQ(sight->record()->inner, sight->range.x);
  EXPECT_FLOAT_EQ(sight->lineOfSight()->outer, sight->playerLOSCheckRange);
  EXPECT_TRUE(sight->lineOfSight()->isActive);
  EXPECT_TRUE(fog().IsVisible(at));

  // The player has two records, and the switch affects them differently: the sight record goes
  // inactive, while the line-of-sight record stays active but stops following and keeps the old
  // position.
  sight->isActive = false;
  Walk({-5, 0, -5});
  EXPECT_FALSE(sight->record()->isActive);
  EXPECT_TRUE(sight->lineOfSight()->isActive);
  EXPECT_EQ(sight->lineOfSight()->position, at);
  EXPECT_FALSE(fog().IsVisible(sight->transform().position()));
}

TEST_F(FogRevealersTest, TheCameraSideTearsTheFogDownWhenItIsNotInUse) {
  auto* cam = Make("Cam")->AddComponent<FOWEffectMobile>();
  EXPECT_TRUE(fog().enabled());
  fog().Disable();
  // Turning the component off and on brings back the fog that was disabled by hand. With isActive
  // false, as below, turning it off shuts the fog down instead.
  cam->SetEnabled(false);
  cam->SetEnabled(true);
  EXPECT_TRUE(fog().enabled());
  cam->isActive = false;
  cam->SetEnabled(false);
  EXPECT_TRUE(Logged("$N Disable System"));
  EXPECT_FALSE(fog().enabled());
}

}  // namespace
}  // namespace vorlane::testing
