/*
 * Runs fans, a clock and a radio through simulated time and checks what they leave behind: flags,
 * state strings, blade and pointer angles, playing sounds and reported completions. Fields are
 * filled in while an object is inactive or inside the callback given to Usable, and the fans and
 * radios then take a saved state through Restore. After that a test presses an icon or calls the
 * object directly and lets time pass with RunFor or Step. The fan's timing is checked just short
 * of a duration and again just past it, so the lengths passed to RunFor matter.
 */
#include <string>

#include "engine/audio/AudioSource.h"
#include "game/fx/SpecializedAudioSource.h"
#include "game/world/ButtonContainer.h"
#include "game/world/Clock.h"
#include "game/world/Fan.h"
#include "game/world/InteractiveAudio.h"
#include "tests/game/world/WorldObjectFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

class FanClockAudioTest : public testing::WorldObjectFixture {
 protected:
  // Wires the parts while the object is inactive, so the fan has its id, blades and rays before it
  // is switched on. Blades and rays are children of the fan.
  Fan* MakeFan(const std::string& id) {
    engine::GameObject* go = Make(id, Vec3(0.0f, 2.5f, 6.0f));
    go->SetActive(false);
    engine::GameObject* blades = Make(id + "Blades", Vec3(0.0f, 2.5f, 6.0f));
    blades->transform().SetParent(&go->transform());
    engine::GameObject* rays = Make(id + "Rays", Vec3(0.0f, 2.0f, 6.0f));
    rays->transform().SetParent(&go->transform());
    Fan* fan = go->AddComponent<Fan>();
    fan->id = id;
    fan->fanBlades.Reset(&blades->transform());
    fan->lightRays.Reset(rays->AddComponent<engine::Renderer>());
    fan->rayIntensity = engine::Vec2(0.5f, 2.0f);
    go->SetActive(true);
    return fan;
  }
  ButtonContainer* Switch(const std::string& id, InteractiveBase* receiver) {
    return Usable<ButtonContainer>(id, Vec3(0.0f, 0.0f, 2.0f),
                                   [&](ButtonContainer& b) { b.receiver.Reset(receiver); });
  }
  float BladeAngle(Fan& fan) { return fan.fanBlades->localEulerAngles().z; }
};

TEST_F(FanClockAudioTest, AFanSwitchedOffCompletesAboutHalfASecondLaterAndOnlyThen) {
  Fan* fan = MakeFan("F1");
  Restore(*fan, "0");
  ButtonContainer* sw = Switch("F1Switch", fan);
  // Between '@' and '^' the switch stores a 0 followed by the id of the fan it works, here F1.
  Restore(*sw, "00@0F1^");
  EXPECT_NEAR(fan->fanAccel, 3.0f, 1e-5f);
  Stand(Vec3(0.0f, 0.0f, 1.6f), Vec3(0.0f, 0.0f, 1.0f));
  Press(*sw);
  ASSERT_TRUE(fan->on);
  EXPECT_EQ(fan->state(), "1");
  // At an acceleration of 3.0 a speed of 1.5 takes 1.5 / 3.0 = 0.5 s to gain or lose, the half
  // second that the completion checks are set around.
  EXPECT_NEAR(fan->currentSpeed, 1.5f, 1e-5f);
  // Switched on it owes its switch a completion, but the switch is back for the next press.
  EXPECT_FALSE(sw->iButton->hidden);
  // Two seconds is well past that half second, so a count of 0 shows that running alone completes
  // nothing.
  RunFor(2.0f);
  EXPECT_EQ(Reports(PlayerAction::Activate, "F1"), 0);
  const float multiplier = fan->lightRayMat->GetFloat(Fan::MULTIPLIER);
  // The bounds follow from rayIntensity (0.5, 2.0): 2.0 - 0.5 = 1.5 on either side of 0.5 gives
  // -1.0 to 2.0, plus a small tolerance.
  EXPECT_GE(multiplier, 0.5f - 1.5f - 1e-4f);
  EXPECT_LE(multiplier, 0.5f + 1.5f + 1e-4f);

  Press(*sw);  // the press itself lets 0.5 s pass
  ASSERT_FALSE(fan->on);
  RunFor(0.6f);
  EXPECT_EQ(Reports(PlayerAction::Activate, "F1"), 1);
  EXPECT_FALSE(fan->enabled());
  EXPECT_FALSE(fan->lightRays->gameObject().activeSelf());
  // A further second would expose a repeated completion for the same use.
  RunFor(1.0f);
  EXPECT_EQ(Reports(PlayerAction::Activate, "F1"), 1);
}

TEST_F(FanClockAudioTest, AFanCompletesOnItsOwnClockAtTheStartupDuration) {
  Fan* fan = MakeFan("F2");
  Restore(*fan, "1");
  ASSERT_TRUE(fan->enabled());
  RunFor(0.2f);
  // Called directly, with no switch in the scene. The checks after 0.45 s and 0.55 s enclose the
  // 0.5 s stop.
  fan->OnActivate(nullptr);
  RunFor(0.45f);
  EXPECT_EQ(Reports(PlayerAction::Activate, "F2"), 0);
  EXPECT_GT(fan->currentSpeed, 0.0f);
  RunFor(0.1f);
  EXPECT_EQ(Reports(PlayerAction::Activate, "F2"), 1);
}

