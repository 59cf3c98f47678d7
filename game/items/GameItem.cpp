/*
 * Creates item instances from templates, rebuilds them from saved id strings, and keeps their
 * counts, upgrades and stats. The Create overloads end in Build, while FromId validates the text
 * with ParseInternalId, finds the template and corrects counts it does not allow. internalID
 * mirrors the count or the upgrade number, so the methods that change these rewrite it. Stats are
 * derived: CopyStats resets them from the template, then ApplyUpgrades adds the bonuses for all
 * upgrades bought, so the reset has to come first.
 */
#include "game/items/GameItem.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/base/Log.h"
#include "game/items/ItemDatabase.h"

namespace vorlane {

namespace {

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    // The cast matters because std::isdigit is undefined for negative char values, and a saved
    // string can hold any byte.
    return std::isdigit(static_cast<unsigned char>(c));
  });
}

// A count field of an id string: two digits, or "-1" (a key's unlimited uses).
std::optional<int> CountField(std::string_view field) {
  if (field == "-1") return -1;
  if (field.size() != 2 || !AllDigits(field)) return std::nullopt;
  return (field[0] - '0') * 10 + (field[1] - '0');
}

std::string_view Part(std::string_view s, size_t from, size_t count) {
  // substr throws when the start lies past the end, so a short id yields an empty part here, which
  // RemoveZeros reads as 0.
  if (from >= s.size()) return {};
  return s.substr(from, count);
}

}  // namespace

// Delegates with a count of 0, then sets the count and id by type. With base id 12 a gun becomes
// "0120000" and any other item "0120100". The body must use bItem, since bi has been moved from.
GameItem::GameItem(BaseItemPtr bi) : GameItem(std::move(bi), 0) {
  if (bItem->type == ItemType::Gun) {
    stackSizeCurrent_ = 0;
    internalID = CreateInternalId(bItemID, 0);
  } else {
    stackSizeCurrent_ = 1;
    internalID = CreateInternalId(bItemID, 1);
  }
}

GameItem::GameItem(BaseItemPtr bi, int stackSize) : bItem(std::move(bi)) {
  // The template must not be null here; Build returns before construction when it is.
  bItemID = bItem->id16;
  quality = bItem->uniqueQuality;
  isQuestItem_ = bItem->isQuestItem;
  stackSizeCurrent_ = stackSize;
  internalID = CreateInternalId(bItemID, stackSize);
  CopyStats();
}

GameItemPtr GameItem::Build(const BaseItemPtr& bi, std::optional<int> stackSize) {
  if (!bi) return nullptr;
  // The optional tells an explicit count of 0 apart from no count, which picks the constructor
  // that chooses by type.
  if (stackSize) return std::make_shared<GameItem>(bi, *stackSize);
  return std::make_shared<GameItem>(bi);
}

GameItemPtr GameItem::Create(int id) {
  ItemDatabase* db = ItemDatabase::Instance();
  return db ? Build(db->GetItem(id), std::nullopt) : nullptr;
}

GameItemPtr GameItem::Create(int id, int stackSize) {
  ItemDatabase* db = ItemDatabase::Instance();
  return db ? Build(db->GetItem(id), stackSize) : nullptr;
}

GameItemPtr GameItem::Create(BaseItemPtr bi) {
  return Build(bi, std::nullopt);
}

GameItemPtr GameItem::Create(BaseItemPtr bi, int stackSize) {
  return Build(bi, stackSize);
}

std::optional<ParsedItemId> GameItem::ParseInternalId(std::string_view id) {
  // Checked first because the fixed offsets below rely on the length.
  if (id.size() != 7) {
    engine::Log::Current().Warningf(
        "[Warning] Item id string \"{}\" is not seven characters long; no item made.", id);
    return std::nullopt;
  }
  auto first = CountField(id.substr(3, 2));
  auto second = CountField(id.substr(5, 2));
  if (!AllDigits(id.substr(0, 3)) || !first || !second) {
    engine::Log::Current().Warningf("[Warning] Item id string \"{}\" is malformed; no item made.",
                                    id);
    return std::nullopt;
  }
  ParsedItemId parsed;
  // For example, "0420300" gives base id 42, first count 3 and second count 0.
  parsed.baseId = (id[0] - '0') * 100 + (id[1] - '0') * 10 + (id[2] - '0');
  parsed.firstCount = *first;
  parsed.secondCount = *second;
  if (parsed.baseId == 0) {
    engine::Log::Current().Warningf("[Warning] Item id string \"{}\" names no item; no item made.",
                                    id);
    return std::nullopt;
  }
  return parsed;
}

