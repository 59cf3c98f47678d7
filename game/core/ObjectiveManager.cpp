/*
 * Moves the story along one index, objIndex, into the main objective list, with two flags and a
 * pointer to the paired optional objective beside it. Init restores these from the saved string,
 * and InitObjectiveTargets then ties the chain to the loaded area by filling in target ids and
 * telling the triggers the current index. Reported actions, triggers and held items end in
 * SetNewObjective, which shows texts, starts a phase, gives the reward, advances and saves; a
 * hand-in has its own shorter path. Both paths advance through AdvanceIndex, so pairing, display
 * time and triggers stay in step with the index. The const read-outs don't load the database, so
 * database() or objectives() has to run before they can find an objective.
 */
#include "game/core/ObjectiveManager.h"

#include <cctype>

#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "game/core/CheckPoint.h"
#include "game/core/Manager.h"
#include "game/core/Settings.h"
#include "game/core/objectives/DialogueTrigger.h"
#include "game/core/objectives/ObjectiveCompletionTrigger.h"
#include "game/core/objectives/ObjectiveDatabase.h"
#include "game/core/objectives/ObjectiveReference.h"
#include "game/core/objectives/ObjectiveTrigger.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"
#include "game/world/InteractiveCheckpoint.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ObjectiveManager)

namespace {

// Upper limit for actionChecks_; CheckPlayerAction drops the oldest entry once there are more.
constexpr size_t ACTION_CHECKS_KEPT = 64;

engine::Log& Log() {
  return engine::Log::Current();
}

// Lets objectives() and optionalObjectives() return a reference even without a database; the
// static vector outlives every call.
const std::vector<ObjectiveData>& NoObjectives() {
  static const std::vector<ObjectiveData> none;
  return none;
}

}  // namespace

// The key "objectiveDatabase" fills objectiveDatabaseFile. database() uses that name for its one
// load attempt, so a name read after that attempt has no effect.
void ObjectiveManager::Read(engine::Fields& f) {
  f.field("objectiveDatabase", objectiveDatabaseFile)
      .field("shortMessageDisplayTime", shortMessageDisplayTime)
      .field("defaultBaseMessageDisplayTime", defaultBaseMessageDisplayTime)
      .field("awaitingTurnInDialog", awaitingTurnInDialog)
      .field("powerOnSound", powerOnSound)
      .field("lightAtlasMaterial", lightAtlasMaterial)
      .field("unlockDoorsAtObjectiveId", unlockDoorsAtObjectiveId)
      .field("unlockChurchSwitchId", unlockChurchSwitchId)
      .field("parkBreakerObjectiveId", parkBreakerObjectiveId)
      .field("powerSewerRoomAtObjectiveId", powerSewerRoomAtObjectiveId)
      .field("enableLampsAtObjectiveId", enableLampsAtObjectiveId)
      .field("startingPistolId", startingPistolId)
      .field("newGamePistolIdFull", newGamePistolIdFull)
      .field("newGamePistolId", newGamePistolId);
}

// ---------------------------------------------------------------------------------------------
// The database

ObjectiveDatabase* ObjectiveManager::database() {
  // One attempt only: the flag is set before the load, so a file that can't be used is reported
  // once instead of being read again on each call.
  if (!database_ && !triedLoading_) {
    triedLoading_ = true;
    database_ = ObjectiveDatabase::Load(world().resources(), objectiveDatabaseFile);
    if (!database_)
      Log().Errorf("The objective chain is empty: {} could not be used", objectiveDatabaseFile);
  }
  return database_.get();
}

// The progress itself stays as it is: objIndex and both flags keep their values, and the optional
// pairing stays empty until Init or the next advance sets it again. Even a null database counts as
// tried, so the file isn't loaded in its place.
void ObjectiveManager::SetDatabase(std::shared_ptr<ObjectiveDatabase> db) {
  database_ = std::move(db);
  triedLoading_ = true;
  // The pointer leads into the old database's vector, which may be gone after the assignment
  // above.
  optionalObjective_ = nullptr;
}

