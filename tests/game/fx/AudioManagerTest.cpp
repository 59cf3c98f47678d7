/*
 * Checks how the audio service works out volumes, holds and releases sounds, finds clips and times
 * delayed ones. A sound's volume is its own volume times the master setting times the setting of
 * its kind. It is worked out when the sound starts and again when a pause ends, so the tests write
 * the Settings before either step. A held sound shows as volume 0 on its engine source, which is
 * where the tests look. The timed tests step the world's clock and then ask the spawn pool or the
 * mixer's record what happened.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullMixer.h"
#include "engine/pool/SpawnPool.h"
#include "game/core/Settings.h"
#include "game/fx/SpecializedAudioSource.h"
#include "tests/game/core/ManagerFixture.h"

namespace vorlane {
namespace {

class AudioManagerTest : public testing::ManagerFixture {
 protected:
  void SetUp() override {
    LoadMain();
    Manager::LoadSharedAssets();
  }
  // Gives the engine source and the specialised one the same volume. defaultVolume is written
  // after the Step, so it replaces whatever the component's first frame left there; it is the
  // sound's own factor in the product the tests expect.
  SpecializedAudioSource* MakeSource(const std::string& name, AudioSourceType type, float volume) {
    engine::GameObject* go = Make(name);
    auto* src = go->AddComponent<engine::AudioSource>();
    src->SetVolume(volume);
    src->SetClip(engine::AudioClip::Find("SndPumpFill"));
    auto* s = go->AddComponent<SpecializedAudioSource>();
    s->type = type;
    Step();
    s->defaultVolume = volume;
    s->SetOn(true);
    return s;
  }
  float Volume(SpecializedAudioSource* s) { return s->audioSource()->volume(); }
};

TEST_F(AudioManagerTest, UserVolumesApplyWhenASoundStartsAndOnResume) {
  Settings::masterVolume() = 0.5f;
  Settings::soundFxVolume() = 0.8f;
  Settings::musicVolume() = 0.4f;
  engine::AudioSource* shot = audio().PlayShot(GunType::Shotgun, engine::Vec3(1.0f));
  ASSERT_NE(shot, nullptr);
  EXPECT_FLOAT_EQ(shot->volume(), 0.5f * 0.8f);
  EXPECT_EQ(shot->gameObject().name(), "Audio: SndShotShotgun");
  engine::AudioSource* flat = audio().Play2D(audio().UISoundClip(UISoundType::Confirm), 0.5f, 1.0f);
  // Own volume 0.5, master 0.5 and effects 0.8 give 0.2.
  EXPECT_FLOAT_EQ(flat->volume(), 0.5f * 0.5f * 0.8f);

  SpecializedAudioSource* fan = MakeSource("Fan", AudioSourceType::SoundEffect, 0.6f);
  audio().Init();
  audio().PauseSounds(AudioSourceType::SoundEffect, true);
  EXPECT_FLOAT_EQ(Volume(fan), 0.0f);
  Settings::masterVolume() = 1.0f;  // changed while paused
  audio().PauseSounds(AudioSourceType::SoundEffect, false);
  // With master now 1 this is 0.48. Putting back the volume from before the pause would give 0.5 *
  // 0.8 * 0.6 = 0.24, so the resume has to read the settings again.
  EXPECT_FLOAT_EQ(Volume(fan), 0.8f * 0.6f);
  audio().PlayMusic(engine::AudioClip::Find("MusTownTheme"), 1.0f, 1.0f, true);
  EXPECT_FLOAT_EQ(audio()._musicSource->audioSource()->volume(), 0.4f);
}

TEST_F(AudioManagerTest, GameMusicPlaysAtMasterTimesMusicBeforeAndAfterThePauseMenu) {
  Settings::masterVolume() = 0.5f;
  Settings::musicVolume() = 0.4f;
  hub().gameMusicSound = "MusTownTheme";
  hub().EndIntro();
  engine::AudioSource* music = audio()._musicSource->audioSource();
  ASSERT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->volume(), 0.5f * 0.4f);
  audio().Init();
  // The second round catches a factor applied once more on each resume: 0.2 would then shrink to
  // 0.04.
  for (int round = 0; round < 2; ++round) {
    audio().PauseAllSounds(true);
    audio().PauseAllSounds(false);
    EXPECT_FLOAT_EQ(music->volume(), 0.5f * 0.4f) << round;
  }
}

TEST_F(AudioManagerTest, PausingByKindAndLeavingThePauseMenu) {
  SpecializedAudioSource* fan = MakeSource("Fan", AudioSourceType::SoundEffect, 1.0f);
  SpecializedAudioSource* wind = MakeSource("Wind", AudioSourceType::Ambience, 1.0f);
  audio().Init();

  // An in-game pause holds the effects only.
  audio().PauseSounds(AudioSourceType::SoundEffect, true);
  EXPECT_FLOAT_EQ(Volume(fan), 0.0f);
  EXPECT_FLOAT_EQ(Volume(wind), 1.0f);
  audio().PauseSounds(AudioSourceType::SoundEffect, false);

  // The pause menu twice, then left once: everything comes back, the effects included.
  audio().PauseAllSounds(true);
  // The second call finds the volumes already at 0 and must not take that as the level to return
  // to. The menu's pause is not counted either: one release ends both calls.
  audio().PauseAllSounds(true);
  EXPECT_FLOAT_EQ(Volume(fan), 0.0f);
  EXPECT_FLOAT_EQ(Volume(wind), 0.0f);
  audio().PauseAllSounds(false);
  EXPECT_FLOAT_EQ(Volume(fan), 1.0f);
  EXPECT_FLOAT_EQ(Volume(wind), 1.0f);

  // Leaving the menu while a window's pause holds the effects leaves them held.
  audio().PauseSounds(AudioSourceType::SoundEffect, true);
  audio().PauseAllSounds(true);
  audio().PauseAllSounds(false);
  EXPECT_FLOAT_EQ(Volume(fan), 0.0f);
  EXPECT_FLOAT_EQ(Volume(wind), 1.0f);
  EXPECT_TRUE(audio().IsPaused(AudioSourceType::SoundEffect));
}

// Shots fall back to the pistol's and ground sounds to Indoor, but reloads and interface sounds
// have no substitute: their lookups give null, and PlayReload then returns null too.
TEST_F(AudioManagerTest, LookupsFallBack) {
  EXPECT_EQ(audio().LookupShot(GunType::None)->name(), "SndShotPistol");
  EXPECT_EQ(audio().GetStepSounds(GroundType::Gore)->groundType, GroundType::Indoor);
  EXPECT_EQ(audio().GetRunSounds(GroundType::Gore)->groundType, GroundType::Indoor);
  EXPECT_EQ(audio().GetRunSounds(GroundType::Dirt)->stepSounds.front(), "SndStepRunDirt01");
  EXPECT_EQ(audio().GetReloadClip(GunType::None), nullptr);
  EXPECT_EQ(audio().PlayReload(GunType::None, 1.0f, engine::Vec3(0.0f)), nullptr);
  EXPECT_EQ(audio().UISoundClip(UISoundType::TabPress), nullptr);
  EXPECT_EQ(audio().UISoundClip(UISoundType::Start)->name(), "SndIntroDrone");
}

TEST_F(AudioManagerTest, AReloadFitsItsLengthAndItsObjectGoesBackAfterIt) {
  const float length = engine::AudioClip::Find("SndReloadPistol")->length();
  engine::AudioSource* src = audio().PlayReload(GunType::Pistol, length / 2.0f, engine::Vec3(0.0f));
  ASSERT_NE(src, nullptr);
  // The pitch is the clip's length over the wanted time, so half the time doubles it.
  EXPECT_FLOAT_EQ(src->pitch(), 2.0f);
  engine::Ref<engine::Transform> obj(&src->transform());
  // Stops 0.05 s before the reload ends; the next run goes 0.05 s past it.
  RunFor(length / 2.0f - 0.05f);
  EXPECT_TRUE(Manager::SharedSpawnPool()->IsSpawned(obj.Get()));
  RunFor(0.1f);
  EXPECT_FALSE(Manager::SharedSpawnPool()->IsSpawned(obj.Get()));
}

TEST_F(AudioManagerTest, AHitSoundsAfterItsTravelAndWaitsOutAPause) {
  auto started = [&] {
    int n = 0;
    // rfind from position 0 matches only at the start of the name, so each clip beginning with
    // SndHitMetal counts.
    for (const auto& v : world().System<engine::AudioSystem>().nullMixer()->started())
      if (v.clip.rfind("SndHitMetal", 0) == 0) ++n;
    return n;
  };
  audio().PlayBulletHitSound(HitType::METAL, engine::Vec3(0.0f), 50.0f);
  RunFor(0.5f);
  world().time().SetTimeScale(0.0f);
  // These two seconds pass with game time stopped and do not shorten the wait. Only the 0.5 s
  // before and the 0.6 s after count, so the sound starts between 0.5 and 1.1 s of game time.
  RunFor(2.0f);
  EXPECT_EQ(started(), 0);
  world().time().SetTimeScale(1.0f);
  RunFor(0.6f);
  EXPECT_EQ(started(), 1);
  audio().PlayBulletHitSound(HitType::None, engine::Vec3(0.0f), 0.0f);
  RunFor(0.1f);
  EXPECT_EQ(started(), 1);
}

TEST_F(AudioManagerTest, AServiceWithEmptyTablesLogsAndStaysSilent) {
  auto* empty = MakeWith<AudioManager>("Empty");
  EXPECT_TRUE(Logged("[Warning] AudioManager: no shot sounds"));
  // Even the pistol, the fallback for other guns, has no entry here, so the lookup ends in null
  // and PlayShot has to cope with that.
  EXPECT_EQ(empty->LookupShot(GunType::Pistol), nullptr);
  EXPECT_EQ(empty->PlayShot(GunType::Pistol, engine::Vec3(0.0f)), nullptr);
  EXPECT_EQ(empty->GetRandomStepSound(GroundType::Dirt), nullptr);
  EXPECT_EQ(empty->GetRandomEnemySound(EnemyType::Beast, EnemySoundType::Rage), nullptr);
}

TEST_F(AudioManagerTest, EachAreaLoadAddsOneSettingsListener) {
  for (int i = 0; i < 3; ++i) audio().Init();
  ui().OnSettingsExit.Invoke();
  // Every Init adds its own listener and the earlier ones stay, so a single Invoke logs three
  // lines.
  EXPECT_EQ(log().Count("SETTINGS LEFT!!!!!!!"), 3);
}

}  // namespace
}  // namespace vorlane
