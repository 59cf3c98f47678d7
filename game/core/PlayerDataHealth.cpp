/*
 * Restores a share of the player's health through the hub's Health component, silently doing
 * nothing when there is no component or nothing was restored.
 */
#include "game/combat/Health.h"
#include "game/core/Manager.h"
#include "game/core/PlayerData.h"
#include "game/fx/AudioManager.h"
#include "game/player/PlayerManager.h"

namespace vorlane {

void PlayerData::RestoreHealth(HealthRestorationAmount amt) {
  Health* h = PlayerManager::playerHealth();
  if (!h || !h->RestorePortion(amt)) return;
  if (AudioManager* a = Manager::audioManager()) a->PlayHealSound();
}

}  // namespace vorlane
