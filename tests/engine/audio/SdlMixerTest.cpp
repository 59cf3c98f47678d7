#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullMixer.h"
#include "engine/audio/SdlMixer.h"
#include "engine/audio/SoundFile.h"
#include "engine/audio/VoiceGain.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/base/Quaternion.h"
#include "engine/data/FileIO.h"
#include "engine/testing/TestWorld.h"

namespace {

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioSource;
using engine::SdlMixer;
using engine::Vec3;

constexpr int kRate = 22050;  // the clips' rate and the mixer's, so one clip frame is one output frame
constexpr float DT = 0.1f;

// A WAV file as SDL and sox write them: PCM of 8 or 16 bits, or 32-bit float.
void WriteWav(const std::filesystem::path& file, int channels, int rate, int bits,
              const std::vector<float>& samples) {
  std::string data;
  for (float v : samples) {
    if (bits == 8) {
      data.push_back(static_cast<char>(static_cast<std::uint8_t>(std::lround(128 + v * 128))));
    } else if (bits == 16) {
      const auto q = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 32767 / 32768.0f) * 32768));
      data.append(reinterpret_cast<const char*>(&q), 2);
    } else {
      data.append(reinterpret_cast<const char*>(&v), 4);
    }
  }
  auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  const int block = channels * bits / 8;
  std::string wav = "RIFF" + u32(36 + static_cast<std::uint32_t>(data.size())) + "WAVEfmt " + u32(16) +
                    u16(bits == 32 ? 3 : 1) + u16(static_cast<std::uint16_t>(channels)) + u32(rate) +
                    u32(rate * block) + u16(static_cast<std::uint16_t>(block)) +
                    u16(static_cast<std::uint16_t>(bits)) + "data" +
                    u32(static_cast<std::uint32_t>(data.size())) + data;
  std::ofstream out(file, std::ios::binary);
  out << wav;
  ASSERT_TRUE(out.good()) << file;
}

// Sound files of known content: a constant level (what a mix gives is then the gain), a ramp
// (what a mix gives is then where it reads), a stereo pair, and files that are not sounds.
class SdlMixerTest : public engine::testing::TestWorld {
 protected:
  SdlMixerTest() : assets_(dataDir() / "assets") {
    namespace fs = std::filesystem;
    fs::create_directories(assets_ / "clips/sounds");
    WriteWav(assets_ / "clips/sounds/level.wav", 1, kRate, 16, std::vector<float>(kRate, 0.5f));
    std::vector<float> ramp(kRate);
    for (int i = 0; i < kRate; ++i) ramp[i] = static_cast<float>(i) / kRate;
    WriteWav(assets_ / "clips/sounds/ramp.wav", 1, kRate, 16, ramp);
    std::vector<float> pair;
    for (int i = 0; i < kRate / 2; ++i) pair.insert(pair.end(), {0.5f, -0.25f});
    WriteWav(assets_ / "clips/sounds/pair.wav", 2, kRate, 16, pair);
    std::ofstream(assets_ / "clips/sounds.json") << R"({
      "SndLevel": {"length": 1.0, "file": "sounds/level.wav"},
      "SndRamp": {"length": 1.0, "file": "sounds/ramp.wav"},
      "SndPair": {"length": 0.5, "file": "sounds/pair.wav"},
      "SndMissing": {"length": 0.5, "file": "sounds/missing.wav"},
      "SndWrongLength": {"length": 3.0, "file": "sounds/level.wav"},
      "SndOutside": {"length": 0.5, "file": "../../secret.wav"},
      "SndCoded": {"length": 0.5}
    })";
    Reset(assets_);
    auto device = std::make_unique<SdlMixer>(log(), kRate);
    mixer_ = device.get();
    mixer_->SetBackgroundBytes(1 << 30);  // decoded at once, so every mix is known
    audio().SetMixer(std::move(device));
    listener_ = Make("Ears")->AddComponent<AudioListener>();
  }

  engine::AudioSystem& audio() { return world().System<engine::AudioSystem>(); }
  const AudioClip* Clip(const char* name) { return AudioClip::Find(name); }
  AudioSource* MakeSource(const char* clip, Vec3 position = Vec3(0.0f)) {
    auto* s = Make("Speaker", position)->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->SetClip(Clip(clip));
    return s;
  }
  // Mixes `frames` frames as the device thread would; left and right of each frame.
  std::vector<float> Mix(int frames) {
    std::vector<float> out(2 * static_cast<size_t>(frames), 99.0f);
    mixer_->Mix(out.data(), frames);
    return out;
  }
  // Mixes until voices that stopped or paused have faded out.
  void Settle() { Mix(static_cast<int>(engine::VoiceMixer::kReleaseSeconds * kRate) + 1); }

  std::filesystem::path assets_;
  SdlMixer* mixer_ = nullptr;
  AudioListener* listener_ = nullptr;
};

