/*
 * Plays the player's close combat through its real handlers and checks what they leave behind:
 * enemy health, animator flags, started sounds, the parents of held objects and the current
 * targets. The fixture prepares an enemy area and a pistol whip. A typical test places a walker,
 * calls a handler such as OnMeleeKnockback() or OnTriggerEnter() directly, then steps frames until
 * the swing has run out. Times and damage are worked out from the move's own impact record, not
 * from fixed numbers, so tuning a move should not upset them. The later tests cover grabs, doors,
 * hits, death and footsteps.
 */
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullMixer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "game/combat/Health.h"
#include "game/enemies/EnemyArea.h"
#include "game/enemies/EnemySpawnManager.h"
#include "game/enemies/SoundField.h"
#include "game/enemies/StunEvent.h"
#include "game/enemies/ZombieAI.h"
#include "game/fx/FXManager.h"
#include "game/fx/FootstepHandler.h"
#include "game/world/BreakableItem.h"
#include "game/world/PlayerTriggeredObject.h"
#include "tests/game/player/PlayerFixture.h"

namespace vorlane {
namespace {

// The sample's player facing +z on a flat floor, with walkers of the sample placed by hand.
class PlayerMeleeTest : public testing::PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    // A failed ASSERT in the base only returns from the base's own SetUp, so without this check
    // the code would go on to dereference playerData().
    if (HasFatalFailure()) return;
    PlayerData& pd = *PlayerManager::playerData();
    // These values pin the damage: a plain frontal blow costs exactly 10 plus the move's
    // baseDamage, so 15 for a baseDamage of 5. Tests that need other numbers set them after this.
    pd.crit = 0.0f;
    pd.damageLowMelee = 0;
    pd.meleeDamage = 10;
    pd.hasBat = pd.hasCrowbar = false;
    engine::GameObject* go = Make("EaMelee");
    area_ = go->AddComponent<EnemyArea>();
    area_->areaId = "EaMelee";
    // Ids run from "1" to "3" while the vector counts from 0, hence the n - 1 in Walker().
    for (int i = 1; i <= 3; ++i) {
      SpawnEntry e;
      e.id = std::to_string(i);
      e.spawnTemplate = "Walker";
      area_->spawnEntries.push_back(e);
    }
    // A pistol in hand: the push-back is the pistol whip, as the animator's weapon flags say.
    pd.currentGunType = GunType::Pistol;
    // Comes after the bat and crowbar flags are cleared, because the choice of move depends on
    // them. A test that changes a flag has to call this again to get the other move.
    motion().SetKnockbackAttack(GunType::Pistol);
    motion().SetGunType(GunType::Pistol, engine::Vec3(0.0f), GunKickParams{});
  }

  engine::Animator& anim() { return *player().gameObject().GetComponent<engine::Animator>(); }
  // Layer 2 is where the swing states play, and where the tests force a state with Play().
  engine::AnimatorStateInfo MeleeState() { return anim().GetCurrentAnimatorStateInfo(2); }

  // Rewrites spawn entry n (1 to 3) and spawns from it. Calling it again with the same n is fine
  // once the earlier walker is despawned, but two walkers alive together need different numbers.
  // The yaw of 180 turns the walker towards a player at the origin, and SyncTransforms() lets
  // physics queries find it there before the next step.
  ZombieAI* Walker(engine::Vec3 at, int n = 1) {
    SpawnEntry& e = area_->spawnEntries[static_cast<size_t>(n - 1)];
    e.initialState = SpawnEntry::SpawnState::Idle;
    e.idleState = IdleState::Upright;
    e.transform.position = at;
    e.transform.yaw = 180.0f;
    ZombieAI* z = Manager::enemyList()->SpawnEnemy(e);
    EXPECT_NE(z, nullptr);
    engine::Physics::SyncTransforms();
    return z;
  }

  static float Life(ZombieAI* z) { return z->health()->health(); }

