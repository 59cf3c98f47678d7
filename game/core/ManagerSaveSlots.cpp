// Save slots: new game, load, save and delete, each one unit on disk, and the title hub's view
// of the slots as they are on disk.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/data/SaveFile.h"
#include "engine/data/SaveSet.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/core/ManagerState.h"
#include "game/core/PlayerData.h"
#include "game/core/Settings.h"
#include "game/core/TimeStamp.h"
#include "game/enemies/EnemyArea.h"
#include "game/fx/AudioManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"
#include "game/world/InteractiveBase.h"

namespace vorlane {

namespace {

// Keeps the saved game as two sets of text files: the manual slot in the data folder, and the auto
// slot in "Auto", the working set of the running game. Loading the manual slot copies it over the
// auto one; a manual save adds to the current area's state the other areas' auto files. Changes to
// a whole slot are gathered in a SaveSet and go through Commit, while the single-file savers and
// deleters act at once. RefreshSaveInfo reads the slots into fields of Manager and ShowSlots hands
// these to the title hub, so the refresh comes first.
constexpr std::string_view PLAYER_FILE = "PlayerData.txt";
// The areas whose auto files a deletion removes even when the area table doesn't name them.
constexpr const char* SAVED_AREAS[] = {"Area1", "Sewers"};

// Null when no world is current, so callers test the result before they use it.
ManagerState* S() {
  engine::World* w = engine::World::Current();
  return w ? &w->System<ManagerState>() : nullptr;
}

engine::Log& Log() {
  return engine::Log::Current();
}

// Only Auto has a folder of its own; Default falls in with Manual, in the data folder itself.
std::string Folder(Manager::SaveType type) {
  return type == Manager::SaveType::Auto ? "Auto" : "";
}

// For the player file this gives "Auto/PlayerData.txt" for Auto and plain "PlayerData.txt" for the
// other types.
std::string InSlot(Manager::SaveType type, std::string_view name) {
  return (type == Manager::SaveType::Auto ? std::string("Auto/") : std::string()) +
         std::string(name);
}

// The slot's files on disk: its player file and the areas' state files.
std::vector<std::string> SlotFiles(const engine::Paths& paths, Manager::SaveType type) {
  std::vector<std::string> files;
  // The ending "Save.txt" matches both files of an area, such as "SewersSave.txt" and
  // "SewersEnemySave.txt". Other text files in the folder don't count as part of the slot.
  for (std::string& name : engine::SaveFile::ListFiles(paths, Folder(type), ".txt"))
    if (name == PLAYER_FILE || name.ends_with("Save.txt")) files.push_back(std::move(name));
  return files;
}

// Whether the game can read the slot's file for what it holds.
bool Readable(const engine::Paths& paths, Manager::SaveType type, const std::string& name) {
  std::optional<engine::SaveFile> file = engine::SaveFile::Load(paths, InSlot(type, name));
  if (!file) return false;
  // An area's state file only has to load; the player file must also pass PlayerData::CanLoad.
  return name != PLAYER_FILE || PlayerData::CanLoad(*file);
}

// Files of the slot the set would replace or remove that the game can't read go aside instead.
void KeepUnreadableAside(const engine::Paths& paths, Manager::SaveType type,
                         engine::SaveSet& set) {
  // Callers run this once the set is filled and just before Commit, so the set already names what
  // it replaces or removes.
  for (const std::string& name : SlotFiles(paths, type)) {
    if (Readable(paths, type, name)) continue;
    Log().Warningf("[Warning] The save file \"{}\" can't be read; it is kept as \"{}{}\"",
                   InSlot(type, name), InSlot(type, name), engine::SaveSet::DAMAGED_SUFFIX);
    set.KeepAside(name);
  }
}

// The slot-wide changes below all pass through here, so a writer put in ManagerState::saveWriter
// is handed to each of them.
bool Commit(const engine::Paths& paths, const engine::SaveSet& set, std::string* why) {
  ManagerState* s = S();
  return set.Commit(paths, s ? s->saveWriter : engine::SaveSet::WriteFn{}, why);
}

// The fixed names come first, then those of the area table that aren't among them yet. A table
// with "Sewers" and "Docks" gives Area1, Sewers, Docks.
std::vector<std::string> AreaNames() {
  std::vector<std::string> names(std::begin(SAVED_AREAS), std::end(SAVED_AREAS));
  if (ManagerState* s = S())
    for (const auto& [name, area] : s->areasByName)
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  return names;
}

// Builds the file in memory from the enemy areas in the world; the caller writes it or puts it in
// a set. The count starts again from zero.
engine::SaveFile EnemyFile(engine::World& w, const std::string& file, int& count) {
  engine::SaveFile save = engine::SaveFile::Create(file);
  count = 0;
  for (EnemyArea* area : w.FindObjectsOfType<EnemyArea>(true)) {
    // Enemy areas in the persistent scene don't belong to the area being saved, so they stay out
    // of its file.
    if (area->gameObject().scene() == &w.persistentScene()) continue;
    const std::string state = area->state();
    w.log().Infof("$N- Saving State for Enemy Area[{}(id:{})] : {}", area->gameObject().name(),
                  area->areaId, state);
    // The key is the id with "state" behind it: an area with id "E4" is stored under "E4state".
    save.Set(area->areaId + "state", state);
    ++count;
  }
  return save;
}

// Works like EnemyFile, but goes through the objects registered in ManagerState instead of
// searching the world, so an object missing from that list isn't saved.
engine::SaveFile ObjectFile(engine::World& w, const std::string& file, int& count) {
  ManagerState& s = w.System<ManagerState>();
  w.log().Infof("$N- Saving InteractiveObjects... filename: {}", file);
  engine::SaveFile save = engine::SaveFile::Create(file);
  count = 0;
  for (const engine::Ref<InteractiveBase>& obj : s.interactiveObjects) {
    // An entry may refer to nothing; it is passed over, because the lines below dereference it.
    if (!obj) continue;
    const std::string state = obj->state();
    w.log().Infof("$N- Saving State for InteractiveObject[{}(id:{})] : {}",
                  obj->gameObject().name(), obj->id, state);
    save.Set(obj->id + "state", state);
    ++count;
  }
  return save;
}

// The current area's two state files in the set. While the area is still loading its objects
// are not (all) restored, so its state is the one it is being restored from.
bool AddCurrentArea(engine::World& w, Manager::SaveType type, engine::SaveSet& set,
                    int& enemies, int& objects, std::string* why) {
  ManagerState& s = w.System<ManagerState>();
  const std::string& area = s.currentAreaName;
  // With no current area there is no state to add. That counts as success, so the player file can
  // still be saved.
  if (area.empty()) return true;
  const std::string enemyName = area + "EnemySave.txt";
  const std::string objectName = area + "Save.txt";
  if (!s.loading) {
    // Both files have to go into the set. If the first is refused the second isn't built, and the
    // object count keeps the value the caller gave it.
    const bool ok = set.Put(enemyName, EnemyFile(w, InSlot(type, enemyName), enemies)) &&
                    set.Put(objectName, ObjectFile(w, InSlot(type, objectName), objects));
    if (!ok && why) *why = "the state of " + area + " can't be written";
    return ok;
  }
  w.log().Infof("{} is still loading: its saved state stays the one it is loaded from", area);
  for (const std::string& name : {enemyName, objectName}) {
    if (type == Manager::SaveType::Auto) continue;  // the auto files are that state
    // No auto file means the area is being restored from its shipped state. An older file of that
    // name in the manual slot has to go, or a later load would bring back its outdated state.
    if (!engine::SaveFile::Exists(w.paths(), "Auto/" + name)) {
      set.Remove(name);  // the shipped state
    } else if (!set.PutCopy(w.paths(), name, "Auto/" + name)) {
      if (why) *why = "Auto/" + name + " can't be read";
      return false;
    }
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// What is on disk

bool Manager::SlotHasFiles(SaveType saveType) {
  engine::World* w = engine::World::Current();
  // One area file is enough, even without a player file; GetSlotState relies on this to tell a
  // damaged slot from an empty one.
  return w && !SlotFiles(w->paths(), saveType).empty();
}

Manager::SlotState Manager::GetSlotState(SaveType saveType) {
  engine::World* w = engine::World::Current();
  // Empty means that none of the slot's files exist. Once there is one, the answer is Ready or
  // Damaged.
  if (!w || !SlotHasFiles(saveType)) return SlotState::Empty;
  const std::string player = InSlot(saveType, PLAYER_FILE);
  // Area files without a player file can't be loaded as a game, so the slot counts as damaged.
  if (!engine::SaveFile::Exists(w->paths(), player)) return SlotState::Damaged;
  // Both checks run, so that the log names every fault.
  const bool summarised = GetSaveInfo(saveType).has_value();
  std::optional<engine::SaveFile> file = engine::SaveFile::Load(w->paths(), player);
  const bool whole = file && PlayerData::CanLoad(*file);
  // Ready needs both: a summary the hub can show and a player record that can be loaded. A good
  // record naming an unknown area still makes the slot Damaged.
  return summarised && whole ? SlotState::Ready : SlotState::Damaged;
}

void Manager::RecoverSlots() {
  engine::World* w = engine::World::Current();
  if (!w) return;
  // The second slot is tried even if the first fails, and a failure is only logged. OnLoadGame and
  // the LoadPlayerData without arguments call this before they look at the files.
  for (SaveType type : {SaveType::Auto, SaveType::Manual})
    if (!engine::SaveSet::Recover(w->paths(), Folder(type)))
      Log().Errorf("The save slot \"{}\" could not be put in order", Folder(type));
}

void Manager::RefreshSaveInfo() {
  const SlotState manual = GetSlotState(SaveType::Manual);
  const SlotState autoSlot = GetSlotState(SaveType::Auto);
  // A summary is kept only for a Ready slot, so a slot never has both a summary and its damaged
  // flag. With neither, the hub is told of an empty slot.
  manualSaveInfo = manual == SlotState::Ready ? GetSaveInfo(SaveType::Manual) : std::nullopt;
  autoSaveInfo = autoSlot == SlotState::Ready ? GetSaveInfo(SaveType::Auto) : std::nullopt;
  manualSaveDamaged = manual == SlotState::Damaged;
  autoSaveDamaged = autoSlot == SlotState::Damaged;
  if (manualSaveDamaged) Log().Warning("[Warning] The manual save slot is damaged");
  if (autoSaveDamaged) Log().Warning("[Warning] The auto save slot is damaged");
}

// Passes on the fields as they stand and reads nothing from disk; after a change to the files,
// RefreshSaveInfo has to run first.
void Manager::ShowSlots() {
  Manager* m = instance();
  UIManager* u = ui();
  if (m && u)
    u->LoadGameHub(m->autoSaveInfo, m->manualSaveInfo, m->autoSaveDamaged, m->manualSaveDamaged);
}

void Manager::TellPlayer(std::vector<std::string> lines) {
  for (const std::string& line : lines) Log().Infof("Message: {}", line);
  // During a load the lines are queued instead of shown. ReturnToTitle empties that queue into its
  // own message.
  if (ManagerState* s = S(); s && s->loading) {
    s->messagesAfterLoad.push_back(std::move(lines));
    return;
  }
  UIManager* u = ui();
  // Without a message window the lines are only in the log, which is why they are logged before
  // they are moved.
  if (u && u->messageWindow) u->ShowMessageWindow(std::move(lines), MessageButtonState::OK, {}, true);
}

// Reads the slot's player file and turns its stored values into names for the hub. Each value is
// checked before it is used as an index, and the first one that fails ends the summary with a
// warning and no result.
std::optional<Manager::SaveInfo> Manager::GetSaveInfo(SaveType saveType) {
  engine::World* w = engine::World::Current();
  if (!w) return std::nullopt;
  const std::string_view file =
      saveType == SaveType::Auto ? Settings::playerDataAutoSaveFile : Settings::playerDataSaveFile;
  // Returns nullopt, which converts to the method's return type, so one return statement both logs
  // the reason and leaves.
  auto leftOut = [&](std::string_view why) {
    w->log().Warningf("[Warning] The save slot \"{}\" can't be summarised: {}", file, why);
    return std::nullopt;
  };
  std::optional<engine::SaveFile> save = engine::SaveFile::Load(w->paths(), file);
  if (!save) return leftOut("the file can't be read");
  auto ca = save->Get<std::string>("ca");
  auto spi = save->Get<int>("spi");
  auto gp = save->Get<int>("gp");
  auto ts = save->Get<std::string>("ts");
  if (!ca || !spi || !gp || !ts) return leftOut("a value is missing or of another type");

  SaveInfo info;
  info.areaName = ca.value;
  const AreaAttributes* area = FindArea(ca.value);
  if (!area) return leftOut("no area named \"" + ca.value + "\"");
  // Spawn points count from 0: in an area with three, 0 to 2 pass, while 3 and -1 are refused
  // before the table is read.
  if (spi.value < 0 || spi.value >= static_cast<int>(area->playerSpawnPoints.size())) {
    return leftOut("no spawn point " + std::to_string(spi.value) + " in " + ca.value);
  }
  info.spawnPointName = area->playerSpawnPoints[static_cast<size_t>(spi.value)].description;
  Manager* m = instance();
  // Phases count from 1 but the table from 0. With eight lead-ins, 1 to 8 pass, and phase 3 takes
  // its title from element 2.
  if (!m || gp.value < 1 || gp.value > static_cast<int>(m->phaseLeadIns.size())) {
    return leftOut("no game phase " + std::to_string(gp.value));
  }
  info.chapterName = m->phaseLeadIns[static_cast<size_t>(gp.value - 1)].title;
  auto stamp = TimeStamp::Parse(ts.value);
  if (!stamp) return leftOut("the time stamp \"" + ts.value + "\" is not a date and time");
  info.timeStamp = *stamp;
  return info;
}

// ---------------------------------------------------------------------------------------------
// New game, load and delete

void Manager::OnNewGame(bool deleteSave) {
  Log().Infof("$N- On New Game. del save: {}", engine::BoolName(deleteSave));
  // The deletion calls this method again with false, and only if it succeeded. After a failed
  // deletion the old game stays and no new one starts.
  if (deleteSave) {
    OnDeleteSaveData([] { OnNewGame(false); });
    return;
  }
  Manager* m = instance();
  if (!m) return;
  // The question comes before the hub is hidden or a record loaded, so declining it changes
  // nothing. Its confirmation comes back here with true; the debug start skips it.
  if (!m->debugBypassStartup && SlotHasFiles(SaveType::Auto)) {
    // A new game never starts on an old game's working set.
    Log().Warning("[Warning] New game: the auto slot still holds a game; asking first");
    if (UIManager* u = ui()) {
      u->ShowConfirmationWindow(
          "BEGIN NEW GAME",
          "ARE YOU SURE YOU WANT TO START A NEW GAME? \nTHIS WILL OVERWRITE YOUR AUTO-SAVE FILE.",
          [] { OnNewGame(true); }, nullptr);
    }
    return;
  }
  if (UIManager* u = ui()) u->HideGameHub();
  if (m->debugBypassStartup) {
    m->DebugStartup();
    return;
  }
  // Set before the record is loaded, and taken back if that fails, so a failed start doesn't leave
  // the game marked as new.
  m->newGame = true;
  if (!m->LoadPlayerData(SaveType::Default)) {
    // Without the shipped record there is nothing to start from.
    m->newGame = false;
    ReturnToTitle("THE NEW GAME COULD NOT BE STARTED.");
    return;
  }
  NewGame();
}

void Manager::NewGame() {
  Manager* m = instance();
  if (!m) return;
  if (m->startingAreaName.empty()) {
    Log().Warning("[Warning] Starting Area has not been set! New Game will not start.");
    return;
  }
  Log().Infof("$N- New Game.... Starting Area: {}", m->startingAreaName);
  LoadSharedAssets();
  if (!LoadArea(m->startingAreaName)) ReturnToTitle("THE NEW GAME COULD NOT BE STARTED.");
}

void Manager::OnLoadGame(SaveType type) {
  Manager* m = instance();
  if (!m) return;
  const engine::Paths& paths = m->world().paths();
  RecoverSlots();
  // Refreshes and shows the slots first, then gives the reason, so the hub behind the message
  // matches the disk.
  auto refuse = [m, type](std::string why) {
    Log().Errorf("[Warning] The {} slot can't be loaded: {}", engine::EnumToString(type), why);
    m->RefreshSaveInfo();
    ShowSlots();
    TellPlayer({"THIS SAVE CAN'T BE LOADED.", why});
  };
  // Slots are checked after RecoverSlots, so the verdict is on the files as the recovery left
  // them.
  if (GetSlotState(type) != SlotState::Ready) {
    refuse("IT IS DAMAGED OR INCOMPLETE.");
    return;
  }
  if (type == SaveType::Manual) {
    // The manual slot becomes the working set, all of it or none of it, before anything of
    // the running game changes.
    engine::SaveSet set("Auto");
    for (const std::string& file : SlotFiles(paths, SaveType::Manual)) {
      // The first name is the target in the set's folder, "Auto"; the second is the source, read
      // from the data folder where the manual slot lies.
      if (!set.PutCopy(paths, file, file)) {
        refuse("\"" + file + "\" CAN'T BE READ.");
        return;
      }
    }
    // Auto files with no manual counterpart belong to another play-through. If only the auto slot
    // has "SewersSave.txt", it is removed, or the loaded game would find the Sewers in a foreign
    // state.
    for (const std::string& file : SlotFiles(paths, SaveType::Auto))
      if (!set.Has(file)) set.Remove(file);
    KeepUnreadableAside(paths, SaveType::Auto, set);
    Log().Infof("Manual load. copy save toi : {}/Auto", paths.dataDir().string());
    std::string why;
    if (!Commit(paths, set, &why)) {
      refuse(why);
      return;
    }
  }
  // After a manual load this reads the manual player file itself, whose copy has just gone into
  // the auto slot.
  if (!m->LoadPlayerData(type)) {
    refuse("ITS PLAYER FILE CAN'T BE READ.");
    return;
  }
  // The hub goes only once the slot is accepted and its record loaded; until then a refusal still
  // has the hub to return to.
  if (UIManager* u = ui()) u->HideGameHub();
  if (m->debugBypassStartup) {
    m->DebugStartup();
    return;
  }
  Log().Infof("$N- On Load Game. {}", engine::EnumToString(type));
  LoadSharedAssets();
  ManagerState* s = S();
  const PlayerData* pd = PlayerManager::playerData();
  // The area to load comes from the record just read, so this has to follow LoadPlayerData.
  if (s && pd) s->currentAreaName = pd->currentArea;
  if (!LoadArea(s ? s->currentAreaName : std::string()))
    ReturnToTitle("THE SAVED AREA CAN'T BE LOADED.");
}

// Clears the auto slot as one commit and leaves the manual slot alone. The callback runs only
// after a successful commit; on failure the player gets the reason instead.
void Manager::OnDeleteSaveData(std::function<void()> onComplete) {
  engine::World* w = engine::World::Current();
  if (!w) return;
  engine::SaveSet set("Auto");
  set.Remove(std::string(PLAYER_FILE));
  for (const std::string& area : AreaNames()) {
    set.Remove(area + "EnemySave.txt");
    w->log().Infof("DELETE FILE: Auto/{}Save.txt", area);
    set.Remove(area + "Save.txt");
  }
  // Catches files of areas that neither the fixed list nor the area table names, but which are in
  // the folder.
  for (const std::string& file : SlotFiles(w->paths(), SaveType::Auto)) set.Remove(file);
  KeepUnreadableAside(w->paths(), SaveType::Auto, set);
  std::string why;
  const bool ok = Commit(w->paths(), set, &why);
  // The hub shows what is on disk now.
  Manager* m = instance();
  UIManager* u = ui();
  if (m) m->RefreshSaveInfo();
  if (m && u && u->gameHubVisible()) ShowSlots();
  if (!ok) {
    TellPlayer({"THE AUTO-SAVE COULD NOT BE DELETED.", why});
    return;
  }
  if (onComplete) onComplete();
}

void Manager::DeleteAutoSave() {
  engine::World* w = engine::World::Current();
  if (!w) return;
  // Takes every ".txt" file in the folder, not just those SlotFiles would list, and deletes them
  // one by one rather than as a set.
  for (const std::string& file : engine::SaveFile::ListFiles(w->paths(), "Auto", ".txt")) {
    engine::SaveFile::Delete(w->paths(), "Auto/" + file);
  }
}

// Removes the interactive objects' state only; the enemies' file of the same area has its own
// method below.
void Manager::DeleteAreaSaveFile(std::string_view areaName, bool autoSaveFile) {
  engine::World* w = engine::World::Current();
  if (!w) return;
  const std::string name =
      InSlot(autoSaveFile ? SaveType::Auto : SaveType::Manual, std::string(areaName) + "Save.txt");
  w->log().Infof("DELETE FILE: {}", name);
  engine::SaveFile::Delete(w->paths(), name);
}

void Manager::DeleteEnemySaveFile(std::string_view areaName, bool autoSaveFile) {
  engine::World* w = engine::World::Current();
  if (!w) return;
  engine::SaveFile::Delete(w->paths(), InSlot(autoSaveFile ? SaveType::Auto : SaveType::Manual,
                                              std::string(areaName) + "EnemySave.txt"));
}

// Resets the areas of the working set but leaves its player file in place.
void Manager::DeleteAutoAreaSave() {
  for (const std::string& area : AreaNames()) DeleteAreaSaveFile(area, true);
  for (const std::string& area : AreaNames()) DeleteEnemySaveFile(area, true);
}

// ---------------------------------------------------------------------------------------------
// The player record of a slot

bool Manager::LoadPlayerData(SaveType type) {
  world().log().Infof("$N- load player data: {}", engine::EnumToString(type));
  // The enumerator's number is what PlayerManager::Load gets, so renumbering SaveType changes
  // which record is asked for.
  return PlayerManager::Load(static_cast<int>(type));
}

bool Manager::LoadPlayerData() {
  const engine::Paths& paths = world().paths();
  RecoverSlots();
  const bool manualExists = engine::SaveFile::Exists(paths, Settings::playerDataSaveFile);
  if (manualExists) manualSaveInfo = GetSaveInfo(SaveType::Manual);
  // Without an auto player file the shipped record is loaded, even if there is a manual save; that
  // one is reached through OnLoadGame.
  if (!engine::SaveFile::Exists(paths, Settings::playerDataAutoSaveFile))
    return LoadPlayerData(SaveType::Default);
  autoSaveInfo = GetSaveInfo(SaveType::Auto);
  // Manual wins on equal time stamps, and also when the auto file has no usable summary. If
  // neither can be summarised, the auto file is tried.
  const bool manualNewest = manualExists && manualSaveInfo &&
                            (!autoSaveInfo || autoSaveInfo->timeStamp <= manualSaveInfo->timeStamp);
  return LoadPlayerData(manualNewest ? SaveType::Manual : SaveType::Auto);
}

// Stricter than the choice in LoadPlayerData: both files must exist and have a summary, and equal
// stamps count for the manual one. It also refreshes the stored summaries of the files it finds.
bool Manager::IsManualSaveNewest() {
  Manager* m = instance();
  if (!m) return false;
  const engine::Paths& paths = m->world().paths();
  const bool manualExists = engine::SaveFile::Exists(paths, Settings::playerDataSaveFile);
  const bool autoExists = engine::SaveFile::Exists(paths, Settings::playerDataAutoSaveFile);
  if (manualExists) m->manualSaveInfo = GetSaveInfo(SaveType::Manual);
  if (autoExists) m->autoSaveInfo = GetSaveInfo(SaveType::Auto);
  return manualExists && autoExists && m->manualSaveInfo && m->autoSaveInfo &&
         m->autoSaveInfo->timeStamp <= m->manualSaveInfo->timeStamp;
}

// ---------------------------------------------------------------------------------------------
// Saving

bool Manager::SaveProgress(SaveType saveType, bool showLoadAnimation) {
  std::string why;
  if (!WriteSlot(saveType, &why)) {
    Log().Errorf("The game could not be saved: {}", why);
    TellPlayer({"THE GAME COULD NOT BE SAVED.", why});
    return false;
  }
  // The animation follows a successful write only; a failed save has already shown its message and
  // returned.
  if (showLoadAnimation) {
    if (UIManager* u = ui()) u->ShowSavingAnimation();
  }
  return true;
}

bool Manager::WriteSlot(SaveType saveType, std::string* why) {
  engine::World* w = engine::World::Current();
  ManagerState* s = S();
  PlayerData* pd = PlayerManager::playerData();
  auto fail = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  if (!w || !s || !pd) return fail("there is no game to save");
  // Default has no slot to write to. Turning it into Manual here makes the manual branch below run
  // for it as well.
  if (saveType == SaveType::Default) saveType = SaveType::Manual;
  const engine::Paths& paths = w->paths();
  engine::SaveSet set(Folder(saveType));
  Log().Infof("$N- Save Folder: {} Save: {}", paths.dataDir().string(),
              InSlot(saveType, PLAYER_FILE));
  if (!set.Put(std::string(PLAYER_FILE), pd->ToFile(InSlot(saveType, PLAYER_FILE))))
    return fail("the player file can't be written");
  int enemies = 0;
  int objects = 0;
  // Fills in the reason itself when it fails, so it isn't wrapped in fail.
  if (!AddCurrentArea(*w, saveType, set, enemies, objects, why)) return false;
  if (saveType == SaveType::Manual) {
    Log().Infof("Manual load. copy save to: {}/Auto", paths.dataDir().string());
    // The manual slot is the whole play-through: every other area as the working set holds it,
    // and no file of an area this play-through hasn't reached.
    for (const std::string& area : AreaNames()) {
      // The current area is already in the set with its newest state; its auto files may be older
      // and would replace it.
      if (area == s->currentAreaName) continue;
      for (const std::string& file : {area + "Save.txt", area + "EnemySave.txt"}) {
        if (!engine::SaveFile::Exists(paths, "Auto/" + file)) {
          set.Remove(file);
        } else if (!set.PutCopy(paths, file, "Auto/" + file)) {
          return fail("Auto/" + file + " can't be read");
        }
      }
    }
  }
  KeepUnreadableAside(paths, saveType, set);
  // The failures above return before this point, so a slot with some of its parts missing is not
  // committed.
  if (!Commit(paths, set, why)) return false;
  // While an area is loading, nothing is counted and both numbers are still 0, so they aren't
  // logged.
  if (!s->loading) {
    w->log().Infof("SAVED {} Enemy Areas", enemies);
    w->log().Infof("TOTAL SAVED OBJECTS: {}", objects);
  }
  return true;
}

bool Manager::SaveFinishedGame() {
  engine::World* w = engine::World::Current();
  PlayerData* pd = PlayerManager::playerData();
  if (!w || !pd) return false;
  engine::SaveSet set("Auto");
  set.Put(std::string(PLAYER_FILE), pd->ToFile(InSlot(SaveType::Auto, PLAYER_FILE)));
  // The player record stays but the areas' states go, so the areas no longer have auto files from
  // the finished game to be restored from.
  for (const std::string& area : AreaNames()) {
    set.Remove(area + "Save.txt");
    set.Remove(area + "EnemySave.txt");
  }
  KeepUnreadableAside(w->paths(), SaveType::Auto, set);
  std::string why;
  if (Commit(w->paths(), set, &why)) return true;
  Log().Errorf("The game could not be saved: {}", why);
  TellPlayer({"THE GAME COULD NOT BE SAVED.", why});
  return false;
}

bool Manager::SaveObjects(std::string_view areaName, SaveType saveType) {
  // Both results are stored before they are combined, so the objects are saved even if the
  // enemies' file fails.
  const bool enemies = SaveEnemies(areaName, saveType);
  const bool objects = SaveInteractiveObjects(areaName, saveType);
  return enemies && objects;
}

// The name only chooses the file; the contents come from the enemy areas now in the world. Call it
// while that area is the loaded one, or its file receives another area's state.
bool Manager::SaveEnemies(std::string_view areaName, SaveType saveType) {
  engine::World* w = engine::World::Current();
  if (!w || areaName.empty()) return false;
  const std::string file = InSlot(saveType, std::string(areaName) + "EnemySave.txt");
  int count = 0;
  if (!EnemyFile(*w, file, count).Save(w->paths(), file)) return false;
  w->log().Infof("SAVED {} Enemy Areas", count);
  return true;
}

bool Manager::SaveInteractiveObjects(std::string_view areaName, SaveType saveType) {
  engine::World* w = engine::World::Current();
  if (!w || areaName.empty()) return false;
  const std::string file = InSlot(saveType, std::string(areaName) + "Save.txt");
  int count = 0;
  engine::SaveFile save = ObjectFile(*w, file, count);
  w->log().Infof("TOTAL SAVED OBJECTS: {}", count);
  // Written directly, outside a SaveSet, so this file and the enemies' file can succeed or fail
  // separately.
  return save.Save(w->paths(), file);
}

// ---------------------------------------------------------------------------------------------
// Back to the title hub

void Manager::ReturnToTitle(std::string message) {
  Manager* m = instance();
  ManagerState* s = S();
  if (!m || !s) return;
  Log().Errorf("Back to the title hub: {}", message);
  // The load routines stop before the state is reset, so none of them goes on with the abandoned
  // area behind the title hub.
  m->StopRoutine("LoadScene");
  m->StopRoutine("LoadInteractiveObjects");
  m->StopRoutine("LoadEnemies");
  // Has to be cleared before TellPlayer below, which would otherwise queue the message for the end
  // of a load that is no longer running.
  s->loading = false;
  s->completionPending = false;
  m->newGame = false;
  SwitchTo(GameState::MainMenu);
  if (AudioManager* a = audioManager()) a->MuteSound(false);
  if (UIManager* u = ui()) {
    u->playingIntro = false;
    u->RemoveLoadingScreen({});
  }
  m->RefreshSaveInfo();
  ShowSlots();
  // With whatever waited for the load's end.
  std::vector<std::string> lines{std::move(message)};
  // Joins everything into one window: the message and a waiting pair of lines become three lines,
  // with the message first.
  for (std::vector<std::string>& waiting : s->messagesAfterLoad)
    lines.insert(lines.end(), waiting.begin(), waiting.end());
  s->messagesAfterLoad.clear();
  TellPlayer(std::move(lines));
}

}  // namespace vorlane
