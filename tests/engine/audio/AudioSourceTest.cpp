/*
 * Checks how audio sources, the listener and the clip table behave by reading back the voices a
 * null mixer holds, so nothing has to be heard. The fixture writes a small sound table and resets
 * the world on it. Each test then sets up sources, moves time on in fixed steps, and compares the
 * source's own state with the mixer's voices.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullMixer.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"

namespace {

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioSource;
using engine::NullMixer;

// An eighth is exact in binary, so sums of steps such as 3 * 0.125 = 0.375 carry no rounding
// error.
constexpr float DT = 0.125f;

class AudioSourceTest : public engine::testing::TestWorld {
 protected:
  AudioSourceTest() : assets_(dataDir() / "assets") {
    std::filesystem::create_directories(assets_ / "clips");
    std::filesystem::create_directories(assets_ / "scenes");
    // The temporary stream closes at the end of this statement, so the table is complete on disk
    // before Reset runs. SndBroken has text for its length on purpose.
    std::ofstream(assets_ / "clips/sounds.json") << R"({
      "SndDrone": {"length": 2.0},
      "SndClick": {"length": 0.25},
      "SndBroken": {"length": "long"},
      "MusTheme": {"length": 1.0}
    })";
    Reset(assets_);
  }
  engine::AudioSystem& audio() { return world().System<engine::AudioSystem>(); }
  // Dereferenced without a check, so this holds only while the world still has its null mixer.
  NullMixer& mixer() { return *audio().nullMixer(); }
  const AudioClip* Clip(const char* name) { return AudioClip::Find(name); }
  AudioSource* MakeSource(const char* clip) {
    auto* s = Make("Speaker")->AddComponent<AudioSource>();
    // Off, so that a voice starts only where a test asks for one. An unknown clip name leaves the
    // source with a null clip.
    s->playOnAwake = false;
    s->SetClip(Clip(clip));
    return s;
  }

  std::filesystem::path assets_;
};

TEST_F(AudioSourceTest, ClipsComeFromTheSoundTableAndABadEntryIsLeftOut) {
  ASSERT_NE(Clip("SndDrone"), nullptr);
  EXPECT_FLOAT_EQ(Clip("SndDrone")->length(), 2.0f);
  EXPECT_EQ(Clip("SndDrone")->name(), "SndDrone");
  EXPECT_TRUE(Logged("clips/sounds.json: clip \"SndBroken\": \"length\": expected a number"));
  EXPECT_EQ(Clip("SndBroken"), nullptr);
  EXPECT_EQ(Clip("SndNothing"), nullptr);
  EXPECT_TRUE(Logged("clips/sounds.json: no sound clip \"SndNothing\""));
  // Four entries less the broken one; the failed lookups above add nothing.
  EXPECT_EQ(audio().clips().size(), 3u);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAtTheirOwnVolume) {
  AudioSource* s = MakeSource("SndDrone");
  s->SetVolume(0.5f);
  s->Play();
  s->PlayOneShot(Clip("SndClick"), 0.6f);
  s->PlayOneShot(Clip("SndClick"));
  ASSERT_EQ(mixer().voices().size(), 3u);
  EXPECT_EQ(mixer().voices()[0].clip, "SndDrone");
  EXPECT_FLOAT_EQ(mixer().voices()[0].params.volume, 0.5f);
  // The source's 0.5 times the one-shot's 0.6; the next one passes no scale and gets the full 0.5.
  EXPECT_FLOAT_EQ(mixer().voices()[1].params.volume, 0.3f);
  EXPECT_FLOAT_EQ(mixer().voices()[2].params.volume, 0.5f);
  // A volume change reaches the one-shots with their scale.
  s->SetVolume(1.0f);
  EXPECT_FLOAT_EQ(mixer().voices()[1].params.volume, 0.6f);
  // The one-shots end after their length; the clip goes on.
  Step(3, DT);
  // Three steps make 0.375 s, past the click's 0.25 s but well inside the drone's 2 s.
  EXPECT_EQ(mixer().voices().size(), 1u);
  EXPECT_TRUE(s->oneShots().empty());
  EXPECT_TRUE(s->isPlaying());
  ASSERT_EQ(mixer().started().size(), 3u);
  // The started list keeps the volume a voice began with, not the 0.6 it was raised to later.
  EXPECT_FLOAT_EQ(mixer().started()[1].params.volume, 0.3f);
}

TEST_F(AudioSourceTest, PauseAndUnPauseKeepTheTime) {
  AudioSource* s = MakeSource("SndDrone");
  s->Play();
  Step(4, DT);
  EXPECT_FLOAT_EQ(s->time(), 0.5f);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->paused());
  Step(4, DT);
  EXPECT_FLOAT_EQ(s->time(), 0.5f);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  Step(2, DT);
  // 0.5 s before the pause plus two steps of 0.125; the four paused steps add nothing.
  EXPECT_FLOAT_EQ(s->time(), 0.75f);
  // Play starts over.
  s->Play();
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, TheGlobalPauseHoldsEverySourceAndSourcesStartedMeanwhileWait) {
  AudioSource* a = MakeSource("SndDrone");
  a->Play();
  Step(2, DT);
  AudioListener::SetPause(true);
  EXPECT_TRUE(AudioListener::pause());
  EXPECT_TRUE(mixer().listener().paused);
  AudioSource* b = MakeSource("MusTheme");
  b->Play();
  Step(4, DT);
  // Only the two steps before the pause count for a, and none yet for b.
  EXPECT_FLOAT_EQ(a->time(), 0.25f);
  EXPECT_FLOAT_EQ(b->time(), 0.0f);
  // Still playing as far as the game can tell: they go on when the pause ends.
  EXPECT_TRUE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
  AudioListener::SetPause(false);
  Step(2, DT);
  EXPECT_FLOAT_EQ(a->time(), 0.5f);
  EXPECT_FLOAT_EQ(b->time(), 0.25f);
  AudioListener::SetVolume(2.0f);
  // Volumes above 1 are clamped.
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  AudioListener::SetVolume(0.25f);
  EXPECT_FLOAT_EQ(mixer().listener().volume, 0.25f);
}

TEST_F(AudioSourceTest, SoundRunsOnRealTimeEndsOrLoopsAndWaitsForADelay) {
  // Scale 0 stops game time, so any progress below comes from unscaled time.
  world().time().SetTimeScale(0.0f);
  AudioSource* once = MakeSource("MusTheme");
  once->Play();
  AudioSource* looping = MakeSource("MusTheme");
  looping->SetLoop(true);
  looping->Play();
  AudioSource* late = MakeSource("SndClick");
  late->PlayDelayed(0.5f);
  EXPECT_TRUE(late->isPlaying());
  Step(3, DT);
  EXPECT_FLOAT_EQ(once->time(), 0.375f);  // at time scale 0
  EXPECT_FLOAT_EQ(late->time(), 0.0f);
  Step(2, DT);
  // Five steps are 0.625 s, less the 0.5 s delay.
  EXPECT_FLOAT_EQ(late->time(), 0.125f);
  Step(6, DT);  // 1.375 s
  EXPECT_FALSE(once->isPlaying());
  // A clip that ends by itself goes back to time 0, while the looping one wraps: 1.375 - 1.0 =
  // 0.375.
  EXPECT_FLOAT_EQ(once->time(), 0.0f);
  EXPECT_TRUE(looping->isPlaying());
  EXPECT_FLOAT_EQ(looping->time(), 0.375f);
  EXPECT_FALSE(late->isPlaying());
}

TEST_F(AudioSourceTest, PitchSpeedsTheClipAndStopEndsEverything) {
  AudioSource* s = MakeSource("SndDrone");
  s->SetPitch(2.0f);
  s->Play();
  s->PlayOneShot(Clip("SndDrone"));
  Step(2, DT);
  // Two steps of 0.125 s at double pitch.
  EXPECT_FLOAT_EQ(s->time(), 0.5f);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  // The 2 s one-shot had not run out, so Stop must have ended it along with the clip.
  EXPECT_TRUE(mixer().voices().empty());
  s->SetPitch(10.0f);
  // Pitch is clamped at 3.
  EXPECT_FLOAT_EQ(s->pitch(), 3.0f);
}

TEST_F(AudioSourceTest, SourcesPlayOnAwakeStopWhenSwitchedOffAndRefuseToPlayDisabled) {
  // The scene leaves out play-on-awake, so the source playing after the load, with no call to
  // Play, shows that the default is on.
  std::ofstream(assets_ / "scenes/Radio.json") << R"({"objects": [{"name": "Radio", "components": [
    {"type": "AudioSource", "clip": "MusTheme", "volume": 0.7, "loop": true, "spatialBlend": 1,
     "minDistance": 2, "maxDistance": 30, "priority": 10}]}]})";
  ASSERT_TRUE(world().scenes().LoadScene("Radio"));
  auto* s = world().Find("Radio")->GetComponent<AudioSource>();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isPlaying());
  const auto* v = mixer().Find(s->voice());
  ASSERT_NE(v, nullptr);
  EXPECT_FLOAT_EQ(v->params.volume, 0.7f);
  EXPECT_TRUE(v->params.loop);
  EXPECT_FLOAT_EQ(v->params.spatialBlend, 1.0f);
  EXPECT_FLOAT_EQ(v->params.maxDistance, 30.0f);
  EXPECT_EQ(v->params.priority, 10);
  // A 3D voice follows its object.
  s->transform().SetPosition(engine::Vec3(4, 0, 0));
  Step(1, DT);
  // The voice is looked up again by its handle after the step, rather than through the earlier
  // pointer.
  EXPECT_EQ(mixer().Find(s->voice())->params.position, engine::Vec3(4, 0, 0));

  s->gameObject().SetActive(false);
  // The voice goes at once, without a step in between.
  EXPECT_TRUE(mixer().voices().empty());
  s->Play();
  EXPECT_TRUE(Logged("AudioSource on 'Radio': Play: the source is disabled"));
  EXPECT_TRUE(mixer().voices().empty());
  s->gameObject().SetActive(true);
  // Switching the object on starts the source again with no new Play.
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, ASourceWithoutAClipSaysSo) {
  // The name is not in the table, so the lookup gives null and the source has no clip.
  AudioSource* s = MakeSource("SndNothing");
  s->Play();
  s->PlayOneShot(nullptr);
  EXPECT_TRUE(Logged("AudioSource on 'Speaker': Play: no clip"));
  EXPECT_TRUE(Logged("PlayOneShot: no clip"));
  EXPECT_FALSE(s->isPlaying());
}

}  // namespace