// Any targetObjectId given here lasts until InitObjectiveTargets, which overwrites the targets of
// both lists.
void ObjectiveManager::SetObjectives(std::vector<ObjectiveData> main,
                                     std::vector<ObjectiveData> optional) {
  auto db = std::make_shared<ObjectiveDatabase>();
  db->objectives = std::move(main);
  db->optionalObjectives = std::move(optional);
  SetDatabase(std::move(db));
}

const std::vector<ObjectiveData>& ObjectiveManager::objectives() {
  ObjectiveDatabase* db = database();
  return db ? db->objectives : NoObjectives();
}

const std::vector<ObjectiveData>& ObjectiveManager::optionalObjectives() {
  ObjectiveDatabase* db = database();
  return db ? db->optionalObjectives : NoObjectives();
}

// Being const, this doesn't load anything: it gives null until the database is there, and also
// when an index was kept although the chain is empty. The pointer leads into the database's
// vector, so it mustn't be held across SetDatabase.
const ObjectiveData* ObjectiveManager::currentObjective() const {
  if (!database_ || objIndex < 0 || objIndex >= static_cast<int>(database_->objectives.size()))
    return nullptr;
  return &database_->objectives[static_cast<size_t>(objIndex)];
}

int ObjectiveManager::GetObjectiveIndexById(const std::string& id) const {
  // Answers -1 for every id while no database is loaded; InitObjectiveTargets therefore calls
  // database() before it asks for indices.
  if (!database_) return -1;
  for (size_t i = 0; i < database_->objectives.size(); ++i)
    if (database_->objectives[i].id == id) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------------------------------------
// The progress string

int ObjectiveManager::ParseObjectiveIndex(const std::string& s) {
  // Only the first two characters count, so the saved form holds indices from 0 to 99. "0710"
  // gives "07", loses its leading zero and yields 7; "1200" yields 12. An empty string, or a lone
  // "0" that is erased to nothing, yields 0.
  std::string digits = s.substr(0, 2);
  if (!digits.empty() && digits[0] == '0') digits.erase(0, 1);
  int index = 0;
  if (digits.empty()) return 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) {
      Log().Warningf("[Warning] The objective progress \"{}\" has no index; the chain starts at 0",
                     s);
      return 0;
    }
    index = index * 10 + (c - '0');
  }
  return index;
}

bool ObjectiveManager::ParseObjectiveActive(const std::string& s) {
  // The third character is the activation flag and the fourth the optional one: "0710" is index 7,
  // activated, no optional objective running. A string too short to have the character reads as
  // false.
  return s.size() > 2 && s[2] == '1';
}

bool ObjectiveManager::ParseOptionalObjectiveActive(const std::string& s) {
  return s.size() > 3 && s[3] == '1';
}

std::string ObjectiveManager::GetObjectiveIndexString(int index) {
  return index < 10 ? "0" + std::to_string(index) : std::to_string(index);
}

// The inverse of the three parsers: index 7, activated, without an optional objective gives
// "0710". A hand-in that is due isn't part of it; the item check in LateInit finds that out again
// from the held items.
std::string ObjectiveManager::state() const {
  return GetObjectiveIndexString(objIndex) + (currentObjectiveActivated ? "1" : "0") +
         (optionalObjectiveActivated ? "1" : "0");
}