  // Counts over the whole list of started sounds, so callers take a count beforehand and compare.
  // Searching with rfind from position 0 matches only at the start of the name: "SndPlayerHit"
  // does not count "SndPlayerShortHit".
  int Started(std::string_view prefix) {
    int n = 0;
    for (const auto& v : world().System<engine::AudioSystem>().nullMixer()->started())
      if (v.clip.rfind(prefix, 0) == 0) ++n;
    return n;
  }

  // A stun marker on `z`, met by the player's body.
  StunEvent* MeetStunMarker(ZombieAI* z) {
    engine::GameObject* go = Make("StunMarker", z->transform().position());
    go->SetTag("StunEvent");
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    auto* ev = go->AddComponent<StunEvent>();
    ev->SetAi(z);
    // Called by hand so that the meeting happens at once, without a physics step. The tag, the
    // trigger flag and the AI are set first, so the handler meets a complete marker. The marker is
    // returned so that tests can send its box to OnTriggerStay() and OnTriggerExit() later.
    motion().OnTriggerEnter(*box);
    return ev;
  }

  EnemyArea* area_ = nullptr;
};

TEST_F(PlayerMeleeTest, APushBackFollowsItsStrikeSoundImpactAndEndInTheSwingState) {
  ZombieAI* z = Walker(engine::Vec3(0.0f, 0.0f, 1.0f));
  const ComboMove* move = motion().knockbackAttack();
  ASSERT_NE(move, nullptr);
  // The frame loop checks against impacts[0] alone, so a move with more strikes would make its
  // expectations wrong.
  ASSERT_EQ(move->impacts.size(), 1u);
  const ComboMove::MeleeImpactEvent& e = move->impacts[0];
  const float life = Life(z);
  const int swings = Started("SndSwing");

  motion().OnMeleeKnockback();
  EXPECT_TRUE(motion().swinging());
  EXPECT_TRUE(anim().GetBool("Swinging"));
  bool seen = false, locked = false, unlockedInside = false;
  int impacts = 0;
  float lastLife = life;
  // The watcher acts on the state the last animation pass left.
  for (int frame = 0; frame < 90 && motion().swinging(); ++frame) {
    // Read before Step(). A sample taken afterwards would be one pass ahead of what the watcher
    // judged, and the checks around each threshold would be off by a frame.
    const engine::AnimatorStateInfo before = MeleeState();
    const bool inState = before.shortNameHash == e.nameHash;
    Step();
    if (!inState) continue;
    seen = true;
    const float t = before.normalizedTime;
    // Strictly inside the window the rotation must be locked, strictly outside it must be free,
    // and the exact ends are left unchecked. With a window of 0.2 to 0.6, 0.4 expects a lock, 0.7
    // expects none and 0.2 itself asserts nothing.
    if (t > e.lockRotation.x && t < e.lockRotation.y) {
      locked = true;
      if (!motion().rotationLocked) unlockedInside = true;
    } else if (t > e.lockRotation.y || t < e.lockRotation.x) {
      EXPECT_FALSE(motion().rotationLocked) << t;
    }
    // The sound and the end of the "Swinging" flag share one threshold. With an audioTime of 0.3,
    // a frame at 0.29 expects silence and a raised flag, and a frame at 0.31 expects the sound and
    // a lowered one.
    EXPECT_EQ(Started("SndSwing") > swings, t >= e.audioTime) << t;
    EXPECT_EQ(anim().GetBool("Swinging"), t < e.audioTime) << t;
    // Lost health is the sign of an impact. A drop may not come before impactTime, and until the
    // first drop each frame must still be short of it, which pins the blow to the first frame at
    // or past that time. Moving lastLife along lets a second drop be counted as a second impact.
    if (Life(z) < lastLife) {
      ++impacts;
      EXPECT_GE(t, e.impactTime);
      lastLife = Life(z);
    } else if (impacts == 0) {
      EXPECT_LT(t, e.impactTime);
    }
    // The swing ends only when both conditions hold: the blow has landed and endTime has been
    // reached.
    EXPECT_EQ(motion().swinging(), impacts == 0 || t < e.endTime) << t;
  }
  // Without these two the loop could pass without having entered the swing state or its lock
  // window.
  EXPECT_TRUE(seen);
  EXPECT_TRUE(locked);
  EXPECT_FALSE(unlockedInside);
  EXPECT_EQ(impacts, 1);
  EXPECT_FLOAT_EQ(life - Life(z), static_cast<float>(10 + e.baseDamage));
  EXPECT_FALSE(motion().swinging());
  EXPECT_FALSE(motion().isKnockback());
  EXPECT_TRUE(motion().allowInput);
  EXPECT_TRUE(Logged("$N- OnMeleeKnockback!!!!!!!!!! usingMeleeWeapon: False"));
}