TEST_F(FanClockAudioTest, AFanOutOfViewStandsStillAndSlowsOnlyOnceItIsSeenAgain) {
  Fan* fan = MakeFan("F3");
  Restore(*fan, "1");
  RunFor(0.2f);
  EXPECT_NE(BladeAngle(*fan), 0.0f);
  fan->OnInvisible();
  // Read after OnInvisible with no time in between, so the later comparison can demand the same
  // angle.
  const float angle = BladeAngle(*fan);
  RunFor(0.5f);
  EXPECT_FLOAT_EQ(BladeAngle(*fan), angle);
  EXPECT_FALSE(fan->lightRays->enabled());
  // Switched off while unseen, the fan has four times its stopping time and still does not
  // complete. The half second starts with OnVisible, which the checks at 0.4 s and 0.6 s enclose.
  fan->OnActivate(nullptr);
  RunFor(2.0f);
  EXPECT_EQ(Reports(PlayerAction::Activate, "F3"), 0);
  fan->OnVisible();
  EXPECT_TRUE(fan->lightRays->enabled());
  RunFor(0.4f);
  EXPECT_EQ(Reports(PlayerAction::Activate, "F3"), 0);
  RunFor(0.2f);
  EXPECT_EQ(Reports(PlayerAction::Activate, "F3"), 1);
}

TEST_F(FanClockAudioTest, TheClockRollsOverTheHourAndDayOneSecondAFrameAtMost) {
  engine::GameObject* go = Make("Clock");
  go->SetActive(false);
  const char* names[] = {Clock::SECONDS_POINTER, Clock::MINUTES_POINTER, Clock::HOURS_POINTER};
  for (const char* n : names) {
    // Each pointer hangs two levels below the clock, under a face of its own. The test assigns no
    // pointer, so the clock has to find them by name.
    engine::GameObject* face = Make(std::string("face_") + n);
    face->transform().SetParent(&go->transform());
    Make(n)->transform().SetParent(&face->transform());
  }
  Clock* clock = go->AddComponent<Clock>();
  clock->hour = 23;
  clock->minutes = 59;
  go->SetActive(true);
  Step(1);
  ASSERT_NE(clock->pointerHours.Get(), nullptr);
  // With msecs cleared, one second is left until 23:59:59 rolls over to 0:00:00.
  clock->seconds = 59;
  clock->msecs = 0.0f;
  RunFor(1.0f);
  EXPECT_EQ(clock->hour, 0);
  EXPECT_EQ(clock->minutes, 0);
  EXPECT_EQ(clock->seconds, 0);
  clock->hour = 10;
  clock->minutes = 59;
  clock->seconds = 59;
  RunFor(1.0f);
  EXPECT_EQ(clock->hour, 11);
  EXPECT_EQ(clock->minutes, 0);
  EXPECT_NEAR(clock->pointerMinutes->localEulerAngles().z, 0.0f, 1e-3f);
  // The hour hand turns 30 degrees an hour, so 11:00 is 11 * 30 = 330.
  EXPECT_NEAR(clock->pointerHours->localEulerAngles().z, 330.0f, 1e-3f);
  // A frame worth many seconds moves the second hand by one.
  const int s = clock->seconds;
  clock->clockSpeed = 100.0f;
  Step(1);
  EXPECT_EQ(clock->seconds, s + 1);
  EXPECT_NEAR(clock->pointerSeconds->localEulerAngles().z, 6.0f * (s + 1), 1e-3f);
}

TEST_F(FanClockAudioTest, ARadioSavedOnPlaysAtEveryLoadAndEachUseSwitchesIt) {
  InteractiveAudio* radio = Usable<InteractiveAudio>("Radio", Vec3(0.0f, 0.0f, 2.0f),
                                                     [this](InteractiveAudio& r) {
    auto* src = r.gameObject().AddComponent<engine::AudioSource>();
    src->SetClip(engine::AudioClip::Find("SndClick"));
    // Looped, so isPlaying cannot turn false merely because the clip has run out.
    src->SetLoop(true);
    r.gameObject().AddComponent<SpecializedAudioSource>();
  });
  Restore(*radio, "00@1^");
  engine::AudioSource* src = radio->GetComponent<engine::AudioSource>();
  EXPECT_TRUE(radio->on);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(radio->state(), "00@1^");
  radio->iButton->Disable(false);
  RunFor(1.1f);
  EXPECT_FALSE(radio->iButton->hidden);
  Stand(Vec3(0.0f, 0.0f, 0.4f), Vec3(0.0f, 0.0f, 1.0f));
  Press(*radio);
  EXPECT_FALSE(radio->on);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(radio->iButton->hidden);
  RunFor(1.0f);
  EXPECT_FALSE(radio->iButton->hidden);
  // The second digit became 1 through the use, and the 0 after '@' is the radio now being off.
  EXPECT_EQ(radio->state(), "01@0^");
  Press(*radio);
  EXPECT_TRUE(src->isPlaying());
}

TEST_F(FanClockAudioTest, ARadioUsedInTheDarkShowsTheDarknessAndStillSwitches) {
  InteractiveAudio* radio = Usable<InteractiveAudio>("Radio", Vec3(0.0f, 0.0f, 2.0f),
                                                     [](InteractiveAudio& r) {
    r.gameObject().AddComponent<engine::AudioSource>()->SetClip(engine::AudioClip::Find("SndClick"));
    r.gameObject().AddComponent<SpecializedAudioSource>();
  });
  Restore(*radio, "00@0^");
  PlayerManager::SetInDarkArea(true);
  // Called on the radio itself, so the player needs no position in front of it.
  radio->OnInteract();
  RunFor(0.5f);
  EXPECT_TRUE(WindowOpen());
  EXPECT_TRUE(radio->on);
  // Started, though held silent while the window has the game paused.
  EXPECT_TRUE(radio->audioSource->on());
}

}  // namespace
}  // namespace vorlane
