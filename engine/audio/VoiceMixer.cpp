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
  releases_.reserve(kMaxVoices);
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

void VoiceMixer::StartRelease(const MixVoice& v, const Cursor& c) {
  if (!v.data || c.ended) return;
  const int frames = std::max(1, static_cast<int>(kReleaseSeconds * outputRate_));
  if (releases_.size() == releases_.capacity()) releases_.erase(releases_.begin());
  releases_.push_back(Release{v.data, c.position, v.pitch, v.loop, c.gainLeft, c.gainRight, frames});
}

void VoiceMixer::Adopt() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!hasPending_) return;
    // The new publication comes in; the one before last goes back to be freed.
    previous_.swap(pending_);
    hasPending_ = false;
  }
  // previous_ now holds the new voices: make it current and keep the old ones until the next
  // swap, so their data lives while they fade out.
  current_.swap(previous_);
  nextCursors_.clear();
  for (const MixVoice& v : current_) {
    const double rate = v.data ? v.data->rate : 1.0;
    const double frames = v.data ? static_cast<double>(v.data->frames()) : 0.0;
    const double target = v.time * rate;
    const Cursor* old = nullptr;
    size_t oldIndex = 0;
    for (size_t k = 0; k < cursors_.size(); ++k)
      if (cursors_[k].id == v.id) {
        old = &cursors_[k];
        oldIndex = k;
      }
    Cursor c;
    c.id = v.id;
    c.seek = v.seek;
    c.position = target;
    const MixVoice* was = old ? &previous_[oldIndex] : nullptr;
    if (!old) {
      // A new voice the main thread has barely moved on plays from its very start, so its
      // onset is heard whole; one that starts further in glides in from silence.
      if (v.seek == 0 && v.time <= kMaxDriftSeconds) {
        c.position = 0.0;
        c.gainLeft = v.gainLeft;
        c.gainRight = v.gainRight;
      }
    } else if (old->seek == v.seek && !(old->ended && v.loop) &&
               Apart(old->position, target, frames, v.loop) <= kMaxDriftSeconds * rate) {
      // In step: it reads on from where it was, its gain gliding to the new one.
      c.position = old->position;
      c.ended = old->ended;
      c.gainLeft = old->gainLeft;
      c.gainRight = old->gainRight;
    } else {
      // A seek or a stall: the old place fades out as the new one fades in.
      if (was->running) StartRelease(*was, *old);
    }
    // A voice that pauses fades out, and comes back gliding in from silence.
    if (old && !v.running && was->running && c.gainLeft + c.gainRight > 0.0f) {
      StartRelease(*was, *old);
      c.gainLeft = c.gainRight = 0.0f;
    }
    nextCursors_.push_back(c);
  }
  // Voices that are gone fade out.
  for (size_t k = 0; k < cursors_.size(); ++k) {
    bool kept = false;
    for (const MixVoice& v : current_) kept = kept || v.id == cursors_[k].id;
    if (!kept && previous_[k].running) StartRelease(previous_[k], cursors_[k]);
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
    const float dl = (v.gainLeft - c.gainLeft) / static_cast<float>(frames);
    const float dr = (v.gainRight - c.gainRight) / static_cast<float>(frames);
    c.ended = !Render(*v.data, c.position, v.pitch, v.loop, c.gainLeft, c.gainRight, dl, dr, stereo,
                      frames);
    c.gainLeft = v.gainLeft;
    c.gainRight = v.gainRight;
  }
  for (Release& r : releases_) {
    const int n = std::min(frames, r.framesLeft);
    const float dl = -r.gainLeft / static_cast<float>(r.framesLeft);
    const float dr = -r.gainRight / static_cast<float>(r.framesLeft);
    if (!Render(*r.data, r.position, r.pitch, r.loop, r.gainLeft, r.gainRight, dl, dr, stereo, n))
      r.framesLeft = 0;
    else
      r.framesLeft -= n;
    r.gainLeft += dl * static_cast<float>(n);
    r.gainRight += dr * static_cast<float>(n);
  }
  releases_.erase(std::remove_if(releases_.begin(), releases_.end(),
                                 [](const Release& r) { return r.framesLeft <= 0; }),
                  releases_.end());
  for (size_t k = 0; k < 2 * static_cast<size_t>(frames); ++k)
    stereo[k] = std::clamp(stereo[k], -1.0f, 1.0f);
}

bool VoiceMixer::Render(const SoundData& d, double& position, float pitch, bool loop, float gl,
                        float gr, float dl, float dr, float* stereo, int frames) const {
  const size_t n = d.frames();
  if (n == 0 || d.rate <= 0) return false;
  const float* s = d.samples.data();
  const bool stereoData = d.channels == 2;
  const double step = static_cast<double>(pitch) * d.rate / outputRate_;
  const double end = static_cast<double>(n);
  double pos = position;
  for (int f = 0; f < frames; ++f) {
    if (!(pos >= 0.0 && pos < end)) {
      if (!loop || !std::isfinite(pos)) {
        position = pos;
        return false;
      }
      pos = std::fmod(pos, end);
      if (pos < 0.0) pos += end;
      if (pos >= end) pos = 0.0;
    }
    const size_t i0 = static_cast<size_t>(pos);
    const float t = static_cast<float>(pos - static_cast<double>(i0));
    size_t i1 = i0 + 1;
    // Past the last sample a loop reads its start again, a one-shot fades to silence.
    const bool wraps = i1 >= n;
    if (wraps) i1 = 0;
    const float w1 = wraps && !loop ? 0.0f : t;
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
  position = pos;
  return true;
}

}  // namespace engine
