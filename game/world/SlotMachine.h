#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventBinding.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace vorlane {

// A row of reels that turn about their local x axis, each showing `NumberOfItemsPerReel`
// equally spaced symbols. A spin stops the reels one after another on a symbol and reports
// where they stopped and whether all show the same one. No stake, odds or payout.
class SlotMachine : public engine::Component {
  VORLANE_COMPONENT(SlotMachine)

 public:
  using Listener = std::function<void(engine::GameObject&)>;
  enum SoundKind { kSpinSound = 1, kStopSound = 2, kWinSound = 3 };

  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnDisable() override;
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  // A timed spin.
  void StartStopReels();
  // An open-ended spin, going on until StopReels.
  void StartReels();
  void StopReels();
  // One reel turned by one symbol, then evaluated.
  void NudgeReels(bool up, int reel);
  // Snaps an angle onto a symbol (the fixed one with fix-spin); returns the new angle.
  float JumpToNearest(float& angle, int fixedSymbol) const;
  float NewRotation(float angle) const;
  int GetValue(float angle) const;
  void ReelsFinishedRolling();
  void PlaySlotSound(int kind, float volume);

  int AddOnReelsFinished(Listener l);
  void RemoveOnReelsFinished(int handle);
  int AddOnFullMatch(Listener l);
  void RemoveOnFullMatch(int handle);

  // False when the set-up found no reels (every operation is then a no-op).
  bool ready() const { return ready_; }
  bool spinning() const { return spinning_; }
  // The machine's own stream of draws, so that spinning never shifts the game's.
  engine::Random& random() { return random_; }

  float PreSpinDuration = 2.0f;
  int NumberOfItemsPerReel = 8;
  float ReelIncrements = 45.0f;
  std::vector<engine::Ref<engine::GameObject>> Reel;
  bool EnableFixSpin = false;
  std::vector<int> FixSpinReel;
  std::vector<int> EndReelValues;
  std::vector<float> Reel_Rotation;
  float SpeedModifier = 1000.0f;
  bool bSpinIt = false;
  bool EnableSound = true;
  std::string Spin, Stop, Win;
  // Scene bindings raised with the machine's object, beside the code listeners.
  std::vector<engine::EventBinding> OnReelsFinished;
  std::vector<engine::EventBinding> OnFullMatch;

 private:
  struct Listeners {
    int next = 1;
    std::vector<std::pair<int, Listener>> list;
    int Add(Listener l);
    void Remove(int handle);
    void Raise(engine::GameObject& go) const;
  };

  void SetUp();
  engine::Routine SpinRoutine(bool timed);
  engine::GameObject* ReelObject(int i, const char* failure);
  void SpinReel(int i);
  void SetReelRotation(int i);

  bool setUp_ = false;
  bool ready_ = false;
  bool spinning_ = false;
  Listeners reelsFinished_;
  Listeners fullMatch_;
  engine::Ref<engine::AudioSource> source_;
  engine::Random random_;
};

}  // namespace vorlane