TEST_F(PlayerMeleeTest, LeavingTheSwingStateEarlyEndsTheSwingWithoutAnImpact) {
  ZombieAI* z = Walker(engine::Vec3(0.0f, 0.0f, 1.0f));
  const ComboMove::MeleeImpactEvent& e = motion().knockbackAttack()->impacts[0];
  const float life = Life(z);
  motion().OnMeleeKnockback();
  // The state is reached some frames after the call. The limit of 30 keeps a missing transition
  // from looping forever, and the ASSERT below then reports it.
  for (int i = 0; i < 30 && MeleeState().shortNameHash != e.nameHash; ++i) Step();
  Step();  // the watcher has seen the swing start
  ASSERT_EQ(MeleeState().shortNameHash, e.nameHash);
  ASSERT_LT(MeleeState().normalizedTime, e.impactTime);
  // Something else takes the layer (a hit, say) before the blow lands.
  anim().SetBool("Swinging", false);
  anim().Play("Empty", 2, 0.0f);
  Step(3);
  EXPECT_FALSE(motion().swinging());
  EXPECT_TRUE(motion().allowInput);
  // Gives a late impact a second in which to show up as lost health.
  RunFor(1.0f);
  EXPECT_FLOAT_EQ(Life(z), life);
}

TEST_F(PlayerMeleeTest, ABlowLandsOnlyInFrontAndScalesASideHitByItsAngle) {
  struct Case {
    engine::Vec3 at;
    bool hit;
  };
  // Straight ahead; 45 degrees off to the side (scaled); behind; off past the allowance.
  const Case cases[] = {
      {{0.0f, 0.0f, 1.0f}, true},
      {{0.6f, 0.0f, 0.6f}, true},
      {{0.0f, 0.0f, -0.45f}, false},
      {{0.7f, 0.0f, 0.2f}, false},
  };
  for (const Case& c : cases) {
    ZombieAI* z = Walker(c.at);
    const float life = Life(z);
    const int base = 10 + motion().knockbackAttack()->impacts[0].baseDamage;
    motion().OnMeleeKnockback();
    RunFor(1.5f);
    ASSERT_FALSE(motion().swinging());
    if (!c.hit) {
      EXPECT_FLOAT_EQ(Life(z), life) << c.at.x << "," << c.at.z;
    } else {
      // The walker may have been pushed by then; the blow read its place as it was.
      const engine::Vec3 dir = engine::Normalize(c.at - player().position());
      // The cast drops the fraction, as the blow is expected to. At 45 degrees the dot is about
      // 0.707, so a base of 15 gives 10.6 and costs 10.
      const int expected = static_cast<int>(engine::Dot(dir, player().forward()) * base);
      EXPECT_FLOAT_EQ(life - Life(z), static_cast<float>(expected)) << c.at.x << "," << c.at.z;
    }
    // Frees spawn entry 1 and clears the space in front of the player, so the next case strikes
    // its own walker alone.
    Manager::enemyList()->DeSpawnEnemy(z);
    Step();
  }
}

