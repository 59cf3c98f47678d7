// Cost of the device thread's mixing: N voices (mono 22.05 kHz, resampled to 48 kHz, some
// stereo, some at another pitch) into one 1024-frame buffer, what SDL asks for every 21 ms.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/audio/SoundFile.h"
#include "engine/audio/VoiceMixer.h"

namespace {

constexpr int kFrames = 1024;

std::shared_ptr<const engine::SoundData> Noise(int channels, unsigned seed) {
  auto d = std::make_shared<engine::SoundData>();
  d->rate = 22050;
  d->channels = channels;
  d->samples.resize(static_cast<size_t>(d->rate) * channels);
  unsigned x = seed;
  for (float& s : d->samples) {
    x = x * 1664525u + 1013904223u;
    s = static_cast<float>(x >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
  }
  return d;
}

void BM_MixVoices(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::VoiceMixer mixer(48000);
  std::vector<engine::MixVoice> voices;
  for (int i = 0; i < n; ++i) {
    engine::MixVoice v;
    v.id = static_cast<engine::VoiceId>(i + 1);
    v.data = Noise(i % 4 == 0 ? 2 : 1, static_cast<unsigned>(i));
    v.pitch = 0.8f + 0.05f * static_cast<float>(i % 8);
    v.loop = true;
    v.gainLeft = 0.02f;
    v.gainRight = 0.015f;
    voices.push_back(v);
  }
  std::vector<float> out(2 * kFrames);
  for (auto _ : state) {
    // A fresh publication every other buffer, as at 30 frames a second.
    if (state.iterations() % 2 == 0) mixer.Publish(voices);
    mixer.Mix(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  // Time is per buffer; the device needs one every 21.3 ms.
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_MixVoices)->Arg(8)->Arg(32)->Arg(64);

}  // namespace
