/*
 * Checks how darkness, lamps and trigger volumes change what the player sees and can use. Most
 * tests call the volumes' enter and exit handlers directly, with either the player's collider or
 * an enemy's, then read the result from the player's state, the fog record or the objects the
 * volume controls. The worn hat is the other input: swapping it changes the sight range and takes
 * darkness walls down or puts them back. The wall tests extend the common fixture with one
 * complete wall, its fog effect, its blocker and the object the player inspects.
 */
#include <gtest/gtest.h>

#include "engine/addons/FogBlocker.h"
#include "engine/addons/FogOfWar.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "game/core/Settings.h"
#include "game/fx/FOWLightRevealer.h"
#include "game/fx/FOWPlayerRevealer.h"
#include "game/fx/FOWTrigger.h"
#include "game/items/GameItem.h"
#include "game/items/ItemManager.h"
#include "game/world/DarkTrigger.h"
#include "game/world/DarknessWall.h"
#include "game/world/GameObjectEnablingTrigger.h"
#include "game/world/InspectableObject.h"
#include "tests/game/world/WorldObjectFixture.h"

namespace vorlane::testing {
namespace {

// The two hats differ in what matters here: this one lights the dark, while the hard hat fills the
// same slot without giving light.
constexpr int HEADLAMP = 30;
constexpr int HARD_HAT = 32;

class DarknessTest : public WorldObjectFixture {
 protected:
  void SetUp() override {
    WorldObjectFixture::SetUp();
    playerBody = player().gameObject().GetComponent<engine::Collider>();
    // A failed ASSERT leaves SetUp here, before the next line would dereference the pointer.
    ASSERT_NE(playerBody, nullptr);
    ASSERT_TRUE(playerBody->gameObject().CompareTag("Player"));
    // A second body with another tag. Volumes meant for the player must ignore it, while others
    // count it as an occupant.
    enemyBody = Make("Enemy", {-20, 0, -20})->AddComponent<engine::BoxCollider>();
    enemyBody->gameObject().SetTag("enemy");
  }
  template <typename T>
  T* Volume(const std::string& name, engine::Vec3 pos) {
    // The collider is added before the component under test, so that component finds it in place.
    engine::GameObject* go = Make(name, pos);
    go->AddComponent<engine::BoxCollider>()->isTrigger = true;
    return go->AddComponent<T>();
  }
  void WearHat(int id) { ItemManager::instance()->Replace(ItemSlot::Hat, GameItem::Create(id)); }
  void TakeHatOff() { ItemManager::instance()->Replace(ItemSlot::Hat, nullptr); }
  // What the fog reads of the player's sight, once the revealer has followed.
  float Sight() {
    // The record follows the revealer during an update. Read without this step, it could still
    // hold the range from before the change.
    Step();
    return PlayerManager::revealer()->record()->outer;
  }