TEST_F(PlayerMeleeTest, AStruckEnemyIsSelectedForHalfASecond) {
  struct Case {
    const char* name;
    bool stunMarker;  // the walker is the special move's stunned target
    bool pushBack;    // else the default special move
    bool selected;
  };
  const Case cases[] = {
      {"push-back", false, true, true},
      {"push-back on the stunned target", true, true, true},
      {"special move on the stunned target", true, false, true},
      // Only a push-back picks an enemy that is not the stunned target.
      {"special move beside no target", false, false, false},
  };
  for (const Case& c : cases) {
    ZombieAI* z = Walker(engine::Vec3(0.0f, 0.0f, 1.0f));
    ASSERT_NE(z->iTarget(), nullptr) << c.name;
    if (c.stunMarker) MeetStunMarker(z);
    const float life = Life(z);
    if (c.pushBack) motion().OnMeleeKnockback();
    else motion().OnSpecialMelee();
    // Stops on the frame the blow lands, so the waits below are timed from the blow: at 0.4 s the
    // selection must still hold, and at 0.6 s it must be gone.
    for (int i = 0; i < 120 && Life(z) == life; ++i) Step();
    ASSERT_LT(Life(z), life) << c.name;
    EXPECT_EQ(motion().target(), c.selected ? z->iTarget() : nullptr) << c.name;
    EXPECT_EQ(Manager::ui()->selectedEnemy, c.selected ? z->iTarget() : nullptr) << c.name;
    RunFor(0.4f);
    EXPECT_EQ(motion().target(), c.selected ? z->iTarget() : nullptr) << c.name;
    RunFor(0.2f);
    EXPECT_EQ(motion().target(), nullptr) << c.name;
    // Lets the move run out before the walker goes and the motion is initialised again, so no case
    // starts in the middle of the previous swing.
    RunFor(1.5f);
    Manager::enemyList()->DeSpawnEnemy(z);
    motion().Init();
    Step();
  }
}

TEST_F(PlayerMeleeTest, ABlowBreaksABreakableInReachWithTheGunInHand) {
  // Chest high, a step ahead, where the blow lands.
  engine::GameObject* crate = Make("Crate", engine::Vec3(0.0f, 1.2f, 1.0f));
  crate->SetLayer(engine::LayerMask::NameToLayer("Props"));
  // Centred on the crate, the box spans heights 0.7 to 1.7 and distances 0.5 to 1.5 ahead of the
  // player.
  crate->AddComponent<engine::BoxCollider>()->size = engine::Vec3(1.0f);
  auto* breakable = crate->AddComponent<BreakableItem>();
  Step();
  motion().OnMeleeKnockback();
  RunFor(1.5f);
  ASSERT_FALSE(motion().swinging());
  // One swing counts as one hit, however many frames it lasts, and the hit is reported with the
  // type of the gun in hand.
  EXPECT_EQ(breakable->hits(), 1);
  EXPECT_EQ(breakable->lastGunType(), motion().gunType);
}

TEST_F(PlayerMeleeTest, ASpecialMoveIsChosenByTheStunnedEnemysStateOrTheDefault) {
  struct Case {
    const char* name;
    int wantId;
  };
  // "crawling" and "none" both lead to move 2, the second by way of the default, so the id can't
  // tell them apart. The meleeTarget() check below does that for the crawling case.
  const Case cases[] = {{"upright", 1}, {"crawling", 2}, {"vulnerable", 3}, {"none", 2}};
  for (const Case& c : cases) {
    ZombieAI* z = Walker(engine::Vec3(0.0f, 0.0f, 1.0f));
    const std::string_view name = c.name;
    // The state is set before the marker is met and before the move is asked for, so it is already
    // final whichever of the two reads it.
    if (name == "crawling") z->SetCrawling(true);
    if (name == "vulnerable") z->SetVulnerable(true);
    if (name != "none") {
      StunEvent* ev = MeetStunMarker(z);
      EXPECT_TRUE(ev->activated()) << c.name;
      EXPECT_EQ(motion().meleeTarget(), z) << c.name;
    }
    motion().OnSpecialMelee();
    ASSERT_NE(motion().currentMeleeAttack(), nullptr) << c.name;
    EXPECT_EQ(motion().currentMeleeAttack()->id, c.wantId) << c.name;
    EXPECT_EQ(anim().GetInteger("SpecialMoveId"), c.wantId) << c.name;
    EXPECT_TRUE(anim().GetBool("SpecialMove")) << c.name;
    RunFor(2.0f);
    Manager::enemyList()->DeSpawnEnemy(z);
    motion().Init();
    Step();
  }
  EXPECT_TRUE(Logged("On Special Melee!!"));
}

