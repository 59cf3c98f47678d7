/*
 * Keeps the player's record and moves it to and from the player file. Loading has two stages:
 * ReadValues checks the whole file into a FileValues, and only then does Apply fill the record and
 * pass values on to the objective and item managers, so a refused file changes nothing through
 * Apply. Saving goes the other way: ToFile takes equipment, objective state and health from the
 * live managers where they exist and writes them under the same short tags. Keys are kept here as
 * a list and saved as item ids that carry the uses left.
 */
#include "game/core/PlayerData.h"

#include <algorithm>
#include <charconv>

#include "engine/base/Log.h"
#include "engine/data/SaveFile.h"
#include "engine/scene/World.h"
#include "game/combat/Health.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/Settings.h"
#include "game/core/TimeStamp.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"

namespace vorlane {

namespace {

// Any slot but Auto, Default included, is written to the manual file, so a save never targets the
// new-game file by way of its slot.
std::string SlotFile(PlayerData::Slot type) {
  return type == PlayerData::Slot::Auto ? std::string(Settings::playerDataAutoSaveFile)
                                        : std::string(Settings::playerDataSaveFile);
}

std::optional<int> ParseInt(std::string_view text) {
  int v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text has to be a number: "07" gives 7, while "", "12a", "+7" and a value too large
  // for an int give nothing.
  if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
  return v;
}

}  // namespace

// Everything a player file holds, read in full before any of it reaches the record.
struct PlayerData::FileValues {
  float sh = 1.0f;
  float ttp = 0.0f;
  std::vector<int> td;
  int gp = 1;
  std::string ca;
  int spi = 0, ap = 0, rap = 0, cr = 0;
  std::vector<int> tb;
  std::string cg;
  int ch = 0, cb = 0, cs = 0, bps = 0;
  std::vector<std::string> in, st, ks;
  bool ni = false;
  // Two characters for the objective's index, then '1' if it is forced active: "071" is objective
  // 7, active.
  std::string op;
  int a = 0, s = 0, m = 0;
  std::vector<int> bi;
  // Built from ks, but without the ids that could not be turned into a key.
  std::vector<Key> keys;
};

std::optional<PlayerData::FileValues> PlayerData::ReadValues(const engine::SaveFile& file) {
  FileValues v;
  bool ok = true;
  // After the first failure the remaining reads are skipped, so the calls below can be listed
  // without a test after each one. A new call to need makes its tag compulsory: files without it
  // will no longer load.
  auto need = [&](std::string_view tag, auto& out) {
    if (ok && file.TryGet(tag, out) != engine::SaveStatus::Ok) ok = false;
  };
  // Returns nullopt so that a failed check can log its reason and leave ReadValues in one
  // statement.
  auto bad = [&](std::string_view why) {
    engine::Log::Current().Errorf("[Warning] The player file \"{}\" can't be loaded: {}",
                                  file.name(), why);
    return std::nullopt;
  };
  need("sh", v.sh);
  need("ttp", v.ttp);
  need("td", v.td);
  need("gp", v.gp);
  need("ca", v.ca);
  need("spi", v.spi);
  need("ap", v.ap);
  need("rap", v.rap);
  need("cr", v.cr);
  need("tb", v.tb);
  need("cg", v.cg);
  need("ch", v.ch);
  need("cb", v.cb);
  need("cs", v.cs);
  need("bps", v.bps);
  need("in", v.in);
  need("st", v.st);
  need("ks", v.ks);
  need("ni", v.ni);
  need("op", v.op);
  need("a", v.a);
  need("s", v.s);
  need("m", v.m);
  if (!ok) return bad("a value is missing or of another type");
  // Apply copies a fixed number of elements out of td and tb, so a shorter list would be read past
  // its end.
  if (v.td.size() != DAMAGE_COUNTERS) return bad("\"td\" does not hold 6 counters");
  if (v.tb.size() != AMMO_TYPE_COUNT) return bad("\"tb\" does not hold 4 ammunition pools");
  // Apply reads the first two characters as a number and looks at the third without testing again,
  // so both are settled here.
  if (v.op.size() < 3 || !ParseInt(v.op.substr(0, 2)))
    return bad("\"op\" is not an objective progress");
  if (v.gp < 1) return bad("\"gp\" is not a game phase");
  if (v.spi < 0) return bad("\"spi\" is not a spawn point");
  if (v.sh <= 0.0f || v.sh > 1.0f) return bad("\"sh\" is not a share of health");
  // Levels outside the attribute range would make the stat sheet's formulas meaningless
  // (a negative strength is a NaN armour, a high aim an endless critical chance).
  for (auto [tag, level] : {std::pair<const char*, int*>{"a", &v.a}, {"s", &v.s}, {"m", &v.m}}) {
    // A level out of range is corrected, not refused: -3 becomes 0 and the file still loads. The
    // pointer in the pair writes the corrected level back into v.
    const int kept = std::clamp(*level, 0, Settings::MAX_ATTRIBUTE_LEVEL);
    if (kept != *level) {
      engine::Log::Current().Warningf(
          "[Warning] The player file \"{}\": \"{}\" {} is outside 0..{}; read as {}",
          file.name(), tag, *level, Settings::MAX_ATTRIBUTE_LEVEL, kept);
      *level = kept;
    }
  }
  // Unlike the tags above, this one may be absent, which leaves the bought list empty. If it is
  // there, one bad entry refuses the file.
  if (file.Has("bi")) {
    std::vector<std::string> bought;
    if (file.TryGet("bi", bought) != engine::SaveStatus::Ok)
      return bad("\"bi\" is not a list of texts");
    for (const std::string& text : bought) {
      std::optional<int> id = ParseInt(text);
      if (!id) return bad("\"bi\" holds \"" + text + "\", which is not a base id");
      v.bi.push_back(*id);
    }
  }
  // Like the inventory's, a key id the item database no longer knows is skipped: a change of
  // the database never makes a save unloadable.
  for (const std::string& id : GetKeyIDs(v.ks)) {
    std::optional<Key> key = CreateKeyFromID(id);
    if (!key) {
      engine::Log::Current().Warningf(
          "[Warning] The player file \"{}\": the key \"{}\" can't be made; it is left out",
          file.name(), id);
      continue;
    }
    v.keys.push_back(std::move(*key));
  }
  return v;
}

// Expects values that ReadValues has accepted and does no checks of its own. The order matters:
// the managers and CheckForMeleeWeapons are called only after the fields they work from are set.
void PlayerData::Apply(FileValues&& v) {
  HealthStartingPercentage = v.sh;
  totalTimePlayed = v.ttp;
  std::copy_n(v.td.begin(), DAMAGE_COUNTERS, totalDamage.begin());
  gamePhase = v.gp;
  currentArea = std::move(v.ca);
  spawnPointIndex = v.spi;
  attributePoints = v.ap;
  resetAttributesTokens = v.rap;
  credits = v.cr;
  std::copy_n(v.tb.begin(), AMMO_TYPE_COUNT, totalBullets.begin());
  gunId = std::move(v.cg);
  hatId = v.ch;
  beltId = v.cb;
  shoesId = v.cs;
  backpackSize = v.bps;
  invIds = std::move(v.in);
  questInvIds = std::move(v.st);
  engine::Log::Current().Infof("loading quest item - {}", questInvIds.size());
  keyIds = std::move(v.ks);
  newStoreItems = v.ni;
  // The dereference relies on ReadValues having parsed the same two characters.
  objectiveIndex = *ParseInt(v.op.substr(0, 2));
  forceObjectiveActive = v.op[2] == '1';
  // Copied and not moved, because the objective manager is given v.op further down.
  objectiveProgress = v.op;
  // The constructor takes movement before strength, while the file's tags are read as a, s, m.
  baseStats = StatGroup(v.a, v.m, v.s);

  if (ObjectiveManager* objectives = PlayerManager::objectiveManager()) objectives->Init(v.op);
  keys = std::move(v.keys);
  // Looks through keys, so it has to follow the assignment above.
  CheckForMeleeWeapons();
  boughtItems_ = std::move(v.bi);
  if (ItemManager* items = ItemManager::instance())
    items->InitStoreItems(boughtItems_, gamePhase, newStoreItems);
  engine::Log::Current().Infof(
      "$N- Loaded PlayerData ... baseStats: aim {} movement {} strength {}", aim(), movement(),
      strength());
  // Comes after the file's value was applied and replaces it; a later save then writes 10.
  if (Settings::DebugMode) attributePoints = 10;
}

// ---------------------------------------------------------------------------------------------
// The player file

bool PlayerData::Save(Slot saveType) {
  return Save(SlotFile(saveType));
}

bool PlayerData::Save(std::string_view fileName) {
  engine::World* w = engine::World::Current();
  if (!w) return false;
  engine::Log::Current().Infof("$N- Save Folder: {} Save: {}", w->paths().dataDir().string(),
                               fileName);
  // ToFile also refreshes this record from the live managers, so saving changes the object even if
  // writing the file fails.
  return ToFile(fileName).Save(w->paths(), fileName);
}

bool PlayerData::CanLoad(const engine::SaveFile& file) {
  // Runs the same checks as a real load, including their log messages, and throws the values away.
  // The record is not touched.
  return ReadValues(file).has_value();
}

void PlayerData::RefreshWorkingCopies() {
  // Without an item manager the copies keep what was last loaded, and ToFile writes that back.
  if (ItemManager* items = ItemManager::instance()) {
    hatId = items->hatId();
    beltId = items->buckleId();
    shoesId = items->shoesId();
    gunId = items->gunId();
    invIds = items->inventoryItemIds();
    questInvIds = items->questItemIds();
    newStoreItems = items->newStoreItems();
  }
}

engine::SaveFile PlayerData::ToFile(std::string_view fileName) {
  engine::SaveFile file = engine::SaveFile::Create(std::string(fileName));
  file.Set("ts", TimeStamp::Format(TimeStamp::Now()));
  file.Set("ttp", totalTimePlayed);
  file.Set("gp", gamePhase);
  file.Set("td", std::vector<int>(totalDamage.begin(), totalDamage.end()));
  file.Set("ca", currentArea);
  file.Set("spi", spawnPointIndex);
  file.Set("ap", attributePoints);
  file.Set("rap", resetAttributesTokens);
  file.Set("cr", credits);
  file.Set("tb", std::vector<int>(totalBullets.begin(), totalBullets.end()));
  file.Set("bps", backpackSize);
  file.Set("bi", GetBoughtItems());

  // Has to come before the tags below, or they would hold the equipment and items of the last load
  // or save.
  RefreshWorkingCopies();
  file.Set("cg", gunId);
  file.Set("ch", hatId);
  file.Set("cb", beltId);
  file.Set("cs", shoesId);
  file.Set("in", invIds);
  file.Set("st", questInvIds);
  file.Set("ks", GetKeyIDs());
  file.Set("ni", newStoreItems);

  // Without an objective manager the progress from the last load or save is written again.
  if (ObjectiveManager* objectives = PlayerManager::objectiveManager())
    objectiveProgress = objectives->state();
  file.Set("op", objectiveProgress);
  // The player's health is read back in quarters (without a body, the share it started with).
  if (PlayerManager::playerData() == this)
    if (const Health* h = PlayerManager::playerHealth()) HealthStartingPercentage = h->GetQuarterAmount();
  file.Set("sh", HealthStartingPercentage);
  file.Set("a", aim());
  file.Set("s", strength());
  file.Set("m", movement());
  return file;
}

bool PlayerData::Load(Slot type) {
  // A successful load replaces this size with the file's own; after a refused one the default
  // stays.
  backpackSize = Settings::defaultInventorySize;
  playerDataSaveFileName = std::string(Settings::playerDataSaveFile);
  defaultPlayerDataSaveFileName = std::string(Settings::newPlayerDataSaveFile);
  return Init(type);
}

bool PlayerData::Init(Slot saveType) {
  switch (saveType) {
    case Slot::Auto:
      return Init(Settings::playerDataAutoSaveFile, false);
    case Slot::Manual:
      // The fallback name lets Init be called without Load, which is what fills in the two file
      // names.
      return Init(playerDataSaveFileName.empty() ? std::string(Settings::playerDataSaveFile)
                                                 : playerDataSaveFileName,
                  false);
    case Slot::Default:
      break;
  }
  // The new-game record is read from the resources; the other two slots are read as saved files.
  return Init(defaultPlayerDataSaveFileName.empty() ? std::string(Settings::newPlayerDataSaveFile)
                                                    : defaultPlayerDataSaveFileName,
              true);
}

// Returns false without a world, a readable file or acceptable values, and in each case before
// Apply, so the record stays as it was.
bool PlayerData::Init(std::string_view fileName, bool initFromResources) {
  engine::World* w = engine::World::Current();
  if (!w) return false;
  engine::Log::Current().Infof("INIT PLAYER DATA - {}", fileName);
  std::optional<engine::SaveFile> file = initFromResources
                                             ? engine::SaveFile::LoadResource(w->paths(), fileName)
                                             : engine::SaveFile::Load(w->paths(), fileName);
  if (!file) {
    engine::Log::Current().Errorf("[Warning] The player file \"{}\" can't be read", fileName);
    return false;
  }
  std::optional<FileValues> values = ReadValues(*file);
  if (!values) return false;
  Apply(std::move(*values));
  return true;
}

// Sends the record back to the first phase and area and drops quest items and keys. Credits,
// ammunition, attributes and bought items are not reset here, so they carry over.
void PlayerData::SavePlus() {
  engine::Log::Current().Info("BEAT THE GAME!!! I'M SAVEING PLUS!!!!!!!!!!!!!!!!!!!!");
  gamePhase = 1;
  currentArea = "Area1";
  spawnPointIndex = 0;
  // The item manager has to be cleared as well as the record: RefreshWorkingCopies would otherwise
  // bring its quest item ids back at the next save.
  if (ItemManager* items = ItemManager::instance()) items->ClearQuestAndKeys();
  keys.clear();
  questInvIds.clear();
  newStoreItems = false;
  // The record and the end of the old areas' files, as one unit.
  Manager::SaveFinishedGame();
}

std::vector<std::string> PlayerData::GetBoughtItems() const {
  std::vector<std::string> out;
  // Written as text because ReadValues expects "bi" to be a list of texts; 12 is saved as "12".
  for (int id : boughtItems_) out.push_back(std::to_string(id));
  return out;
}

// ---------------------------------------------------------------------------------------------
// Keys

void PlayerData::AddKey(const GameItemPtr& item) {
  if (!item) return;
  Key key;
  key.name = item->bItem->name;
  key.image = item->bItem->iconName;
  key.bID = item->bItemID;
  // A new key starts with its full number of uses, and a maximum of -1 makes one that never wears
  // out. CreateKeyFromID takes the current stack size instead, so a loaded key keeps only what was
  // left.
  key.uses = item->bItem->stackSizeMax;
  key.gameItem = item;
  // Duplicates are allowed: two keys of one name are two entries, and UseKey and RemoveKey act on
  // the first.
  keys.push_back(std::move(key));
}

bool PlayerData::HasKey(std::string_view keyName) const {
  if (keyName.empty()) return false;
  for (const Key& key : keys) {
    engine::Log::Current().Infof("checking for key [{}] against [{}]", keyName, key.name);
    if (key.name == keyName) return true;
  }
  return false;
}

// Spends one use and reports whether the key was there. A key with 2 uses drops to 1 and stays,
// then drops to 0 and is erased, yet both calls return true.
bool PlayerData::UseKey(std::string_view keyName) {
  auto it = std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return k.name == keyName; });
  if (it == keys.end()) return false;
  if (it->uses == -1) return true;
  --it->uses;
  // The test is <= and not ==, because a key that came in with 0 uses is now at -1, which would
  // mean endless use if it stayed. The iterator is invalid after the erase.
  if (it->uses <= 0) keys.erase(it);
  return true;
}

