/*
 * Turns an attribute id into its enum name and its player-facing text. The switch has no default
 * label, so a compiler that checks enum switches can point out an attribute added without a text;
 * a value outside the cases gets the empty string after the switch.
 */
#include "game/items/BaseStat.h"

namespace vorlane {

std::string BaseStat::name() const {
  return engine::EnumToString(id);
}

std::string BaseStat::description() const {
  switch (id) {
    case BaseStatType::None:
      return "No BaseStat assigned.";
    case BaseStatType::Aim:
      return "Increases accuracy with all guns and helps lock on to enemy targets.";
    case BaseStatType::Movement:
      return "Increases movement speed.";
    case BaseStatType::Luck:
      return "Raises chance to find items of higher quality.  Also increases chance to land "
             "critical hits.";
    case BaseStatType::Strength:
      return "Increases melee damage.  Also provides bonuses to health and armor.";
    case BaseStatType::Perception:
      return "Unique ability to see helpful, minute details about your surroundings that most "
             "would overlook.";
  }
  return "";
}

}  // namespace vorlane
