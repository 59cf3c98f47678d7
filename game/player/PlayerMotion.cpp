#include "game/player/PlayerMotion.h"

#include "engine/data/ComponentRegistry.h"
#include "game/core/PlayerData.h"
#include "game/player/PlayerManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(PlayerMotion)

void PlayerMotion::SetKnockbackAttack(GunType type) {
  const PlayerData* record = PlayerManager::playerData();
  if (record && record->hasCrowbar) knockbackAttack = KnockbackAttack::Crowbar;
  else if (record && record->hasBat) knockbackAttack = KnockbackAttack::Bat;
  else if (type == GunType::Pistol || type == GunType::SMG) knockbackAttack = KnockbackAttack::Pistol;
  else knockbackAttack = KnockbackAttack::Rifle;
}

}  // namespace vorlane