void PlayerData::RemoveKey(std::string_view keyName) {
  auto it = std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return k.name == keyName; });
  if (it != keys.end()) keys.erase(it);
}

std::string PlayerData::GetKeyID(const Key& key) {
  // Takes the uses from the Key and not from its gameItem, since UseKey counts down only the
  // former.
  return GameItem::CreateInternalId(key.bID, key.uses, 0);
}

std::vector<std::string> PlayerData::GetKeyIDs() const {
  std::vector<std::string> out;
  for (const Key& key : keys) out.push_back(GetKeyID(key));
  return out;
}

std::vector<std::string> PlayerData::GetKeyIDs(const std::vector<std::string>& ids) {
  std::vector<std::string> out;
  for (const std::string& id : ids)
    if (!id.empty() && id != "0") out.push_back(id);
  return out;
}

std::optional<Key> PlayerData::CreateKeyFromID(std::string_view id) {
  GameItemPtr item = GameItem::FromId(id);
  if (!item) return std::nullopt;
  // An id can name an item of another kind; it is refused here so that keys holds nothing else
  // after a load.
  if (item->type() != ItemType::Key) {
    engine::Log::Current().Warningf("[Warning] The id \"{}\" names {}, which is not a key", id,
                                    item->bItem->name);
    return std::nullopt;
  }
  Key key;
  key.name = item->bItem->name;
  key.image = item->bItem->iconName;
  key.bID = item->bItemID;
  key.uses = item->stackSizeCurrent();
  key.gameItem = item;
  return key;
}

