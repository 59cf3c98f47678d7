#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/objectives/ObjectiveData.h"
#include "game/core/objectives/PowerOnEvent.h"
#include "game/items/GameItem.h"
#include "game/player/PlayerAction.h"
#include "game/ui/MessageWindow.h"

namespace engine {
class Collider;
}  // namespace engine

namespace vorlane {

class DialogueTrigger;
class Door;
class EnemyArea;
class InspectableObject;
class InteractiveNPC;
class InteractiveObject;
class ObjectiveCompletionTrigger;
class ObjectiveDatabase;
class ObjectiveTrigger;

// The story's single ordered chain of objectives, on the player hub's object. It checks every
// action world objects report against the current objective, completes it when action and
// target match (or a trigger, the held items or a hand-in complete it), hands out its reward,
// starts the game phase it names, shows its texts on the objective button and asks for an
// auto-save. Optional objectives run beside the main one. The whole progress is one short
// string saved in the player file: the index in two digits, the activation flag and the
// optional objective's flag ("0710").
class ObjectiveManager : public engine::Component {
  VORLANE_COMPONENT(ObjectiveManager)

 public:
  void Read(engine::Fields& f) override;

  // --- The database ---
  // Read from resources on first use; a damaged file leaves the chain empty (and says so),
  // and the saved progress is then kept as it was read.
  ObjectiveDatabase* database();
  void SetDatabase(std::shared_ptr<ObjectiveDatabase> db);
  // A chain of the given objectives (tests and tools).
  void SetObjectives(std::vector<ObjectiveData> main, std::vector<ObjectiveData> optional = {});
  const std::vector<ObjectiveData>& objectives();
  const std::vector<ObjectiveData>& optionalObjectives();

  // --- The progress string ---
  void Init(const std::string& initStr);
  std::string state() const;
  static int ParseObjectiveIndex(const std::string& s);
  static bool ParseObjectiveActive(const std::string& s);
  static bool ParseOptionalObjectiveActive(const std::string& s);
  static std::string GetObjectiveIndexString(int index);

  // --- What the world reports ---
  // The only road for reported actions (the player hub calls it).
  void CheckPlayerAction(PlayerAction action, const std::string& targetId);
  // Binds the objectives' targets and the triggers to the area just loaded.
  void InitObjectiveTargets();
  // One second after the player is enabled.
  void LateInit();
  // Whether the items cover the current fetch objective; completes it unless it must be
  // handed in at the vendor.
  bool CheckForQuestItems(const std::vector<GameItemPtr>& questItems);
  // The same with the quest items and keys now held.
  bool CheckForQuestItems();
  // Whether the items cover the current fetch objective, without completing it; a hand-in
  // it needs is then due (told and saved once).
  bool CheckQuestItems(const std::vector<GameItemPtr>& questItems);
  bool CheckQuestItems();
  // Completes the current objective when it fetches exactly this item's base id.
  void CheckKeyForObjective(const GameItemPtr& item);
  // The vendor took the fetched items.
  void AdvanceObjectiveFromFetchTurnIn();
  // Activates the current objective when `i` is its index and it isn't yet (true when it did).
  bool ActivateObjective(int i);
  // Completes the current objective when `i` is its index (true when it did).
  bool CompleteObjective(int i);
  void CompleteByTrigger(int index);
  // Completes the current objective whatever it is.
  void SetNewObjective();
  void SetNewObjective(bool popupNewObjective, bool saveGame);

  // --- Read-outs ---
  // The running optional objective's text; else the hand-in reminder while one is due; else
  // the current objective's text.
  std::string GetShortDescription() const;
  // The running optional objective's lines, else the current one's.
  const MessageWindow::DialogueEntry& GetDialogue() const;
  const ObjectiveData* currentObjective() const;
  int currentObjectiveIndex() const { return objIndex; }
  bool isObjectiveActive() const;
  bool activeFetchQuest() const;
  // An optional objective is running: its flag is set and one is paired.
  bool optionalObjectiveRunning() const;
  const ObjectiveData* optionalObjective() const { return optionalObjective_; }
  // The main-list index of the first objective with that id; -1 when none has it.
  int GetObjectiveIndexById(const std::string& id) const;
  static int GetWordCount(const std::string& text);
  void UpdateTriggers();
  // Fast travel between the save points: switched on whatever doEnable says (the lamps count
  // as powered from the first load), then every lamp and save point is drawn again.
  void EnableLampposts(bool doEnable);
  void CheckToEnableLampposts() { EnableLampposts(false); }
  // The loaded area's lightmaps take these colour maps, one for one; a set of another size
  // than the area's is a warning and changes nothing (false).
  bool LoadLightmaps(const std::vector<std::string>& textures);

