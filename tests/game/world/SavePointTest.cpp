#include <gtest/gtest.h>

#include "engine/addons/ModalWindow.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Label.h"
#include "game/combat/Health.h"
#include "game/combat/ITargetable.h"
#include "game/combat/Vision.h"
#include "game/core/CheckPoint.h"
#include "game/core/ObjectiveManager.h"
#include "game/world/InteractiveCheckpoint.h"
#include "tests/game/combat/HealthFixture.h"
#include "tests/game/world/WorldObjectFixture.h"

namespace vorlane {
namespace {

// A body that is fighting the player.
class FightingMotion : public testing::ProbeMotion {
 public:
  bool inCombat() const override { return fighting; }
  bool fighting = true;
};

class SavePointTest : public testing::WorldObjectFixture {
 protected:
  // A save point under its lamp; `state` as the area file holds it.
  InteractiveCheckpoint* SavePoint(const std::string& name, int spawnPoint, bool pawnShop,
                                   const std::string& state) {
    engine::GameObject* lampGo = Make(name + "Lamp", engine::Vec3(0.0f, 0.0f, 2.0f));
    auto* lamp = lampGo->AddComponent<CheckPoint>();
    lamp->spawnPointIndex = spawnPoint;
    lamp->isPawnShop = pawnShop;
    auto* sp = Usable<InteractiveCheckpoint>(name, engine::Vec3(0.0f, 0.0f, 2.0f),
                                             [&](InteractiveCheckpoint& c) {
                                               c.isPawnShop = pawnShop;
                                               c.transform().SetParent(&lampGo->transform());
                                             });
    Restore(*sp, state);
    return sp;
  }
  engine::ModalWindow& modal() { return *ui().modalWindow; }
  // An enemy in the player's targeting sphere whose body says whether it fights.
  FightingMotion& EnemyInSight() {
    engine::GameObject* go = Make("Enemy", engine::Vec3(0.0f, 0.0f, 4.0f));
    auto* motion = go->AddComponent<FightingMotion>();
    auto* health = go->AddComponent<Health>();
    health->SetupMotion(motion);
    auto* target = go->AddComponent<ITargetable>();
    target->health.Reset(health);
    PlayerManager::vision()->Add(target);
    return *motion;
  }
};

TEST_F(SavePointTest, InAFightOnlyTheNotificationShowsAndOutsideItTheLampIsSaved) {
  InteractiveCheckpoint* sp = SavePoint("Street", 3, false, "00@0^");
  EXPECT_EQ(sp->spawnPointIndex, 3);
  EXPECT_EQ(sp->mapMark, MapMarkType::Save);
  EXPECT_EQ(sp->action, PlayerAction::Activate);
  Stand(engine::Vec3(0.0f), engine::Vec3(0.0f, 0.0f, 1.0f));
  FightingMotion& enemy = EnemyInSight();

  sp->OnInteract();
  EXPECT_TRUE(PlayerManager::inCombat());
  EXPECT_TRUE(Logged("ENEMY ATTACKING: Enemy health: "));
  EXPECT_TRUE(ui().showingNotification);
  EXPECT_EQ(ui().notificationLabel->text(), "NOT WHILE IN COMBAT");
  EXPECT_FALSE(modal().isOpen());
  EXPECT_FALSE(sp->hasInspected);

  // The fight is over: nothing to read, so the question comes at once; yes saves this lamp.
  enemy.fighting = false;
  hub().record.spawnPointIndex = 1;
  sp->OnInteract();
  ASSERT_TRUE(modal().isOpen());
  EXPECT_TRUE(sp->hasInspected);
  EXPECT_TRUE(modal().Yes());
  EXPECT_TRUE(Logged("SAVE ALL DATA!!!!!"));
  EXPECT_TRUE(Logged("ON DISABLE MESSAGE CONFIRM!!!!!"));
  EXPECT_EQ(hub().record.spawnPointIndex, 3);
  PlayerData saved;
  ASSERT_TRUE(saved.Load(PlayerData::Slot::Manual));
  EXPECT_EQ(saved.spawnPointIndex, 3);

  // No leaves the record as it was.
  hub().record.spawnPointIndex = 1;
  sp->OnInteract();
  ASSERT_TRUE(modal().isOpen());
  EXPECT_TRUE(modal().No());
  EXPECT_EQ(hub().record.spawnPointIndex, 1);
}

TEST_F(SavePointTest, TheFirstUseReadsItsEntryAndRefreshEnablesTheActionOnceTheLampsArePowered) {
  // The lamps unpowered (the sample powers them at every area load).
  InteractiveCheckpoint::SetWarpingEnabled(false);
  InteractiveCheckpoint* sp = SavePoint("Church", 4, false, "00@0^A cold lamp.|Still cold.");
  Stand(engine::Vec3(0.0f), engine::Vec3(0.0f, 0.0f, 1.0f));
  EXPECT_FALSE(sp->enableAction());
  // Unpowered, a refresh changes nothing.
  sp->Refresh();
  EXPECT_FALSE(sp->enableAction());

  sp->OnInteract();
  EXPECT_TRUE(WindowOpen());
  EXPECT_FALSE(modal().isOpen());
  Confirm();
  // Once inspected, the entries are skipped (the second is never read); without the action
  // nothing more happens.
  sp->OnInteract();
  EXPECT_FALSE(WindowOpen());
  EXPECT_FALSE(modal().isOpen());

  // The objective chain powers the lamps and draws every save point again.
  PlayerManager::objectives()->EnableLampposts(false);
  EXPECT_TRUE(InteractiveCheckpoint::warpingEnabled());
  EXPECT_TRUE(sp->enableAction());
  sp->OnInteract();
  EXPECT_TRUE(modal().isOpen());
}

TEST_F(SavePointTest, TheDeadSignSaysTheLampsAreNotPoweredInTheMessageColours) {
  InteractiveCheckpoint* sp = SavePoint("Church", 4, false, "00@0^");
  Stand(engine::Vec3(0.0f), engine::Vec3(0.0f, 0.0f, 1.0f));
  ASSERT_EQ(InteractiveCheckpoint::formattedMessage().size(), 1u);
  const std::string expected = "Nothing happens.  The " + InteractiveObject::keyWordColor() +
                               "Streetlamps" + InteractiveObject::messageColor() +
                               " are not powered.";
  EXPECT_NE(InteractiveCheckpoint::formattedMessage()[0].find(expected), std::string::npos);
  EXPECT_EQ(InteractiveCheckpoint::disabledMessage(), InteractiveCheckpoint::formattedMessage());
  EXPECT_EQ(InteractiveCheckpoint::returnMessage(), "Return to the " +
                                                        InteractiveObject::keyWordColor() +
                                                        "Pawnshop" +
                                                        InteractiveObject::messageColor() + "?");

  sp->gameObject().SendMessage("OnWarpDisabled");
  EXPECT_TRUE(WindowOpen());
  EXPECT_NE(window().messageWindowLabel->text().find(expected), std::string::npos);
  Confirm();
  EXPECT_FALSE(WindowOpen());
  EXPECT_TRUE(Logged("ON DISABLE MESSAGE CONFIRM!!!!!"));
}

}  // namespace
}  // namespace vorlane
