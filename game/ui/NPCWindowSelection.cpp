// The vendor window's selection box: the pressed item's name, picture, price or description,
// its stats against what the player wears, and its upgrades.
#include <fmt/format.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/core/Settings.h"
#include "game/items/ItemManager.h"
#include "game/ui/NPCWindow.h"
#include "game/ui/SelectionBoxIcon.h"

namespace vorlane {

namespace {

using Id = ItemStat::Identifier;

template <typename T>
void Show(T* widget, bool on) {
  // A reference that is not set is skipped, so callers need no null check. The whole game object
  // is switched, not just the widget's drawing.
  if (widget) widget->gameObject().SetActive(on);
}

// Decides which amounts get a percent sign in the stat lines; the other identifiers print as a
// bare number.
bool IsPercent(Id id) {
  return id == Id::Movement || id == Id::ShootingMovement || id == Id::Evade || id == Id::Crit ||
         id == Id::MeleePower || id == Id::ExperienceEarned;
}

// Reads three entries, so `from` may be at most STAT_LINES - 3. An entry left empty still gives
// its line break, which keeps the rows below it in place.
std::string Joined(const std::array<std::string, NPCWindow::STAT_LINES>& lines, size_t from) {
  return lines[from] + "\n" + lines[from + 1] + "\n" + lines[from + 2];
}

}  // namespace

void NPCWindow::SetItemInfo(const GameItemPtr& item) {
  // This has to come before item->bItem is read below.
  if (!item) {
    Show(selectionBoxBG.Get(), false);
    Show(selectionNameLabel.Get(), false);
    Show(selectionIcon.Get(), false);
    Show(selectionValueLabel.Get(), false);
    Show(selectionDescription.Get(), false);
    Show(selectionColumn1Label.Get(), false);
    Show(selectionColumn2Label.Get(), false);
    // bgHolder refers to a game object itself, so Show, which goes through a widget's
    // gameObject(), does not fit it.
    if (engine::GameObject* holder = bgHolder.Get()) holder->SetActive(false);
    for (auto& icon : selectionStatIcons) Show(icon.Get(), false);
    for (auto& place : upgradeSlots) Show(place.Get(), false);
    for (auto& star : upgradeStars) Show(star.Get(), false);
    return;
  }
  const BaseItem& base = *item->bItem;
  if (engine::GameObject* holder = bgHolder.Get()) holder->SetActive(true);
  if (engine::Label* name = selectionNameLabel.Get()) {
    name->gameObject().SetActive(true);
    name->SetText("[dddddd]" + item->name());
  }
  // Guns and equipment use the two stat columns, other items the description; exactly one of the
  // two layouts is switched on.
  const bool statted = item->type() == ItemType::Gun || item->type() == ItemType::Equipment;
  Show(selectionDescription.Get(), !statted);
  Show(selectionColumn1Label.Get(), statted);
  Show(selectionColumn2Label.Get(), statted);
  if (!statted)
    if (engine::Label* d = selectionDescription.Get()) d->SetText(base.description);
  if (engine::Sprite* icon = selectionIcon.Get()) {
    icon->gameObject().SetActive(true);
    icon->SetSpriteName(item->basicIcon());
    icon->MakePixelPerfect();
  }
  if (engine::Widget* bg = selectionBoxBG.Get()) {
    bg->gameObject().SetActive(true);
    engine::Color c = item->color();
    c.a = 1.0f;
    bg->color = c;
    // The name's text must be set by now, since the background is sized to it: a printed width of
    // 150 at a scale of 0.5 gives 75 + 12 = 87.
    if (const engine::Label* name = selectionNameLabel.Get())
      bg->size.x = name->printedSize().x * name->transform().localScale().x + 12.0f;
  }
  // The label shows what the player gets for the item, so it is off in the views other than Trade
  // and Sell.
  if (engine::Label* value = selectionValueLabel.Get()) {
    if (currentState() == NPCWindowState::Trade) {
      value->gameObject().SetActive(true);
      value->SetText("[dddddd]+1 [ffdd11]SKILL POINT");
    } else if (currentState() == NPCWindowState::Sell) {
      value->gameObject().SetActive(true);
      value->SetText("[99FF00]+ $" + std::to_string(ItemManager::SellPrice(*item)));
    } else {
      value->gameObject().SetActive(false);
    }
  }
  // The stat lines are built from selectedItem(), not from `item`, so the selection must already
  // be this same item.
  RefreshSelectionBox();
  // With 2 upgrades available, places 0 and 1 go on and the rest off; a count of zero switches all
  // of them off.
  for (size_t i = 0; i < upgradeSlots.size(); ++i)
    Show(upgradeSlots[i].Get(), static_cast<int>(i) < item->upgradesAvailable());
  for (size_t i = 0; i < upgradeStars.size(); ++i)
    Show(upgradeStars[i].Get(), static_cast<int>(i) < item->upgradesBought());
}

void NPCWindow::RefreshSelectionBox() {
  const GameItemPtr& item = selectedItem();
  if (!item) return;
  ItemManager* items = ItemManager::instance();
  // With no manager or nothing similar worn this is null, and each stat found below is then marked
  // as better.
  const GameItemPtr worn = items ? items->GetEquippedBySimilarItem(item) : nullptr;
  const std::vector<Id>* list = item->type() == ItemType::Gun         ? &gunIconStats
                                : item->type() == ItemType::Equipment ? &equipmentIconStats
                                                                      : nullptr;
  // Items without stats also have to lose the icons a previous gun or piece of equipment left on.
  if (!list) {
    for (auto& icon : selectionStatIcons) Show(icon.Get(), false);
    return;
  }
  size_t lines = 0;
  for (Id id : *list) {
    if (lines >= STAT_LINES) break;
    const ItemStat* stat = ItemStat::GetStat(item->stats(), id);
    if (!stat) continue;
    const ItemStat* wornStat = worn ? ItemStat::GetStat(worn->stats(), id) : nullptr;
    std::string mark;
    if (worn == item) {
      // The item worn itself compares with nothing.
    } else if (!wornStat) {
      mark = "[00ff00]>";
    } else {
      // The worn amount goes first, so -1 means the selected item is better: for a plain stat, 10
      // worn against 12 selected. A spread of 4 worn against 2 selected gives 1, which is turned
      // to -1.
      int c = ItemStat::CompareStat(id, wornStat->amount, stat->amount);
      // A tighter spread is the better one, as in the inventory's box.
      if (id == Id::Spread) c = -c;
      if (c == -1) mark = "[00ff00]>";
      if (c == 1) mark = "[ff0000]<";
    }
    if (lines < selectionStatIcons.size())
      if (SelectionBoxIcon* icon = selectionStatIcons[lines].Get()) {
        icon->SetIcon(id);
        icon->gameObject().SetActive(true);
      }
    std::string amount;
    // A negative amount is not printed, though its line still carries the mark.
    if (stat->amount >= 0.0f) {
      amount = fmt::format("{}", stat->amount);
      if (IsPercent(id)) amount += "%";
    }
    // A better Crit of 12.5 becomes "[ffffff]12.5%[00ff00]>".
    selectionBoxStats_[lines] = "[ffffff]" + amount + mark;
    ++lines;
  }
  for (size_t k = lines; k < selectionStatIcons.size(); ++k) Show(selectionStatIcons[k].Get(), false);
  if (engine::Label* c1 = selectionColumn1Label.Get()) c1->SetText(Joined(selectionBoxStats_, 0));
  if (engine::Label* c2 = selectionColumn2Label.Get()) c2->SetText(Joined(selectionBoxStats_, 3));
  // The lines are a member and outlive this call; without the clearing, an item with fewer stats
  // would show the previous item's lines at the end.
  selectionBoxStats_.fill(std::string());
}

}  // namespace vorlane