// The order matters: the index is brought into range before the optional objective is paired,
// because pairing looks up the current objective, and the display time comes last because a
// running optional objective's text decides it.
void ObjectiveManager::Init(const std::string& initStr) {
  objIndex = ParseObjectiveIndex(initStr);
  currentObjectiveActivated = ParseObjectiveActive(initStr);
  optionalObjectiveActivated = ParseOptionalObjectiveActive(initStr);
  awaitingFetchTurnIn = false;
  // The vendor's lines are unsaved: a progress read anew (a new game, a load, the next
  // play-through) has them still to say, as after a fresh start.
  currentObjectiveDialogueShown = false;
  // This call also loads the database if need be; the pairing and currentObjective() below don't
  // do so themselves.
  const std::vector<ObjectiveData>& main = objectives();
  // A progress saved under a longer chain goes on at the chain's last objective; without a
  // chain (a damaged database) the index is kept so that the next save writes it back.
  if (!main.empty() && objIndex >= static_cast<int>(main.size())) {
    Log().Warningf(
        "[Warning] The objective progress \"{}\" points past the {} objectives; it goes on at "
        "the last one",
        initStr, main.size());
    // With 10 objectives a saved "1510" goes on at index 9. Both flags are dropped because they
    // described objective 15, not the one now current.
    objIndex = static_cast<int>(main.size()) - 1;
    currentObjectiveActivated = false;
    optionalObjectiveActivated = false;
  }
  optionalObjective_ = nullptr;
  if (optionalObjectiveActivated && !SetOptionalObjective()) {
    // A running optional objective the chain no longer pairs is no longer running.
    Log().Warningf(
        "[Warning] The objective progress \"{}\" has an optional objective running, but objective "
        "{} has none; it is dropped",
        initStr, objIndex);
    optionalObjectiveActivated = false;
  }
  if (const ObjectiveData* obj = currentObjective()) SetObjectiveDisplayTime(*obj);
  if (UIManager* u = Manager::ui()) u->EnableObjectiveButton(objIndex > 0);
  Log().Infof("init objective - objIndex: {} active: {} shownDialogue: {}", objIndex,
              engine::BoolName(currentObjectiveActivated),
              engine::BoolName(currentObjectiveDialogueShown));
}

// ---------------------------------------------------------------------------------------------
// Read-outs

bool ObjectiveManager::isObjectiveActive() const {
  // An objective marked startImmediately is active as soon as it is current; any other waits until
  // ActivateObjective sets the flag.
  const ObjectiveData* obj = currentObjective();
  const bool immediate = obj && obj->startImmediately;
  Log().Infof("currentObjective.startImmediately: {} ;obj.activated: {}",
              engine::BoolName(immediate), engine::BoolName(currentObjectiveActivated));
  return obj && (immediate || currentObjectiveActivated);
}

bool ObjectiveManager::activeFetchQuest() const {
  const ObjectiveData* obj = currentObjective();
  const bool fetch = obj && obj->fetchObjective;
  const bool active = isObjectiveActive();
  Log().Infof("currentObjective.fetchObjective: {} ;isObjectiveActive: {}",
              engine::BoolName(fetch), engine::BoolName(active));
  return fetch && active;
}

bool ObjectiveManager::optionalObjectiveRunning() const {
  // Both parts are needed: completing an optional objective clears just the flag and leaves the
  // pointer in place until the next pairing.
  return optionalObjectiveActivated && optionalObjective_;
}

std::string ObjectiveManager::GetShortDescription() const {
  if (optionalObjectiveRunning()) return optionalObjective_->objectiveText;
  if (awaitingFetchTurnIn) return awaitingTurnInDialog;
  const ObjectiveData* obj = currentObjective();
  return obj ? obj->objectiveText : std::string();
}

const MessageWindow::DialogueEntry& ObjectiveManager::GetDialogue() const {
  // Static because the function returns a reference, which must stay valid when there is no
  // objective.
  static const MessageWindow::DialogueEntry none;
  if (optionalObjectiveRunning()) return optionalObjective_->dialogue;
  const ObjectiveData* obj = currentObjective();
  return obj ? obj->dialogue : none;
}

int ObjectiveManager::GetWordCount(const std::string& text) {
  // Counts the starts of runs of non-space characters, so several spaces between two words don't
  // add to the count.
  int words = 0;
  bool inWord = false;
  for (char c : text) {
    const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
    if (!space && !inWord) ++words;
    inWord = !space;
  }
  // A text that begins with whitespace counts one more: " Go home" gives 3.
  if (!text.empty() && std::isspace(static_cast<unsigned char>(text[0]))) ++words;
  return words;
}

// The first optional objective whose pairedObjectiveId matches wins. This sets just the pointer;
// optionalObjectiveActivated is left to the caller.
bool ObjectiveManager::SetOptionalObjective() {
  optionalObjective_ = nullptr;
  const ObjectiveData* obj = currentObjective();
  if (!obj || !database_) return false;
  for (const ObjectiveData& o : database_->optionalObjectives) {
    if (o.pairedObjectiveId == obj->id) {
      optionalObjective_ = &o;
      return true;
    }
  }
  return false;
}

