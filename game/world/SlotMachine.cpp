/*
 * Turns a row of reels frame by frame in a routine, stops them from first to last on a symbol and
 * reports the result. Awake runs the set-up, and the spin, nudge and evaluation methods do nothing
 * until that has set ready_. Reel_Rotation holds the angles that spinning, snapping and nudging
 * change; ReelsFinishedRolling reads them back into EndReelValues and raises the code listeners
 * and scene bindings. The flag bSpinIt keeps an open-ended spin going, while spinning_ keeps a
 * second routine from starting.
 */
#include "game/world/SlotMachine.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Random.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/fx/AudioManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(SlotMachine)

namespace {

// Brings an angle into 0 up to but not including 360: -45 becomes 315 and 370 becomes 10.
float Wrap360(float angle) {
  angle = std::fmod(angle, 360.0f);
  if (angle < 0.0f) angle += 360.0f;
  // fmod of a value just below 0 can come back as 360 after the add.
  return angle >= 360.0f ? 0.0f : angle;
}

}  // namespace

// Handles count up from 1 and are not reused, so an old handle cannot remove a later listener.
int SlotMachine::Listeners::Add(Listener l) {
  const int h = next++;
  list.emplace_back(h, std::move(l));
  return h;
}

void SlotMachine::Listeners::Remove(int handle) {
  std::erase_if(list, [handle](const auto& e) { return e.first == handle; });
}

void SlotMachine::Listeners::Raise(engine::GameObject& go) const {
  // Copied: a listener may remove itself.
  const auto copy = list;
  for (const auto& [h, l] : copy)
    if (l) l(go);
}

void SlotMachine::Read(engine::Fields& f) {
  f.field("PreSpinDuration", PreSpinDuration)
      .field("NumberOfItemsPerReel", NumberOfItemsPerReel)
      .refs("Reel", Reel)
      .field("EnableFixSpin", EnableFixSpin)
      .field("FixSpinReel", FixSpinReel)
      .field("SpeedModifier", SpeedModifier)
      .field("EnableSound", EnableSound)
      .field("Spin", Spin)
      .field("Stop", Stop)
      .field("Win", Win)
      .field("OnReelsFinished", OnReelsFinished)
      .field("OnFullMatch", OnFullMatch);
}

void SlotMachine::Awake() {
  source_.Reset(GetComponent<engine::AudioSource>());
  // Seeding from the name means that two machines with the same name draw the same stop delays.
  random_.Seed(static_cast<std::uint32_t>(std::hash<std::string>{}(gameObject().name())));
  SetUp();
}

void SlotMachine::SetUp() {
  // Marked as done before the checks, so a failed set-up is not tried again and the machine stays
  // unready.
  if (setUp_) return;
  setUp_ = true;
  engine::Log& log = world().log();
  if (Reel.empty()) {
    log.Errorf("{}: Reels and FixSpin size cannot be zero", gameObject().name());
    return;
  }
  if (NumberOfItemsPerReel <= 0) {
    log.Errorf("{}: a slot machine needs at least one symbol per reel, not {}", gameObject().name(),
               NumberOfItemsPerReel);
    return;
  }
  // The fixed symbols only matter with fix-spin: a machine without them still spins freely.
  if (FixSpinReel.empty()) {
    log.Warningf("{}: Reels and FixSpin size cannot be zero", gameObject().name());
    EnableFixSpin = false;
  } else if (FixSpinReel.size() != Reel.size()) {
    log.Warningf("{}: Reels and FixSpin size must be the same", gameObject().name());
    EnableFixSpin = false;
  }
  Reel_Rotation.assign(Reel.size(), 0.0f);
  EndReelValues.assign(Reel.size(), 0);
  // Degrees between two symbols: eight per reel give 45.
  ReelIncrements = 360.0f / static_cast<float>(NumberOfItemsPerReel);
  ready_ = true;
}

// Returns null and logs when the index is out of range or the reel's reference is empty.
engine::GameObject* SlotMachine::ReelObject(int i, const char* failure) {
  engine::GameObject* go = i >= 0 && i < static_cast<int>(Reel.size()) ? Reel[i].Get() : nullptr;
  if (!go)
    world().log().Errorf("Number of Reels = {}, but you have {}", Reel.size(), failure);
  return go;
}

float SlotMachine::NewRotation(float angle) const {
  // Counts in whole turns and keeps the fraction: at 350 degrees, speed 1000 and a frame of 0.02
  // s, 370 / 360 leaves 0.028 of a turn, which is 10 degrees.
  const float turned = (angle + world().time().deltaTime() * SpeedModifier) / 360.0f;
  return Wrap360((turned - std::floor(turned)) * 360.0f);
}