  engine::Collider* playerBody = nullptr;
  engine::BoxCollider* enemyBody = nullptr;
};

TEST_F(DarknessTest, SightFollowsTheDarkAndTheWornLamp) {
  struct Case {
    bool dark;
    int hat;  // 0: none
    float sight;
    bool inDark;
  } cases[] = {
      {false, 0, Settings::VISION_RANGE_DEFAULT, false},
      {true, 0, Settings::VISION_RANGE_DARK, true},
      {true, HARD_HAT, Settings::VISION_RANGE_DARK, true},
      {true, HEADLAMP, Settings::VISION_RANGE_LAMP, false},
      {false, HEADLAMP, Settings::VISION_RANGE_LAMP, false},
  };
  // The cases run one after another on the same player, so each sets both the hat and the flag and
  // inherits nothing from the one before.
  for (const Case& c : cases) {
    if (c.hat) WearHat(c.hat);
    else TakeHatOff();
    PlayerManager::SetDark(c.dark);
    EXPECT_FLOAT_EQ(Sight(), c.sight) << c.dark << " " << c.hat;
    EXPECT_FLOAT_EQ(PlayerManager::revealer()->sightRange(), c.sight);
    // This is not simply the flag set above: with SetDark(true) and the headlamp on it reads
    // false, while the hard hat leaves it true.
    EXPECT_EQ(PlayerManager::inDarkArea(), c.inDark) << c.dark << " " << c.hat;
  }
}

TEST_F(DarknessTest, TheDarkFlagHoldsWhileThePlayerIsInsideAnyDarkVolume) {
  DarkTrigger* a = Volume<DarkTrigger>("DarkA", {20, 0, 20});
  DarkTrigger* b = Volume<DarkTrigger>("DarkB", {20, 0, 22});
  a->OnTriggerEnter(*enemyBody);
  EXPECT_FALSE(PlayerManager::inDarkArea());  // the darkness is the player's
  a->OnTriggerEnter(*playerBody);
  EXPECT_TRUE(PlayerManager::inDarkArea());
  EXPECT_FLOAT_EQ(Sight(), Settings::VISION_RANGE_DARK);
  // Into the overlapping volume, then out of the first: still dark.
  b->OnTriggerEnter(*playerBody);
  // The player is still inside the second volume. A plain flag cleared by any exit would turn the
  // light back on here.
  a->OnTriggerExit(*playerBody);
  EXPECT_TRUE(PlayerManager::inDarkArea());
  // The enemy entered this volume earlier. Its leaving must not be taken for the player's.
  a->OnTriggerExit(*enemyBody);
  EXPECT_TRUE(PlayerManager::inDarkArea());
  b->OnTriggerExit(*playerBody);
  EXPECT_FALSE(PlayerManager::inDarkArea());
  EXPECT_FLOAT_EQ(Sight(), Settings::VISION_RANGE_DEFAULT);

  // The power comes back while the player stands in the dark: the volume goes, so does the dark.
  a->OnTriggerEnter(*playerBody);
  // No exit is reported by the test here, so the volume has to release the player when it is
  // switched off; otherwise the dark would stay on for good.
  a->gameObject().SetActive(false);
  EXPECT_FALSE(PlayerManager::inDarkArea());
}

TEST_F(DarknessTest, AUsableObjectInTheDarkWorksWithTheLampOn) {
  auto* shelf = Usable<InspectableObject>("Shelf", {0, 0, 1.5f});
  Restore(*shelf, "00@0^Dusty cans.");
  DarkTrigger* dark = Volume<DarkTrigger>("Dark", {20, 0, 20});
  dark->OnTriggerEnter(*playerBody);
  Stand({0, 0, 0}, {0, 0, 1});
  shelf->OnInteract();
  SlideIn();
  EXPECT_EQ(window().messageWindowLabel->text(), PlayerManager::instance()->tooDarkToSeeMessage[0]);
  // The refusal has to be closed first so that the second interaction can open a window of its
  // own.
  Confirm();
  // The player has not left the dark volume; the lamp alone makes the shelf usable.
  WearHat(HEADLAMP);
  shelf->OnInteract();
  SlideIn();
  EXPECT_NE(window().messageWindowLabel->text().find("Dusty cans."), std::string::npos);
}

class DarknessWallTest : public DarknessTest {
 protected:
  void SetUp() override {
    DarknessTest::SetUp();
    barrier = Usable<InspectableObject>("Barrier", {0, 0, 6});
    Restore(*barrier, "00@0^Pitch black.");
    fog = Make("Fog", {0, 1, 6});
    engine::GameObject* go = Make("Wall", {0, 0, 6});
    // The wall is activated only after its references are set, so it starts with its fog, barrier
    // and blocker known.
    go->SetActive(false);
    go->AddComponent<engine::BoxCollider>()->isTrigger = true;
    blocker = Make("Blocker", {0, 1, 6});
    // The blocker is a child of the wall object, while the fog effect stands apart and is reached
    // through the wall's reference.
    blocker->transform().SetParent(&go->transform());
    blocker->AddComponent<engine::BoxCollider>()->size = {4.0f, 2.0f, 0.5f};
    blocker->AddComponent<engine::FogBlocker>();
    wall = go->AddComponent<DarknessWall>();
    wall->particleEffectRoot = fog;
    wall->inspectableObject = barrier;
    wall->blocker = blocker;
    go->SetActive(true);
    Step();
  }
  // Asks the fog system at the wall's own position, so it tests the effect of the blocker and not
  // just whether its object is active.
  bool Blocked() { return world().System<engine::FogOfWar>().IsBlocked({0, 0, 6}); }