GameItemPtr GameItem::FromId(std::string_view id) {
  auto parsed = ParseInternalId(id);
  if (!parsed) return nullptr;
  ItemDatabase* db = ItemDatabase::Instance();
  BaseItemPtr bi = db ? db->GetItem(parsed->baseId) : nullptr;
  engine::Log::Current().Debugf("$N Looking for item with BaseID : [{}] ...bItem: {}",
                                parsed->baseId, bi ? bi->name : "");
  if (!bi) {
    engine::Log::Current().Warningf(
        "[Warning] Item id string \"{}\" names no item template; no item made.", id);
    return nullptr;
  }

  auto item = std::make_shared<GameItem>(bi, 0);
  // The saved text stays as it is unless a count gets adjusted, in which case the string is
  // rebuilt to match.
  item->internalID = std::string(id);
  bool adjusted = false;
  if (bi->type == ItemType::Gun) {
    int upgrades = parsed->firstCount;
    // An upgrade count outside 0..max would index past the upgrade price table.
    if (upgrades < 0 || upgrades > bi->maxUpgrades) {
      // With a maximum of 3, a saved 07 becomes 3 and a saved -1 becomes 0.
      upgrades = std::clamp(upgrades, 0, bi->maxUpgrades);
      adjusted = true;
    }
    item->upgradesBought_ = upgrades;
    // Guns never stack: a second count would make it merge with another gun of its template.
    if (parsed->secondCount != 0) adjusted = true;
    item->stackSizeCurrent_ = 0;
    if (adjusted) item->internalID = CreateInternalId(bi->id16, upgrades, item->stackSizeCurrent_);
    // Needs upgradesBought_ set above and the template stats that the constructor copied.
    if (item->upgradesBought_ > 0) item->ApplyUpgrades();
  } else {
    int count = parsed->firstCount;
    // For a key, -1 means unlimited uses and skips both range checks. For other types it fails the
    // test for at least one unit.
    const bool unlimitedKey = bi->type == ItemType::Key && count == -1;
    if (!unlimitedKey && count < 1) {
      engine::Log::Current().Warningf(
          "[Warning] Item id string \"{}\" holds no units; no item made.", id);
      return nullptr;
    }
    // A stackSizeMax below 1 sets no limit here. With a limit of 30, a saved 45 is read as 30.
    if (!unlimitedKey && bi->stackSizeMax >= 1 && count > bi->stackSizeMax) {
      count = bi->stackSizeMax;
      adjusted = true;
    }
    // The second count belongs to guns, so here it is dropped: "0120501" is rewritten as
    // "0120500".
    if (parsed->secondCount != 0) adjusted = true;
    item->stackSizeCurrent_ = count;
    if (adjusted) item->internalID = CreateInternalId(bi->id16, count);
  }
  if (adjusted)
    engine::Log::Current().Warningf(
        "[Warning] Item id string \"{}\" holds a count {} can't have; read as \"{}\".", id,
        bi->name, item->internalID);
  return item;
}

// Pads each number to its fixed width: base id 7 with first count -1 gives "007-100". To stay at
// seven characters, the first count must lie in -1 to 99 and the second in 0 to 99. A base id of 0
// or less gives an empty string.
std::string GameItem::CreateInternalId(int baseId, int firstCount, int secondCount) {
  if (baseId <= 0) return "";
  std::string out;
  if (baseId >= 1000) {
    engine::Log::Current().Warning("[Warning]  WTF - there isn't supposed to be 1000 items. ");
  } else if (baseId < 10) {
    out = "00" + std::to_string(baseId);
  } else if (baseId < 100) {
    out = "0" + std::to_string(baseId);
  } else {
    out = std::to_string(baseId);
  }
  out += (firstCount >= 0 && firstCount <= 9 ? "0" : "") + std::to_string(firstCount);
  out += (secondCount <= 9 ? "0" : "") + std::to_string(secondCount);
  return out;
}

int GameItem::RemoveZeros(std::string_view text) {
  if (text == "00" || text == "000") return 0;
  size_t start = text.find_first_not_of('0');
  if (start == std::string_view::npos) return 0;
  std::string_view rest = text.substr(start);
  int value = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  // from_chars stops at the first character that is not part of the number, so the end check turns
  // "1x" into 0 instead of 1. Overflow gives 0 too.
  if (ec != std::errc() || end != rest.data() + rest.size()) return 0;
  return value;
}

int GameItem::GetBaseIdFromInternalId(std::string_view id) {
  if (id.size() < 3) return 0;
  return RemoveZeros(id.substr(0, 3));
}

// Reads the same two characters as GetStackSizeFromInternalID; the item's type decides which of
// the two meanings holds.
int GameItem::GetNumberOfUpgradesFromInternalId(std::string_view id) {
  return RemoveZeros(Part(id, 3, 2));
}