void SlotMachine::SetReelRotation(int i) {
  if (engine::GameObject* go = Reel[i].Get())
    go->transform().SetLocalEulerAngles(engine::Vec3(Reel_Rotation[i], 0.0f, 0.0f));
}

void SlotMachine::SpinReel(int i) {
  Reel_Rotation[i] = NewRotation(Reel_Rotation[i]);
  SetReelRotation(i);
}

float SlotMachine::JumpToNearest(float& angle, int fixedSymbol) const {
  // With fix-spin the current angle is ignored: symbol 3 of eight gives 135.
  if (EnableFixSpin) {
    angle = Wrap360(ReelIncrements * static_cast<float>(fixedSymbol));
    return angle;
  }
  // Halves go to the even neighbour; the last symbol's far half wraps to 0.
  const float k = std::nearbyint(angle / ReelIncrements);
  const int n = NumberOfItemsPerReel;
  // With eight symbols, 350 / 45 = 7.78 rounds to 8 and wraps to symbol 0. Adding n before the
  // second remainder keeps negative angles in range, so -45 gives 7.
  const int symbol = ((static_cast<int>(k) % n) + n) % n;
  angle = static_cast<float>(symbol) * ReelIncrements;
  return angle;
}

int SlotMachine::GetValue(float angle) const {
  if (!ready_) return -1;
  // A snapped angle is k × increment; that divided back can land a hair below k when the
  // increment is not exact in binary (seven symbols), so allow for it before taking the
  // whole part.
  const int k = static_cast<int>(std::floor(angle / ReelIncrements + 1e-3f));
  // The remainder is needed because the allowance can lift an angle just short of a full turn to
  // one symbol too many: 359.99 with eight symbols gives 8, which must read as 0.
  return ((k % NumberOfItemsPerReel) + NumberOfItemsPerReel) % NumberOfItemsPerReel;
}

void SlotMachine::StartStopReels() {
  if (!ready_) return;
  if (spinning_) {
    world().log().Info("The reels are still turning; the new spin waits for them");
    return;
  }
  StartRoutine(SpinRoutine(true), "Spin");
}

void SlotMachine::StartReels() {
  if (!ready_) return;
  // Set before the spinning_ check, so a call can withdraw a StopReels that the running loop has
  // not yet seen. The new routine also needs it set, or it would skip the open-ended phase.
  bSpinIt = true;
  if (spinning_) return;
  StartRoutine(SpinRoutine(false), "Spin");
}

// Only ends the open-ended phase; the reels then stop one by one after their random delays. A
// timed spin does not read the flag.
void SlotMachine::StopReels() { bSpinIt = false; }

void SlotMachine::OnDisable() {
  // The spin ends with the component; the next start must not wait for it.
  StopRoutine("Spin");
  // A stopped routine never reaches its own reset of this flag. No result is raised, and reels
  // still turning keep their angle between symbols.
  spinning_ = false;
  bSpinIt = false;
}

engine::Routine SlotMachine::SpinRoutine(bool timed) {
  spinning_ = true;
  const int n = static_cast<int>(Reel.size());
  std::vector<bool> done(n, false);
  std::vector<float> stopTime(n, 0.0f);
  // -1 stands for no result until ReelsFinishedRolling fills the values in.
  std::fill(EndReelValues.begin(), EndReelValues.end(), -1);
  PlaySlotSound(kSpinSound, 1.0f);

  if (!timed) {
    while (bSpinIt) {
      for (int i = 0; i < n; ++i) {
        if (!ReelObject(i, "not assigned all the reel objects.")) {
          // A missing reel ends the spin without a result; clearing the flag keeps later starts
          // possible.
          spinning_ = false;
          co_return;
        }
        SpinReel(i);
      }
      co_await engine::NextFrame{};
    }
  }

  engine::Random& random = random_;
  const float start = world().time().time();
  float passed = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float draw = random.Range(0.5f, 2.0f);
    // Each stop time builds on the one before, so the reels stop in order. Draws of 1.0, 0.5 and
    // 1.5 after a pre-spin of 2 s give 3.0, 3.5 and 5.0; after an open-ended spin they give 1.0,
    // 1.5 and 3.0.
    stopTime[i] = (i == 0 ? (timed ? PreSpinDuration : 0.0f) : stopTime[i - 1]) + draw;
  }
  while (passed < stopTime[n - 1]) {
    passed = world().time().time() - start;
    for (int i = 0; i < n; ++i) {
      if (!ReelObject(i, "not assigned all the reel objects.")) {
        spinning_ = false;
        co_return;
      }
      // A stopped reel must be skipped, or it would snap and sound again every frame.
      if (done[i]) continue;
      if (passed < stopTime[i]) {
        SpinReel(i);
      } else {
        // Without fix-spin the list may be shorter than the row of reels, hence the bounds check;
        // the 0 passed instead is then ignored.
        JumpToNearest(Reel_Rotation[i], i < static_cast<int>(FixSpinReel.size()) ? FixSpinReel[i] : 0);
        SetReelRotation(i);
        PlaySlotSound(kStopSound, 1.0f);
        done[i] = true;
      }
    }
    // Once the last stop time has passed there is no further wait, so the result follows in the
    // same frame.
    if (passed < stopTime[n - 1]) co_await engine::NextFrame{};
  }
  // Cleared before the report, so a listener already finds the machine free for another spin.
  spinning_ = false;
  ReelsFinishedRolling();
}

