#include "engine/audio/SdlMixer.h"

#include <SDL.h>

#if defined(__linux__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundFile.h"
#include "engine/audio/VoiceGain.h"
#include "engine/base/Log.h"
#include "engine/data/FileIO.h"

namespace engine {

namespace {

constexpr int kDeviceFrames = 1024;  // about 21 ms at 48 kHz
// A sound file this much longer or shorter than its clip is worth a warning: the clip's
// length decides when it ends.
constexpr double kLengthSlack = 0.05;

void DeviceCallback(void* user, Uint8* stream, int bytes) {
  static_cast<VoiceMixer*>(user)->Mix(reinterpret_cast<float*>(stream),
                                      bytes / static_cast<int>(2 * sizeof(float)));
}

#if defined(__linux__)
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// On a machine without a sound card ALSA prints its own errors to stderr as SDL probes it;
// the one line that counts is ours.
void SilenceAlsaErrors() {
#if defined(__linux__)
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  static const bool done = [] {
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
      using SetHandler = int (*)(Handler);
      if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&QuietAlsa);
      // Kept open: the handler must stay in place while SDL uses the library.
    }
    return true;
  }();
  (void)done;
#endif
}

}  // namespace

std::unique_ptr<SdlMixer> SdlMixer::OpenDevice(Log& log, std::string& error) {
  SilenceAlsaErrors();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    if (error.empty()) error = "SDL's sound could not start";
    return nullptr;
  }
  const char* name = SDL_GetCurrentAudioDriver();
  const std::string driver = name ? name : "";
  if (driver.empty() || driver == "dummy" || driver == "disk") {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    error = "SDL's " + (driver.empty() ? std::string("missing") : driver) +
            " driver plays nothing";
    return nullptr;
  }
  auto mixer = std::make_unique<SdlMixer>(log, kPreferredRate);
  mixer->audioInit_ = true;
  SDL_AudioSpec want{};
  want.freq = kPreferredRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kDeviceFrames;
  want.callback = DeviceCallback;
  want.userdata = &mixer->mixer_;
  SDL_AudioSpec have{};
  // SDL converts to the device's own sample format and channels; the mixer follows its rate.
  mixer->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                       SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (mixer->device_ == 0) {
    error = SDL_GetError();
    if (error.empty()) error = "the output device did not open";
    return nullptr;
  }
  // The device starts paused, so the rate can still change.
  mixer->mixer_.SetOutputRate(have.freq);
  mixer->driver_ = driver;
  SDL_PauseAudioDevice(mixer->device_, 0);
  return mixer;
}

SdlMixer::SdlMixer(Log& log, int outputRate) : log_(log), mixer_(outputRate) {}

