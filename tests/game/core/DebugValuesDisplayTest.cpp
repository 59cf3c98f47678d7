/*
 * Compares the DebugValuesDisplay on the PlayerManager's object with the live player record,
 * before and after a single RefreshVars call.
 */
#include "game/core/DebugValuesDisplay.h"
#include "tests/game/combat/GunFixture.h"

namespace vorlane {
namespace {

using DebugValuesDisplayTest = testing::GunFixture;

// The hub's mirror stays as it is until asked, then copies the record's current values.
TEST_F(DebugValuesDisplayTest, TheHubsMirrorCopiesTheRecordOnlyWhenAsked) {
  auto* mirror = PlayerManager::instance()->gameObject().GetComponent<DebugValuesDisplay>();
  ASSERT_NE(mirror, nullptr);
  Equip(POLICE_PISTOL, 40);
  pd().credits = 321;
  // Two steps pass after the record has changed, so a mirror that updated itself each frame would
  // fail the null check below.
  Step(2);
  EXPECT_EQ(mirror->pd, nullptr);
  EXPECT_TRUE(mirror->currentGun.empty());
  mirror->RefreshVars();
  // The record itself is held by pointer, while the figures below are plain copies and go stale
  // until the next refresh.
  EXPECT_EQ(mirror->pd, &pd());
  EXPECT_EQ(mirror->currentGun, pd().currentGun->name());
  EXPECT_EQ(mirror->currentGunType, GunType::Pistol);
  EXPECT_EQ(mirror->clipSize, pd().clipSize);
  EXPECT_EQ(mirror->totalCredits, 321);
  EXPECT_EQ(mirror->totalBullets, pd().bullets());
  EXPECT_EQ(mirror->maxHealth, pd().maxHealth());
  EXPECT_EQ(mirror->backpackSize, pd().backpackSize);
}

}  // namespace
}  // namespace vorlane