TEST_F(PlayerMeleeTest, AnUnknownSpecialMoveReplaysThePreviousOne) {
  motion().OnSpecialMelee();
  ASSERT_NE(motion().currentMeleeAttack(), nullptr);
  EXPECT_EQ(motion().currentMeleeAttack()->id, 2);
  RunFor(2.0f);
  // No move has the id 7. The first call above matters because it leaves move 2 as the one to fall
  // back on, and the animator must be given 2 as well, not the unknown 7.
  motion().defaultSpecialMoveID = 7;
  motion().OnSpecialMelee();
  EXPECT_EQ(motion().currentMeleeAttack()->id, 2);
  EXPECT_EQ(anim().GetInteger("SpecialMoveId"), 2);
}

TEST_F(PlayerMeleeTest, AStunnedEnemyIsNotOfferedWhileReloadingButIsOnceTheReloadEnds) {
  ZombieAI* z = Walker(engine::Vec3(0.0f, 0.0f, 1.0f));
  motion().reloading = true;
  StunEvent* ev = MeetStunMarker(z);
  EXPECT_FALSE(ev->activated());
  EXPECT_EQ(motion().meleeTarget(), nullptr);
  auto* box = ev->gameObject().GetComponent<engine::BoxCollider>();
  // Staying inside the marker repeats the offer, which is still refused during the reload. The
  // first stay after the reload accepts it, so the player needn't walk out and in again.
  motion().OnTriggerStay(*box);
  EXPECT_EQ(motion().meleeTarget(), nullptr);
  motion().reloading = false;
  motion().OnTriggerStay(*box);
  EXPECT_TRUE(ev->activated());
  EXPECT_EQ(motion().meleeTarget(), z);
}

TEST_F(PlayerMeleeTest, TwoStunnedEnemiesInFrontHoldOneTargetWithOneMarkerLit) {
  // The walkers live side by side, so each takes its own spawn entry.
  ZombieAI* a = Walker(engine::Vec3(-0.3f, 0.0f, 1.0f), 1);
  ZombieAI* b = Walker(engine::Vec3(0.3f, 0.0f, 1.0f), 2);
  StunEvent* ea = MeetStunMarker(a);
  StunEvent* eb = MeetStunMarker(b);
  auto* boxA = ea->gameObject().GetComponent<engine::BoxCollider>();
  auto* boxB = eb->gameObject().GetComponent<engine::BoxCollider>();
  // The newest marker met takes the target and the old one goes dark.
  ASSERT_EQ(motion().meleeTarget(), b);
  EXPECT_FALSE(ea->activated());
  EXPECT_TRUE(eb->activated());
  // Both boxes report in turn, as they do while the player stands in two markers. If a stay could
  // take the target from a live one, it would flip between the walkers on each call.
  for (int i = 0; i < 4; ++i) {
    motion().OnTriggerStay(*boxA);
    motion().OnTriggerStay(*boxB);
    EXPECT_EQ(motion().meleeTarget(), b);
    EXPECT_FALSE(ea->activated());
  }
  // Leaving the target's marker clears it, and the other one in front takes over.
  motion().OnTriggerExit(*boxB);
  EXPECT_EQ(motion().meleeTarget(), nullptr);
  EXPECT_FALSE(eb->activated());
  // The remaining marker takes over through an ordinary stay, with no new enter.
  motion().OnTriggerStay(*boxA);
  EXPECT_EQ(motion().meleeTarget(), a);
  EXPECT_TRUE(ea->activated());
}