void SlotMachine::NudgeReels(bool up, int reel) {
  if (!ready_) return;
  if (!ReelObject(reel, "tried to nudge a invalid reel.")) return;
  // With eight symbols, down from 0 gives -45, wrapped to 315, which is symbol 7.
  Reel_Rotation[reel] = Wrap360(Reel_Rotation[reel] + (up ? ReelIncrements : -ReelIncrements));
  SetReelRotation(reel);
  PlaySlotSound(kStopSound, 1.0f);
  ReelsFinishedRolling();
}

void SlotMachine::ReelsFinishedRolling() {
  if (!ready_) return;
  bool match = true;
  for (size_t i = 0; i < Reel_Rotation.size(); ++i) {
    EndReelValues[i] = GetValue(Reel_Rotation[i]);
    // Comparing neighbours is enough to show that all are equal; a single reel always counts as a
    // match.
    if (i > 0 && EndReelValues[i] != EndReelValues[i - 1]) match = false;
  }
  // A callback may destroy the machine, so the reference is tested before its members are touched
  // again.
  engine::Ref<SlotMachine> self(this);
  engine::GameObject& go = gameObject();
  const engine::MessageArg arg = engine::Ref<engine::Object>(&go);
  if (match) {
    world().log().Infof("{}: full match on symbol {}", go.name(), EndReelValues.front());
    PlaySlotSound(kWinSound, 1.0f);
    fullMatch_.Raise(go);
    if (!self) return;
    engine::EventBinding::InvokeAll(OnFullMatch, arg);
    if (!self) return;
  }
  reelsFinished_.Raise(go);
  if (!self) return;
  engine::EventBinding::InvokeAll(OnReelsFinished, arg);
}

void SlotMachine::PlaySlotSound(int kind, float volume) {
  if (!EnableSound) return;
  const std::string* name = kind == kSpinSound   ? &Spin
                            : kind == kStopSound ? &Stop
                            : kind == kWinSound  ? &Win
                                                 : nullptr;
  // An unknown kind, an empty name, a missing source or a clip that is not found just plays
  // nothing.
  if (!name || name->empty()) return;
  engine::AudioSource* src = source_.Get();
  if (!src) return;
  if (const engine::AudioClip* clip = engine::AudioClip::Find(*name))
    src->PlayOneShot(clip, volume * AudioManager::UserVolume(AudioSourceType::SoundEffect));
}

int SlotMachine::AddOnReelsFinished(Listener l) { return reelsFinished_.Add(std::move(l)); }
void SlotMachine::RemoveOnReelsFinished(int handle) { reelsFinished_.Remove(handle); }
int SlotMachine::AddOnFullMatch(Listener l) { return fullMatch_.Add(std::move(l)); }
void SlotMachine::RemoveOnFullMatch(int handle) { fullMatch_.Remove(handle); }

bool SlotMachine::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  // Built once, on the first message, and shared by all machines, as the target is passed to
  // Dispatch.
  static const auto table = engine::MessageTable<SlotMachine>()
                                .On("StartStopReels", &SlotMachine::StartStopReels)
                                .On("StartReels", &SlotMachine::StartReels)
                                .On("StopReels", &SlotMachine::StopReels)
                                .On("ReelsFinishedRolling", &SlotMachine::ReelsFinishedRolling);
  return table.Dispatch(*this, name, arg);
}

}  // namespace vorlane