// Up to four words get the short time. From five on it is the base plus a share per word: with the
// default base of 1.5, five words take 1.5 plus five times objectiveWordDisplayTime. While an
// optional objective runs, its text is measured instead of the one passed in, so the pairing has
// to be up to date before this call.
void ObjectiveManager::SetObjectiveDisplayTime(const ObjectiveData& oData) {
  const std::string& text =
      optionalObjectiveRunning() ? optionalObjective_->objectiveText : oData.objectiveText;
  const int words = GetWordCount(text);
  objectiveDisplayTime = words > 4 ? defaultBaseMessageDisplayTime +
                                         Settings::objectiveWordDisplayTime * static_cast<float>(words)
                                   : shortMessageDisplayTime;
}

// ---------------------------------------------------------------------------------------------
// Reported actions

void ObjectiveManager::CheckPlayerAction(PlayerAction action, const std::string& targetId) {
  // Recorded before any test, so actions that lead to nothing are in the list as well.
  actionChecks_.push_back({action, targetId});
  if (actionChecks_.size() > ACTION_CHECKS_KEPT) actionChecks_.erase(actionChecks_.begin());
  const ObjectiveData* obj = currentObjective();
  Log().Infof(
      "Check Player Action: {} on target: {}  Optional Objective Active: {} Optional Obj: {}\n "
      "current obj action: {} target: {}",
      engine::EnumToString(action), targetId, engine::BoolName(optionalObjectiveActivated),
      optionalObjective_ ? optionalObjective_->id : std::string("null"),
      obj ? engine::EnumToString(obj->action) : std::string("None"),
      obj ? obj->targetObjectId : std::string());
  // Comes before the checks for a current and active objective, so it sees every reported action,
  // whatever its kind.
  CheckFirstObjectiveInspectable(targetId);
  if (!obj) return;
  if (!isObjectiveActive()) {
    Log().Info("current objective doesn't start immediately and not activated!");
    return;
  }
  // Speak counts on any target; any other action needs the objective's target in this area,
  // so an objective without one waits for an area that has it.
  if (action == obj->action) {
    // The arguments differ by action: Speak saves but queues no text for the next objective, Enter
    // queues it but doesn't save, and the others do both.
    if (action == PlayerAction::Speak) {
      SetNewObjective(false, true);
    } else if (!obj->targetObjectId.empty() && targetId == obj->targetObjectId) {
      SetNewObjective(true, action != PlayerAction::Enter);
    }
    // An action of the main objective's kind ends here even when its target doesn't match, so the
    // optional objective is compared only with actions of another kind.
    return;
  }
  if (optionalObjectiveRunning() && action == optionalObjective_->action) {
    Log().Infof("Checking target id: {} against optionalObjective.targetObjectId: {}", targetId,
                optionalObjective_->targetObjectId);
    // An empty target id matches nothing, not even a report with an empty target.
    if (optionalObjective_->targetObjectId.empty() || targetId != optionalObjective_->targetObjectId)
      return;
    // Done: no reward, phase or save follows an optional objective.
    optionalObjectiveActivated = false;
    SetObjectiveDisplayTime(*optionalObjective_);
    const std::string& text = optionalObjective_->completionText;
    Log().Infof("Optional Objective complete ...  Completion text: {}", text);
    if (!text.empty()) {
      if (UIManager* u = Manager::ui()) u->QueueObjectiveMessage(text);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Completing and advancing

void ObjectiveManager::AdvanceIndex() {
  // There is no range check: both callers first make sure that a next objective exists. The index
  // moves first because the pairing and the display time read the objective it points to.
  ++objIndex;
  currentObjectiveActivated = false;
  // An optional objective needs no activation of its own; it runs as soon as the main objective it
  // is paired with becomes current.
  optionalObjectiveActivated = SetOptionalObjective();
  if (const ObjectiveData* next = currentObjective()) SetObjectiveDisplayTime(*next);
  UpdateTriggers();
}

// Completes the current objective without asking whether it is active or its target was met;
// callers decide that. Without a current objective nothing happens.
void ObjectiveManager::SetNewObjective(bool popupNewObjective, bool saveGame) {
  const ObjectiveData* obj = currentObjective();
  if (!obj) return;
  // The text is a copy because the end-phase callback set further down can run after this call has
  // returned.
  const std::string completionText = obj->completionText;
  const int phase = obj->initiateGamePhase;
  Log().Infof("Objective complete ...setting new objective.  Completion text: {}", completionText);
  UIManager* u = Manager::ui();
  // With a phase the completion text isn't forced here; the callback below brings it, if one is
  // set.
  if (phase != 0) {
    PlayerManager::DispatchNewGamePhase(phase);
  } else if (displayObjectiveCompletionText && !completionText.empty() && u) {
    u->ForceObjectiveMessage(completionText);
  }

  // With 10 objectives, index 9 is the last, since 9 + 1 reaches the size.
  const bool last = objIndex + 1 >= static_cast<int>(objectives().size());
  if (!last) {
    // Must come before AdvanceIndex in the sense that the reward belongs to the completed
    // objective; it is also asked for before a following fetch objective looks at the held items.
    CheckForObjectiveReward(*obj);
    AdvanceIndex();
    RunStoryHooks();
    displayObjectiveCompletionText = true;
    const ObjectiveData* next = currentObjective();
    if (next && next->fetchObjective) {
      // This can recurse: when the next objective needs no hand-in and its items are held,
      // CheckForQuestItems calls SetNewObjective again, so several such objectives in a row
      // complete within one call.
      ItemManager* items = ItemManager::instance();
      // The held items may complete it at once; that call shows and saves what it needs.
      if (items && CheckForQuestItems(items->GetKeyItemsList())) {
        // Has to follow the nested call, which may set the flag to true itself. The return skips
        // this call's own popup and save.
        displayObjectiveCompletionText = false;
        return;
      }
    }
    if (popupNewObjective && next && next->startImmediately) {
      if (phase != 0) {
        // Captures only the text and looks up the UI and this manager when it runs, since either
        // may be absent by then. The completion text is forced first and the new objective's text
        // queued behind it.
        Manager::SetEndPhaseScreenCallback([completionText] {
          UIManager* ui = Manager::ui();
          ObjectiveManager* om = PlayerManager::objectives();
          if (!ui || !om) return;
          if (!completionText.empty()) ui->ForceObjectiveMessage(completionText);
          ui->QueueObjectiveMessage(om->GetShortDescription());
        });
      } else if (u) {
        u->QueueObjectiveMessage(GetShortDescription());
      }
    }
  } else {
    // The chain starts over; the progress of a finished game begins at objective 0.
    currentObjectiveActivated = false;
    optionalObjectiveActivated = false;
    optionalObjective_ = nullptr;
    objIndex = 0;
  }

  if (!saveGame) return;
  // The last objective that ends the game leaves the save to the end of the game, which
  // writes the next play-through's record; a save here would pair the restarted chain with
  // the finished game's phase.
  if (last && phase >= Manager::FINAL_GAME_PHASE) {
    Log().Info("The last objective: the end of the game saves the progress");
    return;
  }
  // Runs after the index has moved, so state() already describes the new objective.
  Manager::AutoSave(phase == 0);
}

void ObjectiveManager::SetNewObjective() {
  SetNewObjective(true, true);
}

void ObjectiveManager::CheckForObjectiveReward(const ObjectiveData& oData) {
  Log().Infof("Checking for Objective Reward Id: {}", oData.rewardItemId);
  // An id of 0 means that the objective has no reward.
  if (oData.rewardItemId == 0) return;
  if (ItemManager* items = ItemManager::instance()) items->AddRewardItem(oData.rewardItemId);
}

// Only the current objective can be activated, and a second call for it returns false, so the
// caller can tell the first activation from a repeat.
bool ObjectiveManager::ActivateObjective(int i) {
  if (i != objIndex || currentObjectiveActivated) return false;
  currentObjectiveActivated = true;
  return true;
}

// Doesn't ask for activation: a trigger completes the current objective even if that hasn't
// started. A trigger with an unknown id carries index -1 and matches nothing, as the index isn't
// negative.
bool ObjectiveManager::CompleteObjective(int i) {
  if (i != objIndex) return false;
  SetNewObjective(true, true);
  return true;
}

void ObjectiveManager::CompleteByTrigger(int index) {
  CompleteObjective(index);
}

// ---------------------------------------------------------------------------------------------
// Fetch objectives and hand-ins

bool ObjectiveManager::CheckQuestItems() {
  ItemManager* items = ItemManager::instance();
  return items && CheckQuestItems(items->GetKeyItemsList());
}

bool ObjectiveManager::CheckForQuestItems() {
  ItemManager* items = ItemManager::instance();
  return items && CheckForQuestItems(items->GetKeyItemsList());
}

bool ObjectiveManager::CheckForQuestItems(const std::vector<GameItemPtr>& questItems) {
  // The result is taken before the chain can move, so it speaks of the objective that was current
  // on entry. With a hand-in required it is true although the chain stays where it is.
  const bool held = CheckQuestItems(questItems);
  const ObjectiveData* obj = currentObjective();
  if (held && obj && !obj->requireTurnIn) SetNewObjective(true, true);
  return held;
}

// Each listed id must be among the held items: for ids 5 and 8, holding just 8 fails at 5. Amounts
// aren't compared, so an id listed twice is covered by one item. Without held items the answer is
// false at once.
bool ObjectiveManager::CheckQuestItems(const std::vector<GameItemPtr>& questItems) {
  Log().Infof("CheckQuestItems! ... Number of quest items: {}", questItems.size());
  const ObjectiveData* obj = currentObjective();
  if (!obj || !obj->fetchObjective || questItems.empty()) return false;
  for (int id : obj->fetchItemIds) {
    Log().Infof("Checking for quest item id: {}", id);
    bool found = false;
    for (const GameItemPtr& item : questItems) {
      if (!item) continue;
      Log().Infof("Checking quest item against {}", item->bItemID);
      if (item->bItemID == id) {
        Log().Info("Quest item found!! ");
        found = true;
        break;
      }
    }
    if (!found) {
      Log().Info("Quest item NOT found!! ");
      return false;
    }
  }
  Log().Infof("All quest items found!!!  Needs turn-in: {}", engine::BoolName(obj->requireTurnIn));
  if (!obj->requireTurnIn) return true;
  // Told and saved once; later checks while the hand-in is due change nothing.
  if (awaitingFetchTurnIn) return true;
  // From here GetShortDescription gives the reminder. The flag isn't saved, so after a load the
  // first successful check sets it, tells the player and saves once more.
  awaitingFetchTurnIn = true;
  if (!obj->completionText.empty()) {
    if (UIManager* u = Manager::ui())
      u->ForceObjectiveMessage(obj->completionText + " " + awaitingTurnInDialog);
  }
  Manager::AutoSave(true);
  return true;
}

// Judges by the ids alone: the list must hold exactly one, equal to this item's. An objective that
// fetches two or more items is left to CheckQuestItems, which looks at everything held.
void ObjectiveManager::CheckKeyForObjective(const GameItemPtr& item) {
  const ObjectiveData* obj = currentObjective();
  if (item && obj && obj->fetchItemIds.size() == 1 && obj->fetchItemIds[0] == item->bItemID)
    SetNewObjective(true, true);
}

// Doesn't check the items again and, unlike SetNewObjective, shows no text, starts no phase and
// doesn't save.
void ObjectiveManager::AdvanceObjectiveFromFetchTurnIn() {
  const ObjectiveData* obj = currentObjective();
  if (!obj) return;
  // The reward comes while the hand-in still counts as due, so a reward that is itself a
  // quest item doesn't make the handed-in objective ask for its hand-in again.
  CheckForObjectiveReward(*obj);
  awaitingFetchTurnIn = false;
  if (objIndex + 1 < static_cast<int>(objectives().size())) {
    Log().Info("ADVANCE OBECTIVE FROM TURN IN");
    // The next objective starts as any other does: not yet activated, with its own optional
    // objective, display time and story hooks.
    AdvanceIndex();
    RunStoryHooks();
  } else {
    currentObjectiveActivated = false;
    optionalObjectiveActivated = false;
    optionalObjective_ = nullptr;
    objIndex = 0;
    // AdvanceIndex, which otherwise tells the triggers, isn't run when the chain starts over, so
    // they get index 0 here.
    UpdateTriggers();
  }
}

// ---------------------------------------------------------------------------------------------
// The area's triggers and targets

void ObjectiveManager::UpdateTriggers() {
  for (const auto& t : objectiveTriggers_)
    if (t) t->Init(objIndex);
  for (const auto& t : completionTriggers_)
    if (t) t->Init(objIndex);
  for (const auto& t : dialogTriggers_)
    if (t) t->Init(objIndex);
}

// Has to run again for each area, as both the targets and the trigger lists belong to the loaded
// scenes.
void ObjectiveManager::InitObjectiveTargets() {
  ObjectiveDatabase* db = database();
  const ObjectiveReference* ref = ObjectiveReference::instance();
  if (db) {
    // Every objective is rewritten, so no target of the previous area remains. Without an
    // ObjectiveReference all targets become empty, and then no action but Speak can complete a
    // main objective.
    for (ObjectiveData& o : db->objectives)
      o.targetObjectId = ref ? ref->GetObjectiveTargetID(o.id) : std::string();
    for (ObjectiveData& o : db->optionalObjectives)
      o.targetObjectId = ref ? ref->GetOptionalObjectiveTargetID(o.pairedObjectiveId) : std::string();
  }
  engine::World& w = world();
  objectiveTriggers_.clear();
  completionTriggers_.clear();
  dialogTriggers_.clear();
  for (ObjectiveTrigger* t : w.FindObjectsOfType<ObjectiveTrigger>(true)) {
    t->objectiveIndex = GetObjectiveIndexById(t->objectiveId);
    objectiveTriggers_.emplace_back(t);
  }
  for (ObjectiveCompletionTrigger* t : w.FindObjectsOfType<ObjectiveCompletionTrigger>(true)) {
    t->objectiveIndex = GetObjectiveIndexById(t->objectiveId);
    completionTriggers_.emplace_back(t);
  }
  for (DialogueTrigger* t : w.FindObjectsOfType<DialogueTrigger>(true)) {
    // A dialogue trigger without an objective id keeps the index it already has, while the other
    // two kinds always get theirs from the id.
    if (!t->objectiveId.empty()) t->objectiveIndex = GetObjectiveIndexById(t->objectiveId);
    dialogTriggers_.emplace_back(t);
  }
  // Comes after the loops, so each trigger has its own index before its Init receives the current
  // one.
  UpdateTriggers();
  InitStoryHooks();
}

void ObjectiveManager::EnableLampposts(bool /*doEnable*/) {
  // Switched on before the refreshes, so that these already run with warping enabled.
  InteractiveCheckpoint::SetWarpingEnabled(true);
  engine::World& w = world();
  for (CheckPoint* cp : w.FindObjectsOfType<CheckPoint>(true)) cp->Refresh();
  for (InteractiveCheckpoint* ic : w.FindObjectsOfType<InteractiveCheckpoint>(true)) ic->Refresh();
}

bool ObjectiveManager::LoadLightmaps(const std::vector<std::string>& textures) {
  engine::Scene* scene = world().activeScene();
  // Having no active scene counts as a mismatch too and gives the same warning.
  if (!scene || textures.size() != scene->lightmaps().size()) {
    Log().Warning("Incorrect number of lightmaps!");
    return false;
  }
  scene->SetLightmaps(textures);
  return true;
}

void ObjectiveManager::LateInit() {
  ItemManager* items = ItemManager::instance();
  const ObjectiveData* obj = currentObjective();
  const bool fetch = obj && obj->fetchObjective;
  // More than a query: if a hand-in is needed, this makes it due again after a load, with its
  // message and save. It doesn't complete an objective.
  const bool held = items && CheckQuestItems(items->GetKeyItemsList());
  Log().Infof("Current Objective: {} fetch obj: {} Has Items: {}", objIndex,
              engine::BoolName(fetch), engine::BoolName(held));
  // Placed before the UI check, so the vendor is looked up even when there is no UI.
  InitNPCId();
  UIManager* u = Manager::ui();
  if (!u) return;
  if (fetch && held) {
    u->ForceObjectiveMessage(awaitingTurnInDialog);
  } else {
    u->DisplayObjective(true);
  }
}

}  // namespace vorlane