int GameItem::GetStackSizeFromInternalID(std::string_view id) {
  if (id.empty()) return 0;
  return RemoveZeros(Part(id, 3, 2));
}

std::string GameItem::name() const {
  const ItemType t = bItem->type;
  if ((t == ItemType::Ammo || t == ItemType::Consumable || t == ItemType::Junk) &&
      stackSizeCurrent_ >= 2)
    return bItem->name + " [aaaaaa]X " + std::to_string(stackSizeCurrent_);
  return bItem->name;
}

void GameItem::SetStackSizeCurrent(int count) {
  stackSizeCurrent_ = count;
  // Writes the count into the first field, where a gun keeps its upgrades, so FromId would read a
  // gun's count as upgrades.
  internalID = CreateInternalId(bItemID, count);
}

int GameItem::itemValue() const {
  if (bItem->type == ItemType::Junk) return bItem->baseValue * stackSizeCurrent_;
  return bItem->baseValue;
}

void GameItem::UpgradeItem() {
  if (upgradesBought_ >= upgradesAvailable()) return;
  ++upgradesBought_;
  internalID = CreateInternalId(bItemID, upgradesBought_);
  // ApplyUpgrades adds the total for all upgrades, not just the newest. With +40 each, the second
  // upgrade adds 80; without this reset the first 40 would remain and make 120.
  CopyStats();
  ApplyUpgrades();
}

void GameItem::ApplyUpgrades() {
  const std::vector<ItemStat>& perUpgrade = bItem->statsPerUpgrade;
  if (perUpgrade.empty()) return;
  if (upgrades_.empty()) upgrades_.resize(perUpgrade.size());
  for (const ItemStat& up : perUpgrade) {
    ItemStat* stat = ItemStat::GetStat(stats_, up.id);
    // An upgrade raises only stats the template already lists; one without a match is logged and
    // passed over.
    if (!stat) {
      engine::Log::Current().Warningf("[Warning]  Upgrade[ItemStat] type not found on {}",
                                      bItem->name);
      continue;
    }
    ItemStat::AddToStat(*stat, up.amount * static_cast<float>(upgradesBought_), up.modifier);
  }
}

void GameItem::RefreshStats() {
  CopyStats();
  // Only guns use the upgrade count, so other items end with plain template stats.
  if (bItem->type == ItemType::Gun && upgradesBought_ > 0) ApplyUpgrades();
}

void GameItem::CopyStats() {
  // Ammunition and junk carry no stats; consumables show their template's, which never change.
  if (bItem->type == ItemType::Ammo || bItem->type == ItemType::Junk) return;
  stats_.clear();
  for (const ItemStat& s : bItem->stats) stats_.push_back(ItemStat::CopyStat(s));
}

engine::Color GameItem::color() const {
  // Quest items take this colour whatever their quality.
  if (isQuestItem_) return {0.75f, 0.1f, 0.1f, 1.0f};
  switch (quality) {
    case ItemQuality::Heirloom:
      return {1.0f, 0.7f, 0.0f, 1.0f};
    case ItemQuality::Quality:
      return {0.65f, 0.12f, 0.12f, 1.0f};
    case ItemQuality::None:
      return {0.4f, 0.4f, 0.4f, 1.0f};
  }
  return {0.65f, 0.65f, 0.65f, 1.0f};
}

std::string GameItem::ColorToHex(const engine::Color& c) {
  return "[" + c.ToHex() + "]";
}

std::string GameItem::ColorToRichTextHex(const engine::Color& c) {
  return "<#" + c.ToHex() + ">";
}

std::string GameItem::basicIcon() const {
  if (bItem->type != ItemType::Gun) return bItem->iconName;
  engine::Log::Current().Infof("Changing to icon for - {}", engine::EnumToString(bItem->aType));
  const GunType g = bItem->aType != GunType::None ? bItem->aType : bItem->gType;
  switch (g) {
    case GunType::Pistol:
      return "loot - pistol01";
    case GunType::SMG:
      return "loot - smg01";
    case GunType::Shotgun:
      return "loot - shotgun01";
    case GunType::AutoRifle:
      return "loot - rifle02";
    case GunType::Sniper:
      return "loot - sniper01";
    case GunType::LMG:
      return "loot - lmg01";
    default:
      return "";
  }
}

ItemQuality GameItem::GetQualityFromString(std::string_view text) {
  if (auto q = engine::EnumFromString<ItemQuality>(text)) return *q;
  engine::Log::Current().Warningf("[Warning] < {} > did not match up with a ItemQuality.", text);
  return ItemQuality::None;
}

}  // namespace vorlane
