#include "engine/audio/VoiceMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundFile.h"

namespace engine {

namespace {

// How far apart two read positions are, the short way round for a loop.
double Apart(double a, double b, double frames, bool loop) {
  double d = std::fabs(a - b);
  if (loop && frames > 0.0) {
    d = std::fmod(d, frames);
    d = std::min(d, frames - d);
  }
  return d;
}

}  // namespace

VoiceMixer::VoiceMixer(int outputRate) : outputRate_(std::max(1, outputRate)) {
  // Reserved once, so the device thread never allocates.
  cursors_.reserve(kMaxVoices);
  nextCursors_.reserve(kMaxVoices);
}

void VoiceMixer::SetOutputRate(int rate) {
  outputRate_ = std::max(1, rate);
}

void VoiceMixer::Publish(std::vector<MixVoice> voices) {
  if (voices.size() > static_cast<size_t>(kMaxVoices)) voices.resize(kMaxVoices);
  std::vector<MixVoice> old;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    old.swap(pending_);
    pending_.swap(voices);
    hasPending_ = true;
  }
  // `old` (and with it any sound data only it held) is freed here, on the main thread.
}

void VoiceMixer::Adopt() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!hasPending_) return;
    current_.swap(pending_);
    hasPending_ = false;
  }
  nextCursors_.clear();
  for (const MixVoice& v : current_) {
    const double rate = v.data ? v.data->rate : 1.0;
    const double frames = v.data ? static_cast<double>(v.data->frames()) : 0.0;
    const double target = v.time * rate;
    const Cursor* old = nullptr;
    for (const Cursor& c : cursors_)
      if (c.id == v.id) old = &c;
    Cursor c;
    c.id = v.id;
    c.seek = v.seek;
    c.position = target;
    // A new voice starts at its own gain; a known one glides from where it was.
    c.gainLeft = old ? old->gainLeft : v.gainLeft;
    c.gainRight = old ? old->gainRight : v.gainRight;
    if (old && old->seek == v.seek && !(old->ended && v.loop) &&
        Apart(old->position, target, frames, v.loop) <= kMaxDriftSeconds * rate) {
      c.position = old->position;
      c.ended = old->ended;
    }
    nextCursors_.push_back(c);
  }
  cursors_.swap(nextCursors_);
}

void VoiceMixer::Mix(float* stereo, int frames) {
  if (!stereo || frames <= 0) return;
  Adopt();
  std::fill(stereo, stereo + 2 * static_cast<size_t>(frames), 0.0f);
  for (size_t i = 0; i < cursors_.size(); ++i) {
    Cursor& c = cursors_[i];
    const MixVoice& v = current_[i];
    if (!v.running || c.ended || !v.data) continue;
    const SoundData& d = *v.data;
    const size_t n = d.frames();
    if (n == 0 || d.rate <= 0) continue;
    const float* s = d.samples.data();
    const bool stereoData = d.channels == 2;
    const double step = static_cast<double>(v.pitch) * d.rate / outputRate_;
    const float dl = (v.gainLeft - c.gainLeft) / static_cast<float>(frames);
    const float dr = (v.gainRight - c.gainRight) / static_cast<float>(frames);
    float gl = c.gainLeft;
    float gr = c.gainRight;
    double pos = c.position;
    for (int f = 0; f < frames; ++f) {
      if (!(pos >= 0.0 && pos < static_cast<double>(n))) {
        if (!v.loop || !std::isfinite(pos)) {
          c.ended = true;
          break;
        }
        pos = std::fmod(pos, static_cast<double>(n));
        if (pos < 0.0) pos += static_cast<double>(n);
        if (pos >= static_cast<double>(n)) pos = 0.0;
      }
      const size_t i0 = static_cast<size_t>(pos);
      const float t = static_cast<float>(pos - static_cast<double>(i0));
      size_t i1 = i0 + 1;
      // Past the last sample a loop reads its start again, a one-shot fades to silence.
      const bool wraps = i1 >= n;
      if (wraps) i1 = 0;
      const float w1 = wraps && !v.loop ? 0.0f : t;
      float left, right;
      if (stereoData) {
        left = s[2 * i0] * (1.0f - t) + s[2 * i1] * w1;
        right = s[2 * i0 + 1] * (1.0f - t) + s[2 * i1 + 1] * w1;
      } else {
        left = right = s[i0] * (1.0f - t) + s[i1] * w1;
      }
      gl += dl;
      gr += dr;
      stereo[2 * f] += left * gl;
      stereo[2 * f + 1] += right * gr;
      pos += step;
    }
    c.position = pos;
    c.gainLeft = v.gainLeft;
    c.gainRight = v.gainRight;
  }
  for (size_t k = 0; k < 2 * static_cast<size_t>(frames); ++k)
    stereo[k] = std::clamp(stereo[k], -1.0f, 1.0f);
}

}  // namespace engine