TEST_F(SdlMixerTest, APlayedClipIsMixedAtItsVolumeDistanceAndSide) {
  struct Case {
    const char* what;
    float volume;
    float blend;
    Vec3 position;
    float minDistance;
    float maxDistance;
    float yaw;  // the listener's, in degrees
    float listenerVolume;
    bool mute;
    float left;
    float right;
  };
  // The level is 0.5, so each ear hears half the gain. Pan moves up to 0.7 of a side away.
  const Case cases[] = {
      {"2D at its volume", 0.8f, 0.0f, Vec3(30, 0, 0), 1, 500, 0, 1, false, 0.4f, 0.4f},
      {"3D inside the minimum distance", 1, 1, Vec3(0, 0, 0.5f), 1, 500, 0, 1, false, 0.5f, 0.5f},
      {"3D four times the minimum away", 1, 1, Vec3(0, 0, 4), 1, 500, 0, 1, false, 0.125f, 0.125f},
      {"3D past the maximum distance", 1, 1, Vec3(0, 0, 1000), 1, 500, 0, 1, false, 0.001f, 0.001f},
      {"3D to the right", 1, 1, Vec3(2, 0, 0), 2, 500, 0, 1, false, 0.15f, 0.5f},
      {"3D to the right of a listener turned round", 1, 1, Vec3(2, 0, 0), 2, 500, 180, 1, false,
       0.5f, 0.15f},
      {"half 3D", 1, 0.5f, Vec3(0, 0, 4), 1, 500, 0, 1, false, 0.3125f, 0.3125f},
      {"the listener's volume", 1, 0, Vec3(0.0f), 1, 500, 0, 0.5f, false, 0.25f, 0.25f},
      {"muted", 1, 0, Vec3(0.0f), 1, 500, 0, 1, true, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    listener_->transform().SetRotation(engine::Euler(0, c.yaw, 0));
    AudioListener::SetVolume(c.listenerVolume);
    AudioSource* s = MakeSource("SndLevel", c.position);
    s->SetVolume(c.volume);
    s->SetSpatialBlend(c.blend);
    s->SetMinDistance(c.minDistance);
    s->SetMaxDistance(c.maxDistance);
    s->SetMute(c.mute);
    s->Play();
    Step(1, 0.0f);
    auto out = Mix(64);
    EXPECT_NEAR(out[2 * 32], c.left, 1e-4f);
    EXPECT_NEAR(out[2 * 32 + 1], c.right, 1e-4f);
    s->Stop();
    Step(1, DT);
    Settle();
  }
}

TEST_F(SdlMixerTest, TheDistanceCurveIsInverseDistanceClamped) {
  struct Case {
    float distance, minDistance, maxDistance, gain;
  };
  const Case cases[] = {{0, 1, 500, 1},     {1, 1, 500, 1},        {2, 1, 500, 0.5f},
                        {10, 2, 500, 0.2f}, {900, 2, 500, 0.004f}, {5, 0, 500, 0},
                        {0, 0, 500, 1},     {3, 5, 1, 1},          {NAN, 1, 10, 0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " m, " << c.minDistance << " to "
                                    << c.maxDistance);
    EXPECT_NEAR(engine::DistanceGain(c.distance, c.minDistance, c.maxDistance), c.gain, 1e-6f);
  }
}

TEST_F(SdlMixerTest, StereoFilesKeepTheirSidesAndAVolumeChangeGlides) {
  AudioSource* s = MakeSource("SndPair");
  s->Play();
  Step(1, 0.0f);
  auto out = Mix(64);
  EXPECT_NEAR(out[2 * 10], 0.5f, 1e-4f);
  EXPECT_NEAR(out[2 * 10 + 1], -0.25f, 1e-4f);
  // A new gain is reached over one buffer, not at once (that would click).
  s->SetVolume(0.5f);
  Step(1, DT);
  out = Mix(64);
  EXPECT_GT(out[0], 0.25f);
  EXPECT_LT(out[0], 0.5f);
  EXPECT_NEAR(out[2 * 63], 0.25f, 1e-4f);
}

TEST_F(SdlMixerTest, ThePlayPositionFollowsTheEngineClock) {
  // The ramp's value is its time, so what a mix gives is where the device reads.
  const int fade = static_cast<int>(engine::VoiceMixer::kReleaseSeconds * kRate) + 1;
  auto last = [](const std::vector<float>& out) { return out[out.size() - 2]; };
  AudioSource* s = MakeSource("SndRamp");
  s->Play();
  Step(1, 0.0f);
  EXPECT_NEAR(Mix(1)[0], 0.0f, 1e-3f);
  // Between frames the device reads on by itself, in step with the clock...
  EXPECT_NEAR(last(Mix(kRate / 10 - 1)), 0.1f - 1.0f / kRate, 1e-3f);
  Step(1, DT);
  EXPECT_NEAR(Mix(1)[0], 0.1f, 1e-3f);
  // ...and when it falls behind the clock (a stall) it moves to the clock's time, fading across.
  Step(4, DT);
  auto out = Mix(fade);
  EXPECT_NEAR(out[0], 0.1f, 2e-3f);  // the old place, fading out
  EXPECT_NEAR(last(out), 0.5f + (fade - 1.0f) / kRate, 1e-3f);
  // A seek, even a short one, moves it the same way.
  s->SetTime(0.75f);
  Step(1, 0.0f);
  EXPECT_NEAR(last(Mix(fade)), 0.75f + (fade - 1.0f) / kRate, 1e-3f);
  const float held = 0.75f + static_cast<float>(fade) / kRate;
  // Pause holds it; the listener's pause too; both go on from there.
  s->Pause();
  Step(2, DT);
  Settle();
  EXPECT_EQ(Mix(8), std::vector<float>(16, 0.0f));
  s->UnPause();
  AudioListener::SetPause(true);
  Step(2, DT);
  Settle();
  EXPECT_EQ(Mix(8), std::vector<float>(16, 0.0f));
  AudioListener::SetPause(false);
  Step(1, 0.0f);
  EXPECT_NEAR(last(Mix(64)), held + 63.0f / kRate, 1e-3f);
  // Double pitch reads twice as fast.
  s->SetPitch(2.0f);
  Step(1, 0.0f);
  out = Mix(101);
  EXPECT_NEAR(out[2 * 100] - out[0], 200.0f / kRate, 1e-4f);
  // A clip that does not loop goes silent at its end, and ends for the game on the clock.
  out = Mix(kRate / 5);
  EXPECT_GT(out[2 * (kRate / 10)], 0.95f);
  EXPECT_EQ(std::vector<float>(out.end() - 8, out.end()), std::vector<float>(8, 0.0f));
  Step(1, 0.2f);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(SdlMixerTest, VoicesFadeOutWhenTheyStopOrPauseAndGlideInLate) {
  const int release = static_cast<int>(engine::VoiceMixer::kReleaseSeconds * kRate);
  for (bool pause : {false, true}) {
    SCOPED_TRACE(pause ? "paused" : "stopped");
    AudioSource* s = MakeSource("SndLevel");
    s->Play();
    Step(1, 0.0f);
    Mix(16);
    pause ? s->Pause() : s->Stop();
    Step(1, DT);
    auto out = Mix(2 * release);
    EXPECT_GT(out[0], 0.45f);
    for (int f = 1; f < release; ++f) EXPECT_LT(out[2 * f], out[2 * (f - 1)]) << f;
    EXPECT_EQ(out[2 * release], 0.0f);
    if (pause) {
      s->UnPause();
      Step(1, 0.0f);
      out = Mix(64);
      EXPECT_LT(out[0], 0.05f);
      EXPECT_NEAR(out[2 * 63], 0.5f, 1e-4f);
    }
    s->Stop();
    Step(1, DT);
    Settle();
  }
  // A voice that starts well into its clip glides in too.
  AudioSource* s = MakeSource("SndLevel");
  s->Play();
  s->SetTime(0.5f);
  Step(1, 0.0f);
  auto out = Mix(64);
  EXPECT_LT(out[0], 0.05f);
  EXPECT_NEAR(out[2 * 63], 0.5f, 1e-4f);
}

TEST_F(SdlMixerTest, ALoopReadsItsStartAgain) {
  AudioSource* s = MakeSource("SndRamp");
  s->SetLoop(true);
  s->Play();
  Step(1, 0.0f);
  Mix(kRate * 9 / 10);  // the device reads on to 0.9 s...
  Step(9, DT);          // ...and so does the clock
  auto out = Mix(kRate / 5);  // 0.9 s to 1.1 s
  EXPECT_NEAR(out[2 * (kRate / 10 - 10)], 1.0f - 10.0f / kRate, 1e-3f);
  EXPECT_NEAR(out[2 * (kRate / 5 - 1)], 0.1f - 1.0f / kRate, 1e-3f);
  Step(2, DT);  // the clock is 0.1 s into the second round, where the device is
  EXPECT_NEAR(Mix(1)[0], 0.1f, 1e-3f);
}

TEST_F(SdlMixerTest, AMissingOrBadSoundFileIsOneLogLineAndSilence) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::string bytes;
    const char* line;
  };
  std::string riff = "RIFF\x24\x00\x00\x00WAVEfmt ";
  const Case cases[] = {
      {"empty", "", "not a WAV or Ogg Vorbis sound"},
      {"text", "this is not a sound", "not a WAV or Ogg Vorbis sound"},
      {"a cut WAV header", riff, "bad WAV data"},
      {"an Ogg page of noise", std::string("OggS") + std::string(200, '\x5a'), "bad Ogg Vorbis data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dataDir() / "bad.wav";
    std::ofstream(file, std::ios::binary) << c.bytes;
    log().ClearCaptured();
    EXPECT_EQ(engine::LoadSoundFile(file, log()), nullptr);
    EXPECT_TRUE(Logged(file.string() + ": " + c.line));
  }
  EXPECT_EQ(engine::LoadSoundFile(dataDir() / "none.ogg", log()), nullptr);
  EXPECT_TRUE(Logged("none.ogg: can't read the sound file"));
  WriteWav(dataDir() / "empty.wav", 1, kRate, 16, {});
  EXPECT_EQ(engine::LoadSoundFile(dataDir() / "empty.wav", log()), nullptr);
  EXPECT_TRUE(Logged("empty.wav: the sound has no samples"));

  // Real files cut short or with bytes garbled: a line naming them or fewer samples, no crash.
  for (const char* name : {"clips/sounds/SndShotPistol.ogg", "clips/sounds/SndClick.wav"}) {
    const auto whole = engine::ReadFile(AssetsDir() / name);
    ASSERT_TRUE(whole);
    const auto full = engine::DecodeSound(*whole, name, log());
    ASSERT_NE(full, nullptr);
    std::string garbled = *whole;
    for (size_t i = 60; i < garbled.size(); i += 7) garbled[i] ^= 0x5a;
    for (double part : {0.0, 0.01, 0.1, 0.5, 0.9, 1.0}) {
      SCOPED_TRACE(testing::Message() << name << " cut to " << part);
      const std::string bytes = part < 1.0 ? whole->substr(0, static_cast<size_t>(whole->size() * part)) : garbled;
      log().ClearCaptured();
      auto d = engine::DecodeSound(bytes, name, log());
      if (d) {
        EXPECT_LE(d->frames(), full->frames());
      } else {
        EXPECT_TRUE(Logged(name));
      }
    }
  }

  // In play: the voice runs its length on the clock, silent, and the file is reported once.
  AudioSource* s = MakeSource("SndMissing");
  s->Play();
  s->PlayOneShot(Clip("SndMissing"));
  Step(1, DT);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(Mix(8), std::vector<float>(16, 0.0f));
  EXPECT_EQ(log().Count("missing.wav: can't read the sound file"), 1);
  Step(5, DT);
  EXPECT_FALSE(s->isPlaying());
  // A path out of the assets folder is refused at the table; a clip made in code is silent.
  EXPECT_TRUE(Logged("clip \"SndOutside\": \"file\": a sound file is a path inside assets/clips"));
  EXPECT_EQ(Clip("SndOutside"), nullptr);
  AudioSource* coded = MakeSource("SndCoded");
  coded->Play();
  Step(1, DT);
  EXPECT_TRUE(coded->isPlaying());
  EXPECT_EQ(Mix(8), std::vector<float>(16, 0.0f));
  // A file that does not last its clip's length still plays, with a warning.
  MakeSource("SndWrongLength")->Play();
  EXPECT_TRUE(Logged("level.wav: the sound lasts 1.000 s, its clip \"SndWrongLength\" 3.000 s"));
}

TEST_F(SdlMixerTest, WavFilesOfEveryCommonLayoutDecode) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    int channels, bits;
    std::vector<float> samples;
    int decodedChannels;
    std::vector<float> decoded;
  };
  const Case cases[] = {
      {"mono 16-bit", 1, 16, {0.5f, -0.5f}, 1, {0.5f, -0.5f}},
      {"stereo 16-bit", 2, 16, {0.5f, -0.25f}, 2, {0.5f, -0.25f}},
      {"mono 8-bit", 1, 8, {0.5f, -0.5f}, 1, {0.5f, -0.5f}},
      {"mono float", 1, 32, {0.125f, -0.75f}, 1, {0.125f, -0.75f}},
      {"four channels, mixed down", 4, 16, {0.5f, 0.25f, -0.25f, 0.5f}, 1, {0.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dataDir() / "layout.wav";
    WriteWav(file, c.channels, 11025, c.bits, c.samples);
    auto d = engine::LoadSoundFile(file, log());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->rate, 11025);
    EXPECT_EQ(d->channels, c.decodedChannels);
    ASSERT_EQ(d->samples.size(), c.decoded.size());
    for (size_t i = 0; i < c.decoded.size(); ++i) EXPECT_NEAR(d->samples[i], c.decoded[i], 0.01f);
  }
}