  InspectableObject* barrier = nullptr;
  engine::GameObject* fog = nullptr;
  engine::GameObject* blocker = nullptr;
  DarknessWall* wall = nullptr;
};

TEST_F(DarknessWallTest, TheLampTakesTheWallDownAndTakingItOffPutsItBack) {
  EXPECT_EQ(barrier->mapMark, MapMarkType::Barrier);
  ASSERT_TRUE(Blocked());
  WearHat(HEADLAMP);
  // The logged word is the new state of the wall: False when it comes down, True when it is back.
  EXPECT_TRUE(Logged("$N- ENABLING DARKNESS WALL: False"));
  EXPECT_FALSE(barrier->active);
  EXPECT_TRUE(barrier->iButton->hidden);
  EXPECT_FALSE(fog->activeSelf());
  EXPECT_FALSE(blocker->activeSelf());
  EXPECT_FALSE(Blocked());
  EXPECT_FLOAT_EQ(Sight(), Settings::VISION_RANGE_LAMP);

  // The slot goes from one hat to another without being empty, so the wall must react to the lamp
  // being gone and not to a bare head.
  WearHat(HARD_HAT);  // the lamp comes off
  EXPECT_TRUE(Logged("$N- ENABLING DARKNESS WALL: True"));
  EXPECT_TRUE(barrier->active);
  EXPECT_TRUE(fog->activeSelf());
  EXPECT_TRUE(blocker->activeSelf());
  EXPECT_TRUE(Blocked());
  EXPECT_FLOAT_EQ(Sight(), Settings::VISION_RANGE_DEFAULT);
}

TEST_F(DarknessWallTest, LeavingItsVolumeBehindTheWallIsTotalDarkness) {
  // The wall faces +z: the player at z 4 is behind it, at z 8 in front.
  struct Case {
    float z;
    bool total;
  } cases[] = {{4.0f, true}, {8.0f, false}, {5.0f, true}, {7.0f, false}};
  // The wall is at z 6, so 4 and 5 are behind it and 7 and 8 in front. The order alternates, so
  // the flag must be cleared as well as set.
  for (const Case& c : cases) {
    motion().Warp({0, 0, c.z}, engine::kIdentity);
    wall->OnTriggerExit(*playerBody);
    EXPECT_EQ(PlayerManager::inTotalDarkArea(), c.total) << c.z;
  }
}

TEST_F(DarknessWallTest, AnAreaThatLoadsWhileTheLampIsWornHasItsWallsDown) {
  // The hat is on before the wall exists. The wall cannot learn of it from a change and has to
  // look at what is worn when it starts.
  WearHat(HEADLAMP);
  engine::GameObject* go = Make("SecondWall", {10, 0, 0});
  go->SetActive(false);
  engine::GameObject* block = Make("SecondBlocker", {10, 1, 0});
  block->transform().SetParent(&go->transform());
  auto* second = go->AddComponent<DarknessWall>();
  // Only the blocker is given: a wall without a fog effect or an object to inspect must still come
  // down.
  second->blocker = block;
  go->SetActive(true);
  Step();
  EXPECT_FALSE(second->wallEnabled());
  EXPECT_FALSE(block->activeSelf());
}

TEST_F(DarknessTest, ATriggerKeepsItsLightsOnWhileThePlayerIsInsideThoughAnEnemyLeaves) {
  auto* lamp = MakeWith<FOWLightRevealer>("Lamp", {4, 1, 0});
  auto* volume = Volume<FOWTrigger>("Room", {20, 0, 20});
  volume->lightRevealers = {engine::Ref<FOWLightRevealer>(lamp)};
  // Switched off first, so that being on later can only be the volume's doing.
  lamp->SetEnabled(false);
  volume->OnTriggerEnter(*playerBody);
  EXPECT_TRUE(lamp->enabled());
  volume->OnTriggerEnter(*enemyBody);
  // The enemy comes and goes while the player stays. Switching the lamp off at this exit would
  // leave the player in an unlit room.
  volume->OnTriggerExit(*enemyBody);
  EXPECT_TRUE(lamp->enabled());
  EXPECT_TRUE(lamp->isActive);
  volume->OnTriggerExit(*playerBody);
  EXPECT_FALSE(lamp->enabled());
  // Read without a step: the fog's record must be off as soon as the lamp is, or its light would
  // linger.
  EXPECT_FALSE(lamp->record()->isActive);
}

TEST_F(DarknessTest, AnEnablingVolumeShowsItsObjectOnlyWhileSomebodyIsInside) {
  engine::GameObject* glow = Make("Glow");
  auto* volume = Volume<GameObjectEnablingTrigger>("Nave", {20, 0, 20});
  volume->enablingObject = glow;
  // The object is still shown after the first step and is hidden by 1.1 s, with nobody having
  // entered.
  Step();
  EXPECT_TRUE(glow->activeSelf());
  RunFor(1.1f);
  EXPECT_FALSE(glow->activeSelf());
  volume->OnTriggerEnter(*playerBody);
  volume->OnTriggerEnter(*enemyBody);
  EXPECT_TRUE(glow->activeSelf());
  // Here the enemy counts as well: two are inside, then one, then none, and only the last exit
  // hides the object.
  volume->OnTriggerExit(*enemyBody);
  EXPECT_TRUE(glow->activeSelf());
  volume->OnTriggerExit(*playerBody);
  EXPECT_FALSE(glow->activeSelf());
}

TEST_F(DarknessTest, AVisibilityTriggerRunsItsTargetOnlyWhileSeen) {
  auto* river = MakeWith<engine::Renderer>("River", {0, 0, 20});
  auto* scroll = Make("Scroll")->AddComponent<FOWTrigger>();  // any component will do
  auto* vt = river->gameObject().AddComponent<VisibilityTrigger>();
  vt->targetObject = scroll;
  // Losing sight turns off the target component, as its enabled flag shows, and seeing the
  // renderer again turns it back on.
  vt->OnBecameInvisible();
  EXPECT_FALSE(scroll->enabled());
  vt->OnBecameVisible();
  EXPECT_TRUE(scroll->enabled());
}

}  // namespace
}  // namespace vorlane::testing