SdlMixer::~SdlMixer() {
  // Closing waits for a running callback, so the mixer outlives the device thread's last use.
  // (Decoding workers are waited for as their futures go.)
  if (device_) SDL_CloseAudioDevice(device_);
  if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixer::Keep(const std::filesystem::path& file, std::shared_ptr<const SoundData> data,
                    const std::string& clip, float length) {
  if (data && std::fabs(data->seconds() - length) > kLengthSlack) {
    log_.Warningf("{}: the sound lasts {:.3f} s, its clip \"{}\" {:.3f} s", file.string(),
                  data->seconds(), clip, length);
  }
  files_[file] = std::move(data);
}

std::shared_ptr<const SoundData> SdlMixer::Load(const AudioClip& clip) {
  const std::filesystem::path& file = clip.file();
  if (file.empty()) return nullptr;  // a clip made in code plays silent
  if (auto it = files_.find(file); it != files_.end()) return it->second;
  if (decoding_.count(file)) return nullptr;
  auto bytes = ReadFile(file);
  if (!bytes) {
    log_.Errorf("{}: can't read the sound file", file.string());
    files_[file] = nullptr;
    return nullptr;
  }
  if (bytes->size() <= backgroundBytes_) {
    Keep(file, DecodeSound(*bytes, file.string(), log_), clip.name(), clip.length());
    return files_[file];
  }
  // The worker has a log of its own: the World's is the main thread's.
  Decoding d;
  d.clip = clip.name();
  d.length = clip.length();
  d.result = std::async(std::launch::async, [bytes = std::move(*bytes), name = file.string()] {
    Log quiet;
    quiet.SetConsole(false);
    quiet.StartCapture();
    Decoded out;
    out.data = DecodeSound(bytes, name, quiet);
    out.lines = quiet.Captured();
    // SDL keeps its error text per thread; a thread SDL did not make must free it itself.
    SDL_TLSCleanup();
    return out;
  });
  decoding_.emplace(file, std::move(d));
  return nullptr;
}

void SdlMixer::FinishDecoding() {
  for (auto& [file, d] : decoding_) d.result.wait();
  CollectDecoded();
}

void SdlMixer::CollectDecoded() {
  if (decoding_.empty()) return;
  bool any = false;
  for (auto it = decoding_.begin(); it != decoding_.end();) {
    if (it->second.result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    Decoded done = it->second.result.get();
    for (const LogLine& line : done.lines) log_.Write(line.level, line.text);
    Keep(it->first, std::move(done.data), it->second.clip, it->second.length);
    it = decoding_.erase(it);
    any = true;
  }
  if (!any) return;
  for (auto& [id, v] : data_) {
    if (v.data || v.file.empty()) continue;
    if (auto f = files_.find(v.file); f != files_.end()) {
      v.data = f->second;
      v.file.clear();
    }
  }
}

VoiceId SdlMixer::Play(const AudioClip& clip, const VoiceParams& params, float startTime,
                       float delay) {
  const VoiceId id = voices_.Play(clip, params, startTime, delay);
  VoiceData v;
  v.data = Load(clip);
  if (!v.data && decoding_.count(clip.file())) v.file = clip.file();
  data_[id] = std::move(v);
  return id;
}

void SdlMixer::SetParams(VoiceId voice, const VoiceParams& params) {
  voices_.SetParams(voice, params);
}

void SdlMixer::SetPaused(VoiceId voice, bool paused) {
  voices_.SetPaused(voice, paused);
}

void SdlMixer::SetTime(VoiceId voice, float seconds) {
  voices_.SetTime(voice, seconds);
  if (auto it = data_.find(voice); it != data_.end()) ++it->second.seek;
}

void SdlMixer::Stop(VoiceId voice) {
  voices_.Stop(voice);
  data_.erase(voice);
}

bool SdlMixer::IsActive(VoiceId voice) const {
  return voices_.IsActive(voice);
}

float SdlMixer::Time(VoiceId voice) const {
  return voices_.Time(voice);
}

void SdlMixer::SetListener(const ListenerParams& listener) {
  listener_ = listener;
  voices_.SetListener(listener);
}

void SdlMixer::Advance(float realSeconds) {
  voices_.Advance(realSeconds);
  for (auto it = data_.begin(); it != data_.end();) {
    if (voices_.IsActive(it->first))
      ++it;
    else
      it = data_.erase(it);
  }
}

void SdlMixer::Commit() {
  CollectDecoded();
  struct Candidate {
    MixVoice voice;
    int priority;
  };
  std::vector<Candidate> list;
  list.reserve(voices_.voices().size());
  for (const NullMixer::Voice& v : voices_.voices()) {
    if (v.delay > 0.0f) continue;  // not started yet
    auto it = data_.find(v.id);
    if (it == data_.end() || !it->second.data) continue;  // silent: no sound file
    const StereoGain gain = VoiceGain(v.params, listener_);
    Candidate c;
    c.voice.id = v.id;
    c.voice.data = it->second.data;
    c.voice.time = v.time;
    c.voice.pitch = v.params.pitch;
    c.voice.loop = v.params.loop;
    c.voice.running = !v.paused && !listener_.paused;
    c.voice.gainLeft = gain.left;
    c.voice.gainRight = gain.right;
    c.voice.seek = it->second.seek;
    c.priority = v.params.priority;
    list.push_back(std::move(c));
  }
  // Too many voices: the most important (lowest priority value), then the loudest, sound.
  if (list.size() > static_cast<size_t>(VoiceMixer::kMaxVoices)) {
    std::stable_sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) {
      if (a.priority != b.priority) return a.priority < b.priority;
      return a.voice.gainLeft + a.voice.gainRight > b.voice.gainLeft + b.voice.gainRight;
    });
    list.resize(VoiceMixer::kMaxVoices);
  }
  std::vector<MixVoice> voices;
  voices.reserve(list.size());
  for (Candidate& c : list) voices.push_back(std::move(c.voice));
  mixer_.Publish(std::move(voices));
}

}  // namespace engine
