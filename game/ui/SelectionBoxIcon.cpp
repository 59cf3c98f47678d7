/*
 * Turns an item's stats into the text lines and icons of a selection box. Build walks the list of
 * identifiers and keeps `lines` and `ids` in step, so that line i belongs to ids[i]; Show then
 * puts the result on the widgets. Build touches no widget, so its result can be made apart from
 * any window.
 */
#include "game/ui/SelectionBoxIcon.h"

#include <fmt/format.h>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/EnumNames.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(SelectionBoxIcon)

using Id = ItemStat::Identifier;

void SelectionBoxIcon::Read(engine::Fields& f) {
  f.ref("icon", icon);
}

void SelectionBoxIcon::SetIcon(Id id) {
  // Without a sprite set in the data, the one on this component's own object is used.
  engine::Sprite* s = icon ? icon.Get() : GetComponent<engine::Sprite>();
  if (!s) return;
  s->SetSpriteName("Icon - " + std::string(engine::EnumToString(id)));
  s->MakePixelPerfect();
}

std::string SelectionBoxStats::Mark(Id id, const ItemStat* wornStat, float selectedAmount) {
  static const std::string better = "[00ff00]>", worse = "[ff0000]<";
  if (!wornStat) return better;
  // For a spread of 4 worn against 2 selected this gives 1, which counts as better below.
  const int c = ItemStat::CompareStat(id, wornStat->amount, selectedAmount);
  if (c == 0) return {};
  // CompareStat already reverses the times; a spread, too, is better when it shrinks.
  const bool selectedBetter = id == Id::Spread ? c == 1 : c == -1;
  return selectedBetter ? better : worse;
}

std::string SelectionBoxStats::AmountText(Id id, float amount) {
  if (amount < 0.0f) return {};
  std::string text = fmt::format("{}", amount);
  if (id == Id::Movement || id == Id::ShootingMovement || id == Id::Evade || id == Id::Crit ||
      id == Id::MeleePower || id == Id::ExperienceEarned)
    text += "%";
  return text;
}

SelectionBoxStats SelectionBoxStats::Build(const GameItem& selected, const GameItemPtr& worn,
                                           const std::vector<Id>& list) {
  SelectionBoxStats out;
  // Compared by address: another item with equal stats is still compared line by line.
  const bool same = worn.get() == &selected;
  for (Id id : list) {
    if (out.ids.size() >= MAX_LINES) break;
    const ItemStat* stat = ItemStat::GetStat(selected.stats(), id);
    if (!stat) continue;
    const ItemStat* wornStat = worn && !same ? ItemStat::GetStat(worn->stats(), id) : nullptr;
    const std::string mark = same ? std::string() : Mark(id, wornStat, stat->amount);
    // The size of `ids` is the index of the next free line, so the line must be written before the
    // identifier is added.
    out.lines[out.ids.size()] = "[ffffff]" + AmountText(id, stat->amount) + mark;
    out.ids.push_back(id);
  }
  return out;
}

void SelectionBoxStats::Show(const std::vector<engine::Ref<SelectionBoxIcon>>& icons,
                             engine::Label* column1, engine::Label* column2) const {
  for (size_t i = 0; i < icons.size(); ++i) {
    SelectionBoxIcon* icon = icons[i].Get();
    if (!icon) continue;
    // Icons past the last line go off, which clears those of a longer earlier item.
    const bool on = i < ids.size();
    if (on) icon->SetIcon(ids[i]);
    icon->gameObject().SetActive(on);
  }
  if (column1) column1->SetText(lines[0] + "\n" + lines[1] + "\n" + lines[2]);
  if (column2) column2->SetText(lines[3] + "\n" + lines[4] + "\n" + lines[5]);
}

}  // namespace vorlane
