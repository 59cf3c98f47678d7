// The player's melee: push-back swings, combo and special moves, their timing against the
// swing animation, the impact on what is in reach, and the stunned enemy a special move is for.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/base/Mathf.h"
#include "engine/base/Vector.h"
#include "engine/data/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/combat/Health.h"
#include "game/core/Manager.h"
#include "game/core/PlayerData.h"
#include "game/enemies/StunEvent.h"
#include "game/enemies/ZombieAI.h"
#include "game/fx/AudioManager.h"
#include "game/fx/FXManager.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerHashIDs.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "game/ui/UIManager.h"
#include "game/world/BreakableItem.h"

namespace vorlane {

namespace {

// These two values go to the camera once per swing that strikes at least one enemy, however many
// it strikes; a swing that meets nothing but objects gives no shake.
constexpr float MELEE_SHAKE_TIME = 0.2f;
constexpr float MELEE_SHAKE_MAGNITUDE = 0.15f;
// A stunned enemy is offered within 60 degrees of the player's forward.
constexpr float STUN_EVENT_CONE = 0.5f;
// How long a struck enemy stays selected after a blow.
constexpr float REMOVE_TARGET_DELAY = 0.5f;

// Dropping the height keeps a facing direction level, so a target above or below does not tilt the
// player.
engine::Vec3 Flat(engine::Vec3 v) { return engine::Vec3(v.x, 0.0f, v.z); }

}  // namespace

// Reads the move tables, weapon models and parent nodes the melee methods work with. Only the
// layer list needs extra work, because the data holds names and the physics query takes a bit
// mask.
void PlayerMotion::ReadMelee(engine::Fields& f) {
  f.field("moveList", moveList)
      .field("pistolKnockbackMove", pistolKnockbackMove)
      .field("rifleKnockbackMove", rifleKnockbackMove)
      .field("batKnockbackMove", batKnockbackMove)
      .field("crowbarKnockbackMove", crowbarKnockbackMove)
      .ref("baseballBat", baseballBat)
      .ref("crowbar", crowbar)
      .ref("meleeHolsterTransform", meleeHolsterTransform)
      .ref("gunHolsterTransform", gunHolsterTransform)
      .ref("playerHandsNode", playerHandsNode)
      .field("meleeLayer", meleeLayer)
      .field("defaultSpecialMoveID", defaultSpecialMoveID)
      .field("IMPACT_DIRECTION_ALLOWANCE", IMPACT_DIRECTION_ALLOWANCE);
  // Without this key the mask keeps its earlier value. With it, the mask is rebuilt from zero, one
  // bit per known name: layers 8 and 10 give 256 + 1024 = 1280. An unknown name is reported and
  // skipped, since a negative shift would be undefined. A mask left at zero makes OnMeleeImpact
  // search all layers.
  if (f.has("impactLayer")) {
    std::vector<std::string> names;
    f.field("impactLayer", names);
    impactLayer = 0;
    for (const std::string& n : names) {
      const int layer = engine::LayerMask::NameToLayer(n);
      if (layer < 0) {
        f.Error("impactLayer", "unknown layer \"" + n + "\"");
        continue;
      }
      impactLayer |= 1u << layer;
    }
  }
}

void PlayerMotion::InitMelee() {
  // The loop takes references so that Init works on the stored moves and not on copies.
  for (ComboMove& m : moveList) m.Init();
  pistolKnockbackMove.Init();
  rifleKnockbackMove.Init();
  batKnockbackMove.Init();
  crowbarKnockbackMove.Init();
  // Gives the push-back a default while leaving a move already picked by SetKnockbackAttack in
  // place.
  if (!knockbackAttack_) knockbackAttack_ = &pistolKnockbackMove;
}

// Picks the push-back move from what the record says the player owns: the crowbar goes before the
// bat, and either goes before the gun. With no melee weapon, a pistol or SMG uses the pistol move
// and every other type the rifle move.
void PlayerMotion::SetKnockbackAttack(GunType type) {
  usingMeleeWeapon = false;
  const PlayerData* record = PlayerManager::playerData();
  const bool hasCrowbar = record && record->hasCrowbar;
  const bool hasBat = record && record->hasBat;
  if (hasCrowbar || hasBat) {
    knockbackAttack_ = hasCrowbar ? &crowbarKnockbackMove : &batKnockbackMove;
    usingMeleeWeapon = true;
    // Outside a swing the melee weapon rests in its holster and the gun is in the hands;
    // OnMeleeKnockback swaps them and EndSwing swaps them back.
    ShowMeleeWeapon(false);
    if (UIManager* ui = Manager::ui()) ui->EnableMeleeButton(true);
  } else if (type == GunType::Pistol || type == GunType::SMG) {
    knockbackAttack_ = &pistolKnockbackMove;
  } else {
    knockbackAttack_ = &rifleKnockbackMove;
  }
  if (hash_) {
    SetAnimBool(hash_->UsingCrowbarId, hasCrowbar);
    SetAnimBool(hash_->UsingBatId, hasBat);
  }
}

// Swaps melee weapon and gun between hands and holsters. True puts the owned weapon in the hands
// and the gun in its holster; false does the reverse. With neither crowbar nor bat owned, just the
// gun is moved.
void PlayerMotion::ShowMeleeWeapon(bool doShow) {
  const PlayerData* record = PlayerManager::playerData();
  engine::GameObject* shown = nullptr;
  engine::GameObject* hidden = nullptr;
  if (record && record->hasCrowbar) {
    shown = crowbar.Get();
    hidden = baseballBat.Get();
  } else if (record && record->hasBat) {
    shown = baseballBat.Get();
    hidden = crowbar.Get();
  }
  auto place = [](engine::GameObject* g, engine::Transform* parent) {
    if (!g || !parent) return;
    // The parent is set without keeping the world pose and the local pose is then zeroed, so the
    // piece sits exactly on its node whatever offset it had under the last one.
    g->transform().SetParent(parent, false);
    g->transform().SetLocalPosition(engine::Vec3(0.0f));
    g->transform().SetLocalRotation(engine::kIdentity);
  };
  if (shown) {
    shown->SetActive(true);
    place(shown, doShow ? playerHandsNode.Get() : meleeHolsterTransform.Get());
  }
  if (hidden) hidden->SetActive(false);
  if (engine::GameObject* gun = gunObject.Get())
    place(gun, doShow ? gunHolsterTransform.Get() : playerHandsNode.Get());
}

engine::Vec3 PlayerMotion::meleeOrigin() const {
  return transform().position() + transform().forward() * 0.35f;
}

// Stores the unit direction even when the answer is false, and AimMelee later turns the player
// along it. With forward (0,0,1), the vector (1,0,1) gives a dot of about 0.71 and passes, while
// (2,0,1) gives about 0.45 and fails.
bool PlayerMotion::SetTargetVector(engine::Vec3 v) {
  targetVector_ = engine::Normalize(v);
  return engine::Dot(targetVector_, transform().forward()) >= STUN_EVENT_CONE;
}

// ---------------------------------------------------------------------------------------------
// Starting a swing

void PlayerMotion::StartSwingWatcher(const ComboMove* move, int index) {
  // A move without the strike asked for would leave the swing running for good.
  if (!move || index < 0 || index >= static_cast<int>(move->impacts.size())) {
    world().log().Warning("$N- melee move has no strike to play; swing ignored");
    return;
  }
  // The routine keeps this pointer across frames, so the move's impact list must not be resized or
  // replaced while a swing is being watched.
  StartRoutine(ListenForMeleeImpact(&move->impacts[static_cast<size_t>(index)]));
}

void PlayerMotion::OnMeleeKnockback() {
  world().log().Infof("$N- OnMeleeKnockback!!!!!!!!!! usingMeleeWeapon: {}",
                      engine::BoolName(usingMeleeWeapon));
  // Checked before any flag is set, because swinging_ is cleared by EndSwing, which runs at the
  // end of the watcher; with no strike there would be no watcher to get there.
  if (!knockbackAttack_ || knockbackAttack_->impacts.empty()) {
    world().log().Warning("$N- push-back move has no strike; swing ignored");
    return;
  }
  if (hash_) SetAnimBool(hash_->SwingingId, true);
  swinging_ = true;
  isKnockback_ = true;
  StartSwingWatcher(knockbackAttack_, 0);
  if (usingMeleeWeapon) ShowMeleeWeapon(true);
}

void PlayerMotion::StartAttack() {
  if (!currentMeleeAttack_ || currentMeleeAttack_->impacts.empty()) {
    world().log().Warning("$N- StartAttack without a current move; ignored");
    return;
  }
  swinging_ = true;
  if (hash_) SetAnimBool(hash_->SwingingId, true);
  StartSwingWatcher(currentMeleeAttack_, 0);
  if (AudioManager* a = Manager::audioManager()) a->PlaySwingSound(transform().position());
}

void PlayerMotion::OnSpecialMelee() {
  world().log().Info("On Special Melee!!");
  ZombieAI* target = meleeTarget_.Get();
  // A stunned target decides which special move is played through its stunID; without one the
  // default id is used. An id not in moveList leaves the earlier move current, so the null check
  // below matters when no move was ever set.
  SetMeleeAttack(target ? target->stunID() : defaultSpecialMoveID);
  if (!currentMeleeAttack_) return;
  AimMelee();
  if (hash_) SetAnimBool(hash_->SpecialMoveId, true);
  StartSwingWatcher(currentMeleeAttack_, 0);
}

void PlayerMotion::SetMeleeAttack(int id) {
  auto it = std::find_if(moveList.begin(), moveList.end(),
                         [id](const ComboMove& m) { return m.id == id; });
  if (it == moveList.end()) return;
  // This points into moveList itself, so adding or removing moves after this call would leave it
  // dangling. An unknown id returns earlier, with both the current move and the animator's
  // identifier untouched, which keeps the two in step.
  currentMeleeAttack_ = &*it;
  if (animator_ && hash_) animator_->SetInteger(hash_->SpecialMoveIdentifierId, id);
}

void PlayerMotion::SetMoveID(int i) {
  const PlayerData* record = PlayerManager::playerData();
  const bool upgrade = record && record->specialMeleeUpgrade;
  world().log().Infof("$N-  New Move ID: {}  MeleeUpgrade: {}", i, engine::BoolName(upgrade));
  // Id 2 stays 2 even with the upgrade. Otherwise 3, or any id with the upgrade, gives 3, and the
  // rest give 1: an id of 1 becomes 3 with the upgrade, and 7 without it becomes 1.
  SetMeleeAttack(i == 2 ? 2 : (i == 3 || upgrade) ? 3 : 1);
}

void PlayerMotion::AimMelee() {
  if (!meleeTarget_) return;
  SetTargetFacing(Flat(targetVector_));
}

// ---------------------------------------------------------------------------------------------
// The swing watcher

engine::Routine PlayerMotion::ListenForMeleeImpact(const ComboMove::MeleeImpactEvent* e) {
  // Follows one strike by polling the animator each frame. Times are normalized, so with audioTime
  // 0.2, impactTime 0.4 and endTime 0.8 the swing sounds at 0.2, lands at 0.4 and ends at 0.8. A
  // slow frame that first sees 0.45 does sound and impact together, but the end waits for a later
  // frame.
  attackMovementRatio = e->moveSpeed;
  bool found = false;
  bool soundPlayed = false;
  bool impactDone = false;
  co_await engine::NextFrame{};
  while (true) {
    if (!animator_) break;
    const engine::AnimatorStateInfo info = animator_->GetCurrentAnimatorStateInfo(meleeLayer);
    // The move may name its state by short name or by full path, so either hash counts as a match.
    const bool inState = info.shortNameHash == e->nameHash || info.fullPathHash == e->nameHash;
    if (inState) {
      found = true;
      const float t = info.normalizedTime;
      // Rotation is locked strictly between the two bounds; a time exactly on a bound leaves the
      // lock as it was.
      if (t < e->lockRotation.x) rotationLocked = false;
      else if (t > e->lockRotation.x && t < e->lockRotation.y) rotationLocked = true;
      else if (t > e->lockRotation.y) rotationLocked = false;
      if (impactDone) {
        if (t >= e->endTime) {
          isKnockback_ = false;
          if (AudioManager* a = Manager::audioManager()) a->PlayMediumBreathing(transform().position());
          rotationLocked = false;
          break;
        }
      } else if (t >= e->audioTime) {
        if (!soundPlayed) {
          // This flag makes the block run once, although the frames up to the impact keep passing
          // through here. The swing state is already playing, so the animator's requests for it
          // can be withdrawn.
          soundPlayed = true;
          if (hash_) {
            SetAnimBool(hash_->SwingingId, false);
            SetAnimBool(hash_->SpecialMoveId, false);
          }
          if (AudioManager* a = Manager::audioManager()) a->PlaySwingSound(transform().position());
        }
        // Repeated each frame from audioTime up to the impact, so the player keeps turning toward
        // the target until the blow lands.
        AimMelee();
        if (t >= e->impactTime) {
          // impactDone keeps the blow to one per strike; without it each later frame would deal
          // damage again.
          OnMeleeImpact(*e);
          impactDone = true;
        }
      }
    } else if (found) {
      // The animation left the swing early.
      break;
    }
    co_await engine::NextFrame{};
  }
  // Reached from every way out of the loop, so input and the holstered weapon come back whether
  // the swing finished, was cut short or lost its animator.
  EndSwing();
}

engine::Routine PlayerMotion::ListenForAnimationEnd(int nameHash, int layer,
                                                    std::function<void()> callback) {
  // The state may not have been entered yet when the wait begins. Without this flag the first
  // frame outside it would count as its end. If the animator goes away, the routine ends without
  // running the callback.
  bool started = false;
  while (animator_) {
    const engine::AnimatorStateInfo info = animator_->GetCurrentAnimatorStateInfo(layer);
    const bool inState = info.shortNameHash == nameHash || info.fullPathHash == nameHash;
    if (inState) {
      started = true;
    } else if (started) {
      if (callback) callback();
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

void PlayerMotion::EndSwing() {
  swinging_ = false;
  if (usingMeleeWeapon) ShowMeleeWeapon(false);
  ikDeactivate = false;
  allowInput = true;
  LookAhead();
}

// ---------------------------------------------------------------------------------------------
// The impact

void PlayerMotion::OnMeleeImpact(const ComboMove::MeleeImpactEvent& e) {
  // Input returns at the moment of impact, so the player does not have to wait for the rest of the
  // animation; EndSwing sets it again for swings that never land.
  allowInput = true;
  stunned_ = false;
  engine::Random& rng = world().random();
  const PlayerData* record = PlayerManager::playerData();
  const float r = rng.value();
  // The draw must be at least 0.25 under the record's crit: with crit 0.4 it has to be 0.15 or
  // less, and with crit below 0.25 no non-negative draw passes. One draw serves the whole swing.
  const bool crit = record && r + 0.25f <= record->crit;
  const int base = (record ? record->meleeDamage : 0) + e.baseDamage;
  // The most that a roll can take off the base damage; without a record nothing is taken off.
  const float low = record ? static_cast<float>(record->damageLowMelee) : 0.0f;
  // The weight of this blow: a critical one on the melee target is raised a step, for this
  // blow only; the move keeps its own weight.
  MeleeImpactType type = e.type;

  const engine::Vec3 forward = transform().forward();
  const engine::Vec3 chest = upperBodyBone ? upperBodyBone->position() : transform().position();
  const engine::Vec3 centre = chest + forward * e.forceOriginOffsetZ;
  const std::vector<engine::Collider*> reach = engine::Physics::OverlapSphere(
      centre, e.forceRadius, impactLayer ? impactLayer : engine::Physics::AllLayers,
      engine::QueryTriggerInteraction::Ignore);

  // These lists are members reused by each blow. Emptying them here and again at the end keeps
  // pointers to enemies and colliders from outliving the blow.
  hitList_.clear();
  objectHitList_.clear();
  const ZombieAI* target = meleeTarget_.Get();
  bool targetedHit = false;
  for (engine::Collider* c : reach) {
    if (!c) continue;
    ZombieAI* enemy = c->gameObject().GetComponentInParent<ZombieAI>();
    // Whatever has no ZombieAI above it is treated as scenery: it may break and show a hit effect,
    // with no check of direction, and it does not count toward the melee impact sound or shake.
    if (!enemy) {
      if (std::find(objectHitList_.begin(), objectHitList_.end(), c) != objectHitList_.end())
        continue;
      if (auto* breakable = c->gameObject().GetComponentInParent<BreakableItem>())
        breakable->OnHit(gunType);
      const engine::Vec3 p = c->ClosestPointOnBounds(centre);
      if (FXManager* fx = Manager::fx()) {
        const HitType hit = fx->HitEffect(c->transform(), p, centre - p, false, AmmoType::Pistol,
                                          engine::Distance(centre, p), false);
        if (hit != HitType::None)
          if (AudioManager* a = Manager::audioManager()) a->PlayBulletHitSound(hit, p, 0.0f);
      }
      objectHitList_.push_back(c);
      continue;
    }
    // One enemy can carry several colliders, each of which leads to the same ZombieAI; this keeps
    // it to one blow per swing.
    if (std::find(hitList_.begin(), hitList_.end(), enemy) != hitList_.end()) continue;
    const engine::Vec3 dir = engine::Normalize(enemy->transform().position() - transform().position());
    const float dot = engine::Dot(dir, forward);
    // The allowance is the lowest cosine accepted between the player's forward and the enemy: 0.5
    // would admit 60 degrees to either side. An enemy skipped here stays out of hitList_ and so
    // causes no impact effects.
    if (dot < IMPACT_DIRECTION_ALLOWANCE) continue;
    if (enemy == target) {
      SelectStruckEnemy(*enemy);
      targetedHit = true;
      // The else matters: a Light blow becomes Medium and stops there instead of going on to
      // Heavy. A Heavy blow has no higher step.
      if (crit && type == MeleeImpactType::Light) type = MeleeImpactType::Medium;
      else if (crit && type == MeleeImpactType::Medium) type = MeleeImpactType::Heavy;
      const float critFactor = crit && record ? record->critDamageMelee : 1.0f;
      // The roll is taken off before the critical factor is applied. With base 20, low 6, a draw
      // of 0.5 and factor 2 the damage is 2 * (20 - 3) = 34.
      const int damage = static_cast<int>(engine::mathf::RoundHalfEven(
          critFactor * (static_cast<float>(base) - rng.value() * low)));
      enemy->ApplyMeleeImpact(type, damage, dir * e.forceMagnitude, crit);
    } else {
      // A push-back without its stunned target still shows whom it struck.
      if (isKnockback_ && !targetedHit) {
        // Setting the flag keeps this to the first enemy struck. If the melee target comes later
        // in the list, its own branch selects it instead.
        SelectStruckEnemy(*enemy);
        targetedHit = true;
      }
      const int damage = static_cast<int>(
          engine::mathf::RoundHalfEven(static_cast<float>(base) - rng.value() * low));
      // Read from the move's own type, not the raised one, so a critical blow on the target does
      // not make the blows on bystanders heavier.
      const MeleeImpactType secondary =
          e.type == MeleeImpactType::Heavy ? MeleeImpactType::Medium : MeleeImpactType::Light;
      // Damage and force shrink as the enemy stands further off the forward line. A rolled 17 at a
      // dot of 0.8 gives 13.6, which the cast cuts to 13.
      enemy->ApplyMeleeImpact(secondary, static_cast<int>(dot * static_cast<float>(damage)),
                              dir * e.forceMagnitude * dot, false);
    }
    hitList_.push_back(enemy);
  }
  if (!hitList_.empty()) {
    // Played once per swing with the final weight, so a critical hit on the target is heard and
    // seen one step heavier.
    if (AudioManager* a = Manager::audioManager()) a->PlayMeleeImpact(type);
    if (FXManager* fx = Manager::fx()) fx->MeleeImpact(type, centre + forward * 0.2f, transform().rotation());
    if (CameraManager* cam = Manager::cam()) cam->Shake(MELEE_SHAKE_TIME, MELEE_SHAKE_MAGNITUDE);
  }
  hitList_.clear();
  objectHitList_.clear();
}

void PlayerMotion::SelectStruckEnemy(ZombieAI& enemy) {
  SetTarget(enemy.iTarget());
  StartRoutine(RemoveTarget());
}

engine::Routine PlayerMotion::RemoveTarget() {
  co_await engine::WaitForSeconds{REMOVE_TARGET_DELAY};
  // While aiming the target search owns the selection.
  if (!aiming_) SetTarget(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Stunned enemies in front of the player

void PlayerMotion::OfferStunEvent(StunEvent& ev) {
  ZombieAI* ai = ev.ai();
  if (!ai) return;
  // Only one marker is lit: the one of the current target.
  if (StunEvent* old = meleeMarker_.Get(); old && old != &ev) old->SetActivated(false);
  // Target and marker are replaced together so that the lit marker belongs to the enemy whose
  // stunID OnSpecialMelee will use and whom OnMeleeImpact treats as the main target. An event
  // without an enemy returns before either is touched.
  meleeTarget_ = ai;
  meleeMarker_ = &ev;
  ev.SetActivated(true);
  if (UIManager* ui = Manager::ui()) ui->ShowStunEvent();
}

}  // namespace vorlane