  // --- Story hooks and power-on events (ObjectiveManagerHooks.cpp) ---
  // After an area load: the hooks' indices and objects of the new area, then the world as the
  // chain has left it (blockers gone, doors, switch, lamps, passed power events lit).
  void InitStoryHooks();
  // When the chain moves on to a new objective, by completion or by a hand-in.
  void RunStoryHooks();
  // While objective 1 runs, looking at one of its inspectables opens the street.
  bool CheckFirstObjectiveInspectable(const std::string& targetId);
  void DisableFirstObjectiveBlocker();
  void CheckForMotelUnlock();
  void CheckToUnlockParkBreakers();
  void CheckForChurchSwitchActivate();
  void CheckForPowerEvent();
  void StartPowerEvent(const PowerOnEvent& powerEvent);
  void PlayGeneratorStartSound();
  void PowerOnActivationObjects();
  void PowerOnLights();
  void CheckForLightActivate();
  void CheckForActivatedLights();
  void PowerOnActivatedLights(const std::vector<PowerOnEvent>& activatedEvents);
  const PowerOnEvent& currentPowerEvent() const { return currentPowerEvent_; }

  std::string powerOnSound;
  std::string lightAtlasMaterial;
  std::string unlockDoorsAtObjectiveId;
  std::string unlockChurchSwitchId;
  std::string parkBreakerObjectiveId;
  std::string powerSewerRoomAtObjectiveId;
  std::string enableLampsAtObjectiveId;  // carried, not used
  int unlockDoorsAtObjectiveIndex = -1;
  int unlockChurchSwitchIndex = -1;
  int parkBreakerObjectiveIndex = -1;
  int powerSewerRoomAtObjectiveIndex = -1;  // worked out, not used
  int enableLampsAtObjectiveIndex = -1;     // carried, not used
  bool lampsEnabled = false;                // carried, not used
  std::vector<engine::Ref<Door>> motelDoors;
  engine::Ref<InteractiveObject> parkBreakers;
  std::vector<engine::Ref<InspectableObject>> firstObjectiveInspectables;
  std::vector<engine::Ref<engine::Collider>> firstObjectiveColliders;
  engine::Ref<EnemyArea> firstEnemyArea;

  // --- The vendor and the pistol he hands over ---
  // The vendor of the loaded scenes, found after each enabling of the player; none without.
  static InteractiveNPC* npc();
  void InitNPCId();
  // When the first objective begins: the player takes the vendor's gun and the two hand-over
  // items; the pistol is in hand 1.5 s later.
  void CheckForPistolEquip();
  void PlayerTakeGun();
  void RemoveGun();
  // The hand-over's pistol: the starting one when unarmed; the full one in place of the old
  // heater, or beside the gun in hand; into the vendor's stock when there is no room for it.
  void EquipGun();
  void PlayEquipSound();
  std::string npcId;
  std::string startingPistolId = "0020000";
  std::string newGamePistolIdFull = "0990000";
  int newGamePistolId = 99;
  std::vector<int> handOverItemIds = {67, 72};

  // The actions reported so far, the last few (tools and tests).
  struct ActionCheck {
    PlayerAction action = PlayerAction::None;
    std::string targetId;
  };
  const std::vector<ActionCheck>& actionChecks() const { return actionChecks_; }

  // --- Editor values ---
  std::string objectiveDatabaseFile = "ObjectiveDatabase.json";
  float shortMessageDisplayTime = 3.0f;
  float defaultBaseMessageDisplayTime = 1.5f;
  std::string awaitingTurnInDialog = "Come back to the <Pawn Shop>.";

  // --- State ---
  int objIndex = 0;
  bool currentObjectiveActivated = false;
  bool optionalObjectiveActivated = false;
  bool awaitingFetchTurnIn = false;
  // Set by the vendor once it has spoken the current objective's lines; never saved, so a
  // progress read anew (Init) clears it.
  bool currentObjectiveDialogueShown = false;
  bool displayObjectiveCompletionText = true;
  float objectiveDisplayTime = 3.0f;

 private:
  // Pairs the optional objective of the current one; false (and none paired) without one.
  bool SetOptionalObjective();
  void SetObjectiveDisplayTime(const ObjectiveData& oData);
  void CheckForObjectiveReward(const ObjectiveData& oData);
  // The steps every advance to the next objective shares.
  void AdvanceIndex();

  std::shared_ptr<ObjectiveDatabase> database_;
  bool triedLoading_ = false;
  const ObjectiveData* optionalObjective_ = nullptr;
  std::vector<engine::Ref<ObjectiveTrigger>> objectiveTriggers_;
  std::vector<engine::Ref<ObjectiveCompletionTrigger>> completionTriggers_;
  std::vector<engine::Ref<DialogueTrigger>> dialogTriggers_;
  std::vector<ActionCheck> actionChecks_;
  PowerOnEvent currentPowerEvent_;

  engine::Ref<InteractiveNPC> npc_;
};

}  // namespace vorlane
