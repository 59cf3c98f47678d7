/*
 * Turns animator names into the integer ids that animator calls take, so strings are not hashed
 * each frame. The member initialisers do the work during construction, so the ids need no setup
 * call and are ready once GetComponent returns the instance. The names have to match the
 * animator's own exactly, since the hash is the only link between them.
 */
#pragma once

#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"

namespace vorlane {

// The player animator's parameter and state names, hashed once when the component is made.
// The player's code addresses its animator only through these.
class PlayerHashIDs : public engine::Component {
  VORLANE_COMPONENT(PlayerHashIDs)

 public:
  static int GetHash(std::string_view name) { return engine::Animator::StringToHash(name); }

  int MovingId = GetHash("Moving");
  int RunningId = GetHash("Running");
  int RunSpeedId = GetHash("RunSpeed");
  int SpeedXId = GetHash("SpeedX");
  // PlayerAnim writes the local forward speed (z) here, not a vertical one.
  int SpeedYId = GetHash("SpeedY");
  int TurnAmountId = GetHash("TurnAmount");
  int ReloadingId = GetHash("Reloading");
  int PushingId = GetHash("Pushing");
  int ShootingId = GetHash("Shooting");
  int SwingingId = GetHash("Swinging");
  int SpecialMoveId = GetHash("SpecialMove");
  // Hashes "SpecialMoveId", a different parameter from "SpecialMove" above.
  int SpecialMoveIdentifierId = GetHash("SpecialMoveId");
  int IdleId = GetHash("Idle");
  int TimedIdleId = GetHash("TimedIdle");
  int DeadId = GetHash("Dead");
  int InjuredId = GetHash("Injured");
  int ImpactId = GetHash("Impact");
  int ImpactXId = GetHash("ImpactX");
  // Receives the z part of the impact force in PlayerAnim.
  int ImpactYId = GetHash("ImpactY");
  int UseRifleId = GetHash("UseRifle");
  int UseShotgunId = GetHash("UseShotgun");
  int UnarmedId = GetHash("Unarmed");
  int FireRateId = GetHash("FireRate");
  int ReloadRateId = GetHash("ReloadRate");
  int SniperRechamberId = GetHash("SniperRechamber");
  int RechamberId = GetHash("Rechamber");
  int AimingId = GetHash("Aiming");
  // State ids hash the layer and state together, to be compared with a state's fullPathHash; they
  // are not parameters to set.
  int PistolReloadState = GetHash("Reloading.PistolReload");
  int RifleReloadState = GetHash("Reloading.RifleReload");
  int PistolShootState = GetHash("Shooting.PistolShoot");
  int RifleShootState = GetHash("Shooting.RifleShoot");
  int PressButtonState = GetHash("Actions.PushButton");
  int LootingLowId = GetHash("LootingLow");
  int LootingMidId = GetHash("LootingMid");
  int OpeningInId = GetHash("OpeningIn");
  int OpeningOutId = GetHash("OpeningOut");
  int OpeningSwipeId = GetHash("OpeningSwipe");
  // The animator's name is just "Kicking", unlike the member's.
  int KickingDoorId = GetHash("Kicking");
  int GrabbedId = GetHash("Grabbed");
  int GetUpId = GetHash("GetUp");
  int LayingId = GetHash("Laying");
  int PushingAwayId = GetHash("PushingAway");
  int PausedId = GetHash("Paused");
  int UsingBatId = GetHash("UsingBat");
  int UsingCrowbarId = GetHash("UsingCrowbar");
  int TiredId = GetHash("Tired");
};

}  // namespace vorlane