TEST_F(PlayerMeleeTest, AMoveWithoutStrikesLeavesNoSwingRunning) {
  // Both records are emptied, so the result doesn't depend on which gun's move is current. A move
  // with no strike has nothing to end a swing, so neither the swing nor its animator flag may
  // start.
  motion().rifleKnockbackMove.impacts.clear();
  motion().pistolKnockbackMove.impacts.clear();
  motion().OnMeleeKnockback();
  EXPECT_FALSE(motion().swinging());
  EXPECT_FALSE(anim().GetBool("Swinging"));
  // A combo start with no current move is ignored too.
  motion().StartAttack();
  EXPECT_FALSE(motion().swinging());
}

TEST_F(PlayerMeleeTest, ACriticalBlowRaisesItsOwnWeightButNotTheMovesRecord) {
  PlayerManager::playerData()->crit = 1.5f;
  PlayerManager::playerData()->critDamageMelee = 2.0f;
  ZombieAI* z = Walker(engine::Vec3(0.0f, 0.0f, 1.0f));
  MeetStunMarker(z);
  // knockbackAttack() hands out the record that later swings read again. If the critical blow
  // raised the type in place, ordinary blows after it would be heavy too.
  const MeleeImpactType before = motion().knockbackAttack()->impacts[0].type;
  const float life = Life(z);
  motion().OnMeleeKnockback();
  RunFor(1.5f);
  // The factor applies to the whole sum: with a baseDamage of 5, 2 * (10 + 5) = 30.
  EXPECT_FLOAT_EQ(life - Life(z), 2.0f * (10 + motion().knockbackAttack()->impacts[0].baseDamage));
  EXPECT_EQ(motion().knockbackAttack()->impacts[0].type, before);
}

TEST_F(PlayerMeleeTest, TheCrowbarSwingsInTheHandsWhileTheGunWaitsOnTheHolster) {
  PlayerManager::playerData()->hasCrowbar = true;
  // Owning the crowbar is not enough by itself: the flag takes effect when the knockback move is
  // chosen again.
  motion().SetKnockbackAttack(GunType::Pistol);
  EXPECT_EQ(motion().knockbackAttack(), &motion().crowbarKnockbackMove);
  EXPECT_TRUE(motion().usingMeleeWeapon);
  EXPECT_TRUE(anim().GetBool("UsingCrowbar"));
  engine::GameObject* bar = motion().crowbar.Get();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->transform().parent(), motion().meleeHolsterTransform.Get());
  // A bare object will do as the gun, since the test follows only its parent.
  engine::GameObject* gun = Make("GunModel");
  gun->transform().SetParent(motion().playerHandsNode.Get(), false);
  motion().gunObject = gun;
  motion().OnMeleeKnockback();
  // The swap happens inside OnMeleeKnockback() itself, so it is checked before any step. Once the
  // swing is over, both objects must be back where they started.
  EXPECT_EQ(bar->transform().parent(), motion().playerHandsNode.Get());
  EXPECT_EQ(gun->transform().parent(), motion().gunHolsterTransform.Get());
  EXPECT_TRUE(bar->activeSelf());
  RunFor(2.0f);
  EXPECT_FALSE(motion().swinging());
  EXPECT_EQ(bar->transform().parent(), motion().meleeHolsterTransform.Get());
  EXPECT_EQ(gun->transform().parent(), motion().playerHandsNode.Get());
}

