#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/MixerBackend.h"

namespace engine {

struct SoundData;

// One voice as the main thread last saw it, handed to the device thread.
struct MixVoice {
  VoiceId id = 0;
  std::shared_ptr<const SoundData> data;
  double time = 0.0;  // seconds into the clip
  float pitch = 1.0f;
  bool loop = false;
  bool running = true;  // false while paused: it holds where it is
  float gainLeft = 0.0f;
  float gainRight = 0.0f;
  std::uint32_t seek = 0;  // changes when the main thread moves the voice to another time
};

// The device thread's side of the sound: the main thread publishes the voices each frame, the
// device thread mixes them into its buffer. Each voice keeps its own read position so playback
// is smooth between frames; it follows the main thread's time whenever the two drift apart
// (a seek, a stall), so what plays is always what the engine's own clock says plays.
class VoiceMixer {
 public:
  static constexpr int kMaxVoices = 64;
  // Further apart than this, a voice jumps to the main thread's time.
  static constexpr double kMaxDriftSeconds = 0.1;
  // A voice that stops or pauses fades out over this long rather than cutting off (a click).
  static constexpr double kReleaseSeconds = 0.01;

  explicit VoiceMixer(int outputRate);

  int outputRate() const { return outputRate_; }
  // Only before mixing starts (the device told its rate).
  void SetOutputRate(int rate);

  // Main thread: the voices to sound from now on; past kMaxVoices the rest are dropped.
  void Publish(std::vector<MixVoice> voices);
  // Device thread (or a test): writes `frames` stereo frames, left then right, in [-1, 1].
  // Takes the lock only to pick up a new publication, and allocates nothing.
  void Mix(float* stereo, int frames);

 private:
  struct Cursor {
    VoiceId id = 0;
    double position = 0.0;  // in frames of the voice's data
    float gainLeft = 0.0f;
    float gainRight = 0.0f;
    std::uint32_t seek = 0;
    bool ended = false;  // a clip that does not loop ran past its samples
  };

  // A voice fading out after it stopped or paused.
  struct Release {
    std::shared_ptr<const SoundData> data;
    double position = 0.0;
    float pitch = 1.0f;
    bool loop = false;
    float gainLeft = 0.0f;
    float gainRight = 0.0f;
    int framesLeft = 0;
  };

  void Adopt();
  void StartRelease(const MixVoice& v, const Cursor& c);
  // Adds `frames` frames of `d` from `position` on (moved along), the gains stepping by dl and
  // dr each frame. False once a clip that does not loop ran out.
  bool Render(const SoundData& d, double& position, float pitch, bool loop, float gl, float gr,
              float dl, float dr, float* stereo, int frames) const;

  int outputRate_;
  std::mutex mutex_;
  std::vector<MixVoice> pending_;  // guarded by mutex_
  bool hasPending_ = false;        // guarded by mutex_
  // The device thread's own. The publication before the current one waits in `previous_`
  // until the next swap hands it back to the main thread, which frees it.
  std::vector<MixVoice> current_;
  std::vector<MixVoice> previous_;
  std::vector<Cursor> cursors_;
  std::vector<Cursor> nextCursors_;
  std::vector<Release> releases_;
};

}  // namespace engine
