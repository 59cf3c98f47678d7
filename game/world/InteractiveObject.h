#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/player/PlayerAction.h"
#include "game/ui/NoteType.h"
#include "game/world/InteractiveBase.h"
#include "game/world/MapMarkType.h"

namespace engine {
class Collider;
class GameObject;
class Transform;
}  // namespace engine

namespace vorlane {

class InteractiveButton;
class PlayerData;

// What an action icon calls on the object it drives.
class IInteractiveObject {
 public:
  virtual ~IInteractiveObject() = default;
  virtual void OnInteract() = 0;
  virtual void OnInRange() = 0;
  virtual void OnOutOfRange() = 0;
  virtual void OnEnterArea() = 0;
  virtual void OnLeaveArea() = 0;
  virtual void HighlightOn(engine::Color c) = 0;
  virtual void HighlightOff() = 0;
  virtual engine::Transform* Xform() = 0;
  virtual std::string objectName() const = 0;
};

// One observation text: its pages.
struct ObservationEntry {
  std::vector<std::string> description;
  void Read(engine::Fields& f);
};

// The pieces of a saved state string "<locked><inspected><keyName>@<stored>^<entries>", read
// without ever failing: a missing character reads as "0", a missing piece as empty.
struct InteractiveStateParts {
  std::string lockPart;  // before the first "@"
  std::string stored;    // between "@" and "^" ("" without an "@")
  bool hasEntries = false;
  std::string entries;  // after the first "^"
  bool locked = false;
  bool inspected = false;
  std::string keyName;

  static InteractiveStateParts Parse(std::string_view state);
};

// A world object the player walks up to and uses: an action icon while near and facing it,
// observation texts read one per use, an optional note, a lock opened by a named key, a
// refusal in the dark, and the object's own action, reported to the player hub. Its state
// string is restored by the area load and collected again at each save.
class InteractiveObject : public InteractiveBase, public IInteractiveObject {
  VORLANE_COMPONENT(InteractiveObject)

 public:
  static constexpr char stateSeparator = '^';
  static constexpr char entrySeparator = '|';
  static constexpr char descriptionSeparator = '_';
  static constexpr char lockedStateSeparator = '@';

  void Read(engine::Fields& f) override;
  void Awake() override;
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnDestroy() override;

  // --- InteractiveBase ---
  bool sleeping() const override { return sleeping_; }
  void SetSleeping(bool value) override;
  std::string state() const override;
  void Init(const std::string& stateStr) override;
  void OnAreaLoadedComplete() override;
  void OnActivate() override;

  // --- IInteractiveObject ---
  void HighlightOn(engine::Color c) override;
  void HighlightOff() override;
  engine::Transform* Xform() override { return xform.Get(); }
  std::string objectName() const override;
  void OnInteract() override;
  void OnInRange() override;
  void OnOutOfRange() override;
  void OnEnterArea() override;
  void OnLeaveArea() override;

  // --- The object's own operations ---
  // Run when the object is created; each kind does its own set-up first, then calls this.
  virtual void Create();
  virtual void InitState(const std::string& objState);
  virtual bool CheckLocked();
  virtual void ShowUnlock();
  virtual void UnlockObject();
  virtual void OnEntryConfirm();
  virtual void OnNoteClosed();

  // Objectives unlock without a key.
  void RemoteUnlock();
  void Enable();
  void Disable();

  void UnhideActionButton(bool doSelect);
  void UnhideActionButton() { UnhideActionButton(true); }
  void LoadEntry();
  void LoadEntry(const ObservationEntry& entry);
  void LoadLockedMessage();
  void OnLockedMessageConfirm();
  void LoadNewObservationEntry(const ObservationEntry& oEntry);
  void InitEntries(const std::string& entriesString);
  void ResetEntryIndex() { entryIndex_ = 0; }
  void BroadcastAction();
  void PlaySound(const std::string& clip);
  void PlaySoundAtPlayer(const std::string& clip);
  void Sparkle();

  // --- Read-outs ---
  bool enableAction() const { return enableAction_ && (!showNote || hasShownNote); }
  void SetEnableAction(bool value) { enableAction_ = value; }
  bool isActive() const { return active; }
  bool visible() const { return isVisible; }
  int entryIndex() const { return entryIndex_; }
  const std::vector<ObservationEntry>& observationEntries() const { return observationEntries_; }
  engine::Vec3 focalPosition() const;

  void OnVisible() override { isVisible = true; }
  void OnInvisible() override { isVisible = false; }

  // --- Message markup ---
  // Each text in place: a word in angle brackets takes the keyword colour, the rest the
  // message colour; converting a converted text again changes nothing.
  static std::vector<std::string>* FormatMessage(std::vector<std::string>* msg, bool richText);
  static std::string FormatMessage(std::string str, bool richText);
  static std::string FormatMessageBlack(std::string str);
  // The colour codes from the interface's keyword and message colours, once they are known.
  static void EnsureColorCodes();
  static const std::string& keyWordColor();
  static const std::string& messageColor();
  static std::string GetObservationEntriesFromState(std::string_view str);
  // A trapezoid wave of period minDuration + maxDuration + 2 × transitionDuration.
  static float PingPong(float t, float max, float minDuration, float maxDuration,
                        float transitionDuration);
  // The object the player used last, while it is in range.
  static InteractiveObject* activeObject();

  // --- Editor values ---
  MapMarkType mapMark = MapMarkType::None;
  engine::Ref<InteractiveButton> iButton;
  bool testPlayerFacing = true;
  bool displayDarkMessage = true;
  bool enableSparkle = false;
  float sparkleInterval = 5.0f;
  bool locked = false;
  std::string keyName;
  std::vector<std::string> lockedMessage;
  std::string lockedSound;
  std::string unlockedSound;
  engine::Ref<engine::GameObject> interactionEffect;
  bool showNote = false;
  NoteType noteType = NoteType::Dirty;
  std::string noteText;
  bool hasShownNote = false;
  bool broadCastAction = true;
  bool inspectable = true;
  bool isVisible = false;
  PlayerAction action = PlayerAction::Inspect;
  bool hasInspected = false;

  // --- State of the run ---
  engine::Ref<engine::Transform> xform;
  engine::Ref<engine::Collider> col;
  bool active = false;
  bool initialized() const { return initialized_; }

 protected:
  void Dispatch(PlayerAction a);
  // The whole string with `stored` as the object's own part.
  std::string ComposeState(const std::string& stored) const;

  std::vector<ObservationEntry> observationEntries_;
  int entryIndex_ = 0;
  bool enableAction_ = false;
  bool updatingSparkle_ = false;
  bool initialized_ = false;

 private:
  engine::Routine SparkleRoutine();
  bool IsPlayerBody(const engine::Collider& other) const;
};

}  // namespace vorlane
