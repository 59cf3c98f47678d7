#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/MixerBackend.h"
#include "engine/audio/NullMixer.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/base/Log.h"

namespace engine {

struct SoundData;

// The sound device backend. Which voices play and how far they have got is kept by the same
// bookkeeping as the null mixer, advanced on the main thread, so a run plays the same with or
// without a device; once per frame (Commit) the playing voices, their gains and their sound
// data are handed to the device thread, which only mixes them.
class SdlMixer : public MixerBackend {
 public:
  static constexpr int kPreferredRate = 48000;
  // Files larger than this decode on a worker thread (a long music file takes a good part of
  // a frame or more): their voices start once the samples are there.
  static constexpr size_t kBackgroundBytes = 32 * 1024;

  // Opens the default output device; null and the reason in `error` when none opens, or when
  // only SDL's dummy or disk driver does (they play nothing).
  static std::unique_ptr<SdlMixer> OpenDevice(Log& log, std::string& error);

  // A mixer without a device: Mix is called by hand.
  SdlMixer(Log& log, int outputRate);
  ~SdlMixer() override;
  SdlMixer(const SdlMixer&) = delete;
  SdlMixer& operator=(const SdlMixer&) = delete;

  VoiceId Play(const AudioClip& clip, const VoiceParams& params, float startTime,
               float delay) override;
  void SetParams(VoiceId voice, const VoiceParams& params) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void SetTime(VoiceId voice, float seconds) override;
  void Stop(VoiceId voice) override;
  bool IsActive(VoiceId voice) const override;
  float Time(VoiceId voice) const override;
  void SetListener(const ListenerParams& listener) override;
  void Advance(float realSeconds) override;
  void Commit() override;

  // What the device thread runs; `frames` stereo frames at outputRate().
  void Mix(float* stereo, int frames) { mixer_.Mix(stereo, frames); }
  int outputRate() const { return mixer_.outputRate(); }
  // The voices as the main thread keeps them.
  const NullMixer& voices() const { return voices_; }
  const std::string& driver() const { return driver_; }
  // From which size files decode on a worker thread.
  void SetBackgroundBytes(size_t bytes) { backgroundBytes_ = bytes; }
  // Waits for the files still decoding and hands them to their voices (tests).
  void FinishDecoding();

 private:
  struct VoiceData {
    std::shared_ptr<const SoundData> data;
    std::filesystem::path file;  // while its data is still decoding
    std::uint32_t seek = 0;
  };
  struct Decoded {
    std::shared_ptr<const SoundData> data;
    std::vector<LogLine> lines;  // what the decoder said, logged on the main thread
  };
  struct Decoding {
    std::future<Decoded> result;
    std::string clip;
    float length = 0.0f;
  };

  std::shared_ptr<const SoundData> Load(const AudioClip& clip);
  void Keep(const std::filesystem::path& file, std::shared_ptr<const SoundData> data,
            const std::string& clip, float length);
  // Takes in what the worker threads finished and hands it to the voices that wait for it.
  void CollectDecoded();

  Log& log_;
  NullMixer voices_;
  VoiceMixer mixer_;
  ListenerParams listener_;
  // By file, loaded on first play; a file that failed is kept as null so it is reported once.
  std::map<std::filesystem::path, std::shared_ptr<const SoundData>> files_;
  std::map<std::filesystem::path, Decoding> decoding_;
  size_t backgroundBytes_ = kBackgroundBytes;
  std::unordered_map<VoiceId, VoiceData> data_;
  std::uint32_t device_ = 0;
  bool audioInit_ = false;
  std::string driver_;
};

}  // namespace engine
