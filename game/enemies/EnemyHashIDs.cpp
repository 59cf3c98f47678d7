/*
 * Turns the enemy animator's names into integer hashes, held in statics that all enemies share.
 * They are filled while the program's statics are initialised, and Compute, which Awake runs,
 * later writes two of them again with the same values.
 */
#include "game/enemies/EnemyHashIDs.h"

#include "engine/anim/Animator.h"
#include "engine/data/ComponentRegistry.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(EnemyHashIDs)

namespace {
// Runs during static initialisation, so StringToHash must not depend on another source file's
// statics, whose order against these isn't fixed. For the same reason, static initialisers
// elsewhere must not read these hashes.
int H(const char* name) { return engine::Animator::StringToHash(name); }
}  // namespace

// The strings have to match the animator's names exactly, since only the hash is kept.
int EnemyHashIDs::speed = H("Speed");
int EnemyHashIDs::moveID = H("MoveID");
int EnemyHashIDs::idling = H("Idling");
int EnemyHashIDs::idleBreak = H("IdleBreak");
int EnemyHashIDs::attacking = H("Attacking");
int EnemyHashIDs::attackID = H("AttackID");
int EnemyHashIDs::swing = H("Swing");
int EnemyHashIDs::raging = H("Raging");
int EnemyHashIDs::randomSeed = H("RandomSeed");
int EnemyHashIDs::hit = H("Hit");
int EnemyHashIDs::fallID = H("FallID");
int EnemyHashIDs::knockedDown = H("KnockedDown");
int EnemyHashIDs::stunned = H("Stunned");
int EnemyHashIDs::vulnerable = H("Vulnerable");
int EnemyHashIDs::dead = H("Dead");
int EnemyHashIDs::reset = H("Reset");
int EnemyHashIDs::onBack = H("OnBack");
int EnemyHashIDs::onKnees = H("OnKnees");
int EnemyHashIDs::onSide = H("OnSide");
int EnemyHashIDs::onStomach = H("OnStomach");
int EnemyHashIDs::inGround = H("InGround");
int EnemyHashIDs::crawling = H("Crawling");
int EnemyHashIDs::circlingDirection = H("CirclingDirection");
int EnemyHashIDs::turnAmount = H("TurnAmount");
int EnemyHashIDs::goUnder = H("GoUnder");
int EnemyHashIDs::goOver = H("GoOver");
int EnemyHashIDs::goDown = H("GoDown");
int EnemyHashIDs::crawlState = H("Movement.Crawl");

void EnemyHashIDs::Compute() {
  // The names never change; computing again only proves the statics are in place.
  speed = H("Speed");
  crawlState = H("Movement.Crawl");
}

}  // namespace vorlane
