#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/items/GameItem.h"
#include "game/items/ItemStat.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

namespace vorlane {

// The icon of one stat line of a selection box (the pause menu's and the vendor's).
class SelectionBoxIcon : public engine::Component {
  VORLANE_COMPONENT(SelectionBoxIcon)

 public:
  void Read(engine::Fields& f) override;
  // The picture "Icon - " + the identifier's name, at its pixel size.
  void SetIcon(ItemStat::Identifier id);

  engine::Ref<engine::Sprite> icon;
};

// The stat lines of a selection box, the same rule for both boxes: for each listed identifier
// the selected item has, while fewer than six lines are made, "[ffffff]", the amount and a
// mark against the item worn in its place: "[00ff00]>" better (or nothing comparable worn),
// "[ff0000]<" worse, nothing when equal or when the worn item is the selected one. Lower is
// better for Reload, Delay and Spread.
struct SelectionBoxStats {
  static constexpr size_t MAX_LINES = 6;
  std::array<std::string, MAX_LINES> lines;
  std::vector<ItemStat::Identifier> ids;

  static SelectionBoxStats Build(const GameItem& selected, const GameItemPtr& worn,
                                 const std::vector<ItemStat::Identifier>& list);
  static std::string Mark(ItemStat::Identifier id, const ItemStat* wornStat, float selectedAmount);
  // Empty for a negative amount; a "%" after the stats that are shares.
  static std::string AmountText(ItemStat::Identifier id, float amount);
  // Icons for the lines made, the others off; the two columns of three lines.
  void Show(const std::vector<engine::Ref<SelectionBoxIcon>>& icons, engine::Label* column1,
            engine::Label* column2) const;
};

}  // namespace vorlane