std::vector<GameItemPtr> PlayerData::keyGameItems() const {
  std::vector<GameItemPtr> out;
  for (const Key& key : keys) out.push_back(key.gameItem);
  return out;
}

void PlayerData::CheckForMeleeWeapons() {
  // Both flags are cleared first, so they are false when no item manager can say which ids to look
  // for. The two weapons are found among the keys by base id, so call this again after keys is
  // replaced.
  hasBat = false;
  hasCrowbar = false;
  ItemManager* items = ItemManager::instance();
  if (items) {
    for (const Key& key : keys) {
      if (key.bID == items->crowbarId)
        hasCrowbar = true;
      else if (key.bID == items->baseballBatId)
        hasBat = true;
    }
  }
  engine::Log::Current().Infof("$N- CheckForMeleeWeapons - hasCrowbar: {} - hasBat: {}",
                               engine::BoolName(hasCrowbar), engine::BoolName(hasBat));
}

void PlayerData::AddQuestItem(const GameItemPtr& item) {
  // Quest items live in the item manager; this record holds only their ids for the file. Without a
  // manager the item is not kept.
  if (ItemManager* items = ItemManager::instance()) items->AddQuestItem(item);
}

bool PlayerData::HasQuestItem(std::string_view itemName) const {
  // An empty name counts as not held, the same rule as in HasKey.
  if (itemName.empty()) return false;
  ItemManager* items = ItemManager::instance();
  return items && items->HasQuestItem(itemName);
}

}  // namespace vorlane
