/*
 * Checks that spawned weather follows the player and goes back to the pool when it is changed or
 * disabled, and that triggers start and stop their sound and particles by game phase and by who is
 * inside. Manager and Trigger build their objects inactive, fill in the fields and activate them
 * last. The weather tests move the player, run a little time, then read the manager's slots and
 * the pool's spawned counts. The trigger tests call OnTriggerEnter and OnTriggerExit directly, so
 * no bodies have to be moved into contact.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/fx/WeatherManager.h"
#include "game/fx/WeatherTrigger.h"
#include "tests/game/fx/FxFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

class WeatherTest : public testing::FxFixture {
 protected:
  WeatherManager* Manager(float groundHeight = 0.0f) {
    engine::GameObject* go = Make("Weather", Vec3(5.0f, 3.0f, 5.0f));
    // Inactive while it is being filled in, so nothing that runs on activation meets templates
    // that are not set yet.
    go->SetActive(false);
    auto* w = go->AddComponent<WeatherManager>();
    w->wind = engine::TemplateRef("WeatherWind");
    w->rain = engine::TemplateRef("WeatherRain");
    w->heavyRain = engine::TemplateRef("WeatherHeavyRain");
    w->fog = engine::TemplateRef("WeatherFog");
    w->heavyFog = engine::TemplateRef("WeatherHeavyFog");
    w->groundHeight = groundHeight;
    go->SetActive(true);
    w->Init();
    w->playerTrans.Reset(&player->transform());
    return w;
  }
  // The effect plays from phase start up to but not including end, so Trigger(4, 8) covers 4, 5, 6
  // and 7.
  WeatherTrigger* Trigger(int start, int end) {
    engine::GameObject* go = Make("Drips");
    go->SetActive(false);
    auto* t = go->AddComponent<WeatherTrigger>();
    auto* src = go->AddComponent<engine::AudioSource>();
    src->SetClip(engine::AudioClip::Find("SndOutOfAmmo"));
    src->SetLoop(true);
    // Starting the sound is left to the trigger; a source that played on waking would spoil the
    // checks that it is silent.
    src->playOnAwake = false;
    t->effectAudioSource.Reset(src);
    t->effectParticleSystem.Reset(go->AddComponent<engine::ParticleSystem>());
    t->gamePhaseStart = start;
    t->gamePhaseEnd = end;
    go->SetActive(true);
    return t;
  }
  engine::Collider& Body(const std::string& name) {
    return *Make(name)->AddComponent<engine::BoxCollider>();
  }
  // The trigger looks at the phase when a body enters, so set it before calling OnTriggerEnter.
  void Phase(int p) { hub().record.gamePhase = p; }

  void SetUp() override {
    // The base world comes first. The player has to exist before a test calls Manager, which takes
    // its transform.
    FxFixture::SetUp();
    player = Make("Hero", Vec3(10.0f, -6.0f, -4.0f));
  }
  engine::GameObject* player = nullptr;
};

TEST_F(WeatherTest, EnabledWeatherFollowsThePlayerAtItsGroundHeight) {
  // Neither height equals the manager's own y of 3 or the player's later y of 4, so the y checked
  // below can only come from groundHeight.
  for (float ground : {0.0f, -6.0f}) {
    WeatherManager* w = Manager(ground);
    w->EnableWeather(WeatherTypes::HeavyRain);
    ASSERT_NE(w->rainObject(), nullptr);
    EXPECT_EQ(pool().TemplateNameOf(w->rainObject()), "WeatherHeavyRain");
    EXPECT_TRUE(w->enableHeavyRain);
    EXPECT_EQ(w->rainObject()->parent(), &w->transform());

    player->transform().SetPosition(Vec3(-20.0f, 4.0f, 30.0f));
    RunFor(0.1f);
    // Although the rain is a child of the manager at (5, 3, 5), it ends up exactly at the player's
    // x and z, without the parent's offset.
    EXPECT_EQ(w->rainObject()->position(), Vec3(-20.0f, ground, 30.0f));
    w->DisableAll();
    EXPECT_FALSE(w->following());
    RunFor(0.1f);
  }
}

TEST_F(WeatherTest, ChangingWeatherReturnsTheOldAndNeverMovesWhatWentBack) {
  WeatherManager* w = Manager();
  w->EnableWeather(WeatherTypes::Rain);
  // Kept past the change of weather, so that the object's position can still be read once the pool
  // has it back.
  engine::Transform* rain = w->rainObject();
  ASSERT_NE(rain, nullptr);

  w->ChangeWeather(WeatherTypes::Fog);
  EXPECT_FALSE(pool().IsSpawned(rain));
  EXPECT_EQ(w->rainObject(), nullptr);
  EXPECT_TRUE(w->enableRain) << "the flags stay as they are";
  ASSERT_NE(w->fogObject(), nullptr);
  EXPECT_EQ(Spawned("WeatherFog"), 1);
  EXPECT_TRUE(w->following());

  const Vec3 rainWasAt = rain->position();
  player->transform().SetPosition(Vec3(7.0f, 0.0f, 7.0f));
  RunFor(0.2f);
  EXPECT_EQ(w->fogObject()->position(), Vec3(7.0f, 0.0f, 7.0f));
  // The pool may hand a returned object to somebody else, so a manager that went on moving it
  // would drag an effect it no longer owns.
  EXPECT_EQ(rain->position(), rainWasAt);

  // Enabling all over live weather returns what each slot held rather than leaking it.
  w->enableWind = true;
  // EnableAll goes by the flags: rain is still flagged from the first EnableWeather although its
  // slot was emptied, and wind was flagged by hand. The second call meets filled slots, where a
  // leak would show as a count of 2.
  w->EnableAll();
  w->EnableAll();
  EXPECT_EQ(Spawned("WeatherFog"), 1);
  EXPECT_EQ(Spawned("WeatherRain"), 1);
  EXPECT_EQ(Spawned("WeatherWind"), 1);
  w->DisableAll();
  EXPECT_EQ(Spawned("WeatherFog") + Spawned("WeatherRain") + Spawned("WeatherWind"), 0);

  // By message, as scene bindings call it: a name, a number, or nothing (a log line).
  EXPECT_TRUE(w->gameObject().SendMessage("EnableWeather", std::string("HeavyFog"), true));
  EXPECT_EQ(Spawned("WeatherHeavyFog"), 1);
  // The number 5 stands for wind here, and the change sends back the heavy fog spawned by name.
  EXPECT_TRUE(w->gameObject().SendMessage("ChangeWeather", 5, true));
  EXPECT_EQ(Spawned("WeatherHeavyFog"), 0);
  EXPECT_EQ(Spawned("WeatherWind"), 1);
  // True only says that a receiver took the message; that the name is unknown shows in the log
  // alone.
  EXPECT_TRUE(w->gameObject().SendMessage("EnableWeather", std::string("Hail"), true));
  EXPECT_TRUE(Logged("no weather type \"Hail\""));
  EXPECT_TRUE(w->gameObject().SendMessage("EnableWeather", {}, true));
  EXPECT_TRUE(Logged("EnableWeather needs a weather type"));
  w->DisableAll();

  // None is accepted as a weather type but brings nothing out of the pool.
  EXPECT_EQ(w->SpawnWeather(WeatherTypes::None, true), nullptr);
  w->EnableWeather(WeatherTypes::None);
  EXPECT_EQ(Spawned("WeatherFog"), 0);
}

TEST_F(WeatherTest, ATriggerPlaysInItsPhaseWindowWithTheEndLeftOut) {
  struct Case {
    int phase;
    bool plays;
  };
  // A1RiverRoar's window: phases 4 to 7.
  for (const Case c : {Case{3, false}, Case{4, true}, Case{7, true}, Case{8, false}}) {
    // A new trigger for each phase, so an effect started in one case cannot still be playing in
    // the next.
    WeatherTrigger* t = Trigger(4, 8);
    Phase(c.phase);
    t->OnTriggerEnter(Body("Walker"));
    EXPECT_EQ(t->isPlaying, c.plays) << "phase " << c.phase;
    EXPECT_EQ(t->effectAudioSource->isPlaying(), c.plays) << "phase " << c.phase;
    EXPECT_EQ(t->effectParticleSystem->isPlaying(), c.plays) << "phase " << c.phase;
  }
  // Entering outside the window stops an effect that plays.
  WeatherTrigger* t = Trigger(1, 10);
  // Phase 9 is the last inside the window and 10 the first outside. The hero has not left when the
  // walker enters, so the stop comes from the phase and not from an empty trigger.
  Phase(9);
  t->OnTriggerEnter(Body("Hero"));
  EXPECT_TRUE(t->isPlaying);
  Phase(10);
  t->OnTriggerEnter(Body("Walker"));
  EXPECT_FALSE(t->isPlaying);
}

TEST_F(WeatherTest, ATriggerCountsWhoIsInsideAndStopsAFrameAfterTheLastLeaves) {
  WeatherTrigger* t = Trigger(1, 10);
  Phase(2);
  engine::Collider& hero = Body("Hero");
  engine::Collider& walker = Body("Walker");
  t->OnTriggerEnter(hero);
  t->OnTriggerEnter(walker);
  t->OnTriggerEnter(walker);  // a second touch of the same body counts once
  EXPECT_EQ(t->occupants(), 2);

  t->OnTriggerExit(walker);
  // A stop takes one frame, so two steps would let it show had the walker's exit caused one.
  Step(2);
  EXPECT_EQ(t->occupants(), 1);
  EXPECT_TRUE(t->isPlaying) << "the walker left; the hero is still inside";

  t->OnTriggerExit(hero);
  EXPECT_TRUE(t->isPlaying) << "the stop waits for the next frame";
  Step();
  EXPECT_FALSE(t->isPlaying);
  EXPECT_FALSE(t->effectAudioSource->isPlaying());

  // A body that goes away without leaving stops counting.
  t->OnTriggerEnter(walker);
  EXPECT_TRUE(t->isPlaying);
  // No OnTriggerExit follows, so the trigger has to notice the inactive body itself within one
  // step, or the effect would play on with nobody inside.
  walker.gameObject().SetActive(false);
  Step();
  EXPECT_EQ(t->occupants(), 0);
  EXPECT_FALSE(t->isPlaying);
}

}  // namespace
}  // namespace vorlane