TEST_F(PlayerMeleeTest, WaitingForAnAnimationCallsBackOnceItsStateHasPlayedAndEnded) {
  const int swing = motion().knockbackAttack()->impacts[0].nameHash;
  int calls = 0;
  // The callback holds a reference to the local count, so the wait has to finish within this test,
  // as it does at the first end below.
  motion().StartRoutine(motion().ListenForAnimationEnd(swing, 2, [&calls] { ++calls; }));
  Step(5);
  EXPECT_EQ(calls, 0) << "the state has not started";
  anim().Play(swing, 2, 0.0f);
  Step(2);
  ASSERT_EQ(MeleeState().shortNameHash, swing);
  EXPECT_EQ(calls, 0) << "the state is playing";
  // Leaving the state counts as its end, even when the clip is cut short.
  anim().Play("Empty", 2, 0.0f);
  Step(2);
  EXPECT_EQ(calls, 1);
  anim().Play(swing, 2, 0.0f);
  Step(2);
  anim().Play("Empty", 2, 0.0f);
  Step(2);
  EXPECT_EQ(calls, 1) << "the wait is over after its first end";
}

// --- Reactions ---

TEST_F(PlayerMeleeTest, AGrabTakesInputAwayAndItsReleaseGivesItBack) {
  motion().OnGrabbed(engine::Vec3(1.0f, 0.0f, 0.0f));
  EXPECT_TRUE(motion().grabbed());
  EXPECT_TRUE(anim().GetBool("Grabbed"));
  EXPECT_FALSE(motion().allowInput);
  // Trades "Grabbed" for "PushingAway" at once. The second flag must drop by itself within three
  // steps, while input stays off until GrabRelease().
  motion().OnPushBack();
  EXPECT_FALSE(anim().GetBool("Grabbed"));
  EXPECT_TRUE(anim().GetBool("PushingAway"));
  Step(3);
  EXPECT_FALSE(anim().GetBool("PushingAway"));
  EXPECT_FALSE(motion().allowInput);
  // Turned along the grab's direction.
  EXPECT_EQ(motion().moveTarget(), player().position() + engine::Vec3(1.0f, 0.0f, 0.0f));
  motion().GrabRelease();
  EXPECT_FALSE(motion().grabbed());
  EXPECT_FALSE(anim().GetBool("Grabbed"));
  EXPECT_TRUE(motion().allowInput);
}

TEST_F(PlayerMeleeTest, TheDoorUnlockActionsOnlyTurnThePlayerToTheDoor) {
  using Action = void (PlayerMotion::*)(engine::Vec3);
  const Action actions[] = {&PlayerMotion::OnUnlockDoor, &PlayerMotion::OnTryUnlockDoor};
  for (Action act : actions) {
    // The door is two units to the side and one up, and moveTarget() must keep that point whole,
    // height included.
    const engine::Vec3 door = player().position() + engine::Vec3(2.0f, 1.0f, 0.0f);
    // Remembered so that the check below can show the action left no new event in the sound field.
    const PlayerAction noiseBefore = motion().soundField->lastEvent();
    (motion().*act)(door);
    EXPECT_EQ(motion().moveTarget(), door);
    EXPECT_FALSE(motion().allowInput);
    EXPECT_TRUE(motion().deactivate());
    EXPECT_EQ(motion().soundField->lastEvent(), noiseBefore);
    RunFor(1.0f);
    // For a player who starts out facing +z, this means at least 64 of the 90 degrees have been
    // turned.
    EXPECT_GT(player().forward().x, 0.9f);
    motion().OnActionEnd();
    EXPECT_TRUE(motion().allowInput);
    motion().Init();
    Step();
  }
}

// Remembers what the player's body told it on walking in.
class Tripwire : public PlayerTriggeredObject {
  VORLANE_COMPONENT(Tripwire)
 public:
  // Keeps the last direction and a count, so a second call would not go unnoticed.
  void OnTriggered(engine::Vec3 dir) override {
    told = dir;
    ++times;
  }
  engine::Vec3 told{0.0f};
  int times = 0;
};