TEST_F(SdlMixerTest, LargeFilesDecodeOnAWorkerAndTheirVoicesStartWhenReady) {
  mixer_->SetBackgroundBytes(0);
  AudioSource* s = MakeSource("SndRamp");
  s->Play();
  AudioSource* missing = MakeSource("SndMissing");
  missing->Play();
  AudioSource* late = MakeSource("SndLevel");
  late->PlayDelayed(0.05f);
  mixer_->FinishDecoding();
  Step(1, 0.0f);
  // Ready within the first stretch: from the very start, as if it had been there all along.
  EXPECT_NEAR(Mix(1)[0], 0.0f, 1e-3f);
  EXPECT_NEAR(Mix(100)[2 * 99], 100.0f / kRate, 1e-3f);
  Step(1, DT);
  // The delayed one joins from its own start, the ramp reading on.
  EXPECT_NEAR(Mix(1)[0], 0.5f + 101.0f / kRate, 1e-3f);
  EXPECT_EQ(log().Count("missing.wav: can't read the sound file"), 1);
  // What a worker's decoder says reaches the World's log on the main thread.
  std::ofstream(assets_ / "clips/sounds/level.wav", std::ios::binary) << "RIFF" << std::string(64 * 1024, 'x');
  Reset(assets_);
  auto device = std::make_unique<SdlMixer>(log(), kRate);
  device->SetBackgroundBytes(0);
  SdlMixer* fresh = device.get();
  audio().SetMixer(std::move(device));
  MakeSource("SndLevel")->Play();
  fresh->FinishDecoding();
  EXPECT_TRUE(Logged("level.wav: bad WAV data"));
}

TEST_F(SdlMixerTest, TheDeviceThreadMixesWhileTheGamePlays) {
  std::atomic<bool> done{false};
  std::thread device([&] {
    std::vector<float> out(2 * 256);
    while (!done) mixer_->Mix(out.data(), 256);
  });
  for (int i = 0; i < 200; ++i) {
    AudioSource* s = MakeSource(i % 2 ? "SndLevel" : "SndPair");
    s->Play();
    s->PlayOneShot(Clip("SndLevel"), 0.5f);
    Step(1, 0.01f);
    if (i % 3 == 0) world().Destroy(&s->gameObject());
  }
  done = true;
  device.join();
  EXPECT_GT(Mix(1)[0], 0.4f);
}

TEST_F(SdlMixerTest, WithoutASoundDeviceTheNullMixerStays) {
  // SDL's dummy driver plays nothing: as good as no device.
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Reset(assets_);
  EXPECT_FALSE(audio().OpenDevice());
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  EXPECT_NE(audio().nullMixer(), nullptr);
  EXPECT_EQ(log().Count("sound: no audio device (SDL's dummy driver plays nothing); the game runs silent"), 1);
}

}  // namespace