TEST_F(PlayerMeleeTest, APlayerTriggerIsToldThePlayersVelocity) {
  HoldStick(engine::Vec2(0.0f, 1.0f));
  RunFor(0.5f);
  // The player must really be moving: told starts at zero, so a resting player would match even if
  // no velocity were passed on.
  ASSERT_GT(engine::Magnitude(motion().velocity()), 0.5f);
  engine::GameObject* go = Make("Tripwire", player().position());
  go->SetTag("PlayerTrigger");
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->isTrigger = true;
  auto* wire = go->AddComponent<Tripwire>();
  // No step comes between this call and the comparison, so velocity() is still the value that was
  // handed over.
  motion().OnTriggerEnter(*box);
  EXPECT_EQ(wire->times, 1);
  EXPECT_EQ(wire->told, motion().velocity());
}

TEST_F(PlayerMeleeTest, AHitPlaysTheLongSoundAboveHalfForceOrWhenCritical) {
  struct Case {
    float force;
    bool crit;
    bool longSound;
  };
  // The limit itself belongs to the short sound: 0.5 stays short and 0.6 is long, while a critical
  // hit makes even 0.5 long.
  const Case cases[] = {{0.5f, false, false}, {0.6f, false, true}, {0.5f, true, true}};
  for (const Case& c : cases) {
    const int longs = Started("SndPlayerHit");
    const int shorts = Started("SndPlayerShortHit");
    motion().OnImpact(engine::Vec3(0.0f, 0.0f, -c.force), false, c.crit);
    EXPECT_EQ(Started("SndPlayerHit") - longs, c.longSound ? 1 : 0) << c.force << c.crit;
    EXPECT_EQ(Started("SndPlayerShortHit") - shorts, c.longSound ? 0 : 1) << c.force << c.crit;
  }
}

TEST_F(PlayerMeleeTest, DeathPlaysItsSoundAndADeathClipFiringTwiceLeavesOneMark) {
  ZombieAI* z = Walker(engine::Vec3(0.0f, 0.0f, 2.0f));
  // Gives death a target to clear; otherwise the null check below would prove nothing.
  motion().SetTarget(z->iTarget());
  const size_t marks = Manager::fx()->deathMarks().size();
  const int stings = Started("SndPlayerDeath");
  motion().OnDeath(FallType::Random);
  EXPECT_TRUE(motion().dead());
  EXPECT_TRUE(anim().GetBool("Dead"));
  EXPECT_FALSE(motion().allowInput);
  EXPECT_EQ(motion().target(), nullptr);
  EXPECT_EQ(Started("SndPlayerDeath") - stings, 1);
  motion().OnDeathCallback();
  motion().OnDeathCallback();
  ASSERT_EQ(Manager::fx()->deathMarks().size(), marks + 1);
  EXPECT_FLOAT_EQ(Manager::fx()->deathMarks().back()->position().y, player().position().y + 0.02f);
}

TEST_F(PlayerMeleeTest, ASneakingFootstepIsHalfTheStickAndReachesTheNoiseSphere) {
  HoldStick(engine::Vec2(0.0f, 0.5f));
  RunFor(0.5f);
  ASSERT_EQ(motion().movement(), PlayerMotion::MovementTypes::Sneaking);
  motion().OnFootstep();
  FootstepHandler* steps = motion().stepHandler.Get();
  ASSERT_NE(steps, nullptr);
  EXPECT_EQ(steps->lastEvent(), PlayerAction::Sneak);
  // The stick is held at 0.5 and a sneaking step halves it, giving 0.25.
  EXPECT_NEAR(steps->lastMagnitude(), 0.25f, 1e-4f);
  EXPECT_EQ(motion().soundField->lastEvent(), PlayerAction::Sneak);
}

}  // namespace
}  // namespace vorlane
