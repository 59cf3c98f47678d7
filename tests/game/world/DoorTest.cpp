/*
 * Opens, unlocks and restores doors as a player would, and checks the action offered, the reports,
 * the saved state and the navigation graph. A test builds a door with MakeDoor or Usable, restores
 * a saved state, places the player with Face and presses the button; locked doors then go through
 * a message window that has to be confirmed. Portals and area doors go on to load another area,
 * which replaces the scene and the doors in it. A last test lets a trigger volume call a gate's
 * methods by name when the player's body enters and leaves.
 */
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullMixer.h"
#include "engine/nav/NavGraph.h"
#include "game/items/ItemManager.h"
#include "game/world/AreaLoadingDoor.h"
#include "game/world/AreaLoadingZone.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/Door.h"
#include "game/world/TriggerEvents.h"
#include "tests/game/world/WorldObjectFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

// Doors stand at z 5 facing +z; the player comes from the south (z < 5) or the north.
class DoorTest : public testing::WorldObjectFixture {
 protected:
  static constexpr float DOOR_Z = 5.0f;

  // The leaf and its collider are made inside the setup callback, before the caller's own
  // configure runs. That lets configure override anything on the door, including the size of the
  // leaf's collider.
  template <typename F>
  Door* MakeDoor(const std::string& name, float x, F&& configure) {
    return Usable<Door>(name, Vec3(x, 0.0f, DOOR_Z), [&](Door& d) {
      engine::GameObject* leaf = Make(name + "Leaf", Vec3(x, 0.9f, DOOR_Z));
      leaf->transform().SetParent(&d.transform());
      leaf->AddComponent<engine::BoxCollider>()->size = Vec3(1.2f, 2.0f, 0.1f);
      d.doorCollider.Reset(leaf->GetComponent<engine::BoxCollider>());
      configure(d);
    });
  }
  Door* MakeDoor(const std::string& name, float x) {
    return MakeDoor(name, x, [](Door&) {});
  }
  // Facing the door from its south (front false) or north side, within a door's range.
  void Face(const Door& d, bool north) {
    // 0.47 lies inside the shortest activation range the styles have, 0.5, so the same distance
    // serves every kind of door.
    const Vec3 at = d.transform().position() + Vec3(0.0f, 0.0f, north ? 0.47f : -0.47f);
    Stand(at, Vec3(0.0f, 0.0f, north ? -1.0f : 1.0f));
  }
  int Played(const std::string& clip) {
    int n = 0;
    for (const auto& v : world().System<engine::AudioSystem>().nullMixer()->started())
      if (v.clip == clip) ++n;
    return n;
  }
};

TEST_F(DoorTest, EachStyleOffersItsActionAndOpensFromEitherSide) {
  struct Case {
    Door::OpenStyle style;
    PlayerAction action;
    float range;
    bool reportsOpen;
  };
  // BendDown and None open without reporting Open. None is also the one style that does not impose
  // its own action.
  const Case cases[] = {
      {Door::OpenStyle::Inward, PlayerAction::OpenDoorIn, 0.5f, true},
      {Door::OpenStyle::Outward, PlayerAction::OpenDoorOut, 0.5f, true},
      {Door::OpenStyle::Kick, PlayerAction::KickOpenDoor, 0.75f, true},
      {Door::OpenStyle::SwipeCard, PlayerAction::OpenDoorSwipe, 0.75f, true},
      {Door::OpenStyle::BendDown, PlayerAction::LootLow, 0.56f, false},
      {Door::OpenStyle::None, PlayerAction::Enter, 0.5f, false},
  };
  // Doors never refuse in the dark.
  PlayerManager::SetInDarkArea(true);
  // Doors are 6 apart, far beyond the longest range of 0.75, so only the one being tested can have
  // the active button. The twelve doors run from x -24 to 42.
  float x = -30.0f;
  for (const Case& c : cases) {
    for (bool north : {false, true}) {
      const std::string name = std::string(engine::EnumToString(c.style)) + (north ? "N" : "S");
      SCOPED_TRACE(name);
      Door* d = MakeDoor(name, x += 6.0f, [&](Door& door) {
        door.type = c.style;
        // Given to every door, so that for the other styles the expected action can only come from
        // the style.
        door.action = PlayerAction::Enter;  // the editor's action, kept by None
      });
      Restore(*d, "00@0^");
      EXPECT_EQ(d->action, c.action);
      EXPECT_EQ(d->iButton->activateDistance(), c.range);
      Face(*d, north);
      // The press below is meaningful only if this door's button is the selected one. The streamed
      // values show distance and facing if it is not.
      ASSERT_EQ(InteractiveButton::ActiveButton(), d->iButton.Get()) << d->iButton->selected() << " " << d->iButton->playerDistance() << " " << player().position().x << "," << player().position().z << " fwd " << player().forward().z;
      Press(*d);
      EXPECT_TRUE(d->isOpen());
      // The leaf must stop colliding, or the doorway would stay closed to the player although the
      // door is open.
      EXPECT_FALSE(d->doorCollider->enabled());
      EXPECT_FALSE(d->active);
      EXPECT_EQ(Reports(PlayerAction::Open, name), c.reportsOpen ? 1 : 0);
    }
  }
}

TEST_F(DoorTest, ALatchUnfastensOnlyFromItsSide) {
  struct Case {
    bool positiveZ;
    bool north;
    bool openOnUnlock;
    bool unfastens;
  };
  // The first four rows pair each latch side with each player side, and the latch gives way only
  // where the two agree. The fifth repeats a matching pair with openOnUnlock set.
  const Case cases[] = {
      {false, false, false, true}, {false, true, false, false}, {true, true, false, true},
      {true, false, false, false}, {false, false, true, true},
  };
  float x = -30.0f;
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "Latch" + std::to_string(n++);
    SCOPED_TRACE(name);
    // x still has the previous door's value here, so the padlock stands 3 further on, halfway to
    // the door made next, and behind the line of doors.
    InteractiveObject* padlock = Usable<InteractiveObject>(name + "Lock", Vec3(x + 3.0f, 0, 9));
    Restore(*padlock, "00@0^");
    Door* d = MakeDoor(name, x += 6.0f, [&](Door& door) {
      door.opensFromOneSide = true;
      door.openFromPositiveZAxis = c.positiveZ;
      door.openOnUnlock = c.openOnUnlock;
      door.lockedMessage = {"It's latched from the other side."};
      door.disableObjectOnOpen.Reset(padlock);
    });
    // The first digit of a door's state is the lock, and the digit after the @ tells whether it is
    // open. This door starts locked and shut.
    Restore(*d, "10@0^");
    Face(*d, c.north);
    Press(*d);
    ASSERT_TRUE(WindowOpen());
    if (!c.unfastens) {
      // From the wrong side the door shows its own locked message with a colour code in front.
      // Confirming it reports an attempt and leaves the lock as it was.
      EXPECT_EQ(window().messages[0], std::string("[dddddd]It's latched from the other side."));
      Confirm();
      EXPECT_EQ(Reports(PlayerAction::TryLock, name), 1);
      EXPECT_TRUE(d->locked);
      continue;
    }
    EXPECT_EQ(window().messages[0], "You unfastened the latch");
    EXPECT_EQ(window().buttonState,
              c.openOnUnlock ? MessageButtonState::Close : MessageButtonState::Unlock);
    // Showing the window does not unlock anything; the confirmation does.
    EXPECT_TRUE(d->locked);
    Confirm();
    EXPECT_FALSE(d->locked);
    EXPECT_EQ(Reports(PlayerAction::Unlock, name), 1);
    if (c.openOnUnlock) {
      EXPECT_TRUE(d->isOpen());
      // When the door opens along with the unlock, the linked object reports Unlock too.
      EXPECT_EQ(Reports(PlayerAction::Unlock, name + "Lock"), 1);
    } else {
      EXPECT_FALSE(d->isOpen());
      // Without openOnUnlock the confirmation only unfastens the latch, and a second press is
      // needed to open the door.
      Press(*d);
      EXPECT_TRUE(d->isOpen());
    }
    // The linked object goes with the door.
    EXPECT_FALSE(padlock->active);
    EXPECT_FALSE(padlock->col->enabled());
  }
}

TEST_F(DoorTest, AKeyDoorStaysLockedUntilTheUnlockWindowIsConfirmedAndSpendsOneUse) {
  struct Case {
    int uses;
    int left;  // 0: the key is gone
  };
  float x = -20.0f;
  // Two uses become one, one use becomes none and the key is gone, and -1 stays -1, a key that
  // does not wear out.
  for (const Case& c : {Case{2, 1}, Case{1, 0}, Case{-1, -1}}) {
    const std::string key = "Key" + std::to_string(c.uses);
    SCOPED_TRACE(key);
    GiveKey(key, c.uses);
    Door* d = MakeDoor("Door" + key, x += 6.0f);
    // The name between the two digits and the @ is the key this door asks for.
    Restore(*d, "10" + key + "@0^");
    Face(*d, false);
    Press(*d);
    ASSERT_TRUE(WindowOpen());
    EXPECT_EQ(window().messages[0], "You used the [ffcc33]" + key);
    EXPECT_EQ(window().buttonState, MessageButtonState::Unlock);
    // A full second with the window open must neither unlock the door nor spend a use; both wait
    // for the confirmation.
    RunFor(1.0f);
    EXPECT_TRUE(d->locked);
    EXPECT_EQ(KeyUses(key), c.uses);
    Confirm();
    EXPECT_FALSE(d->locked);
    EXPECT_EQ(KeyUses(key), c.left);
    // The record drops a key at zero uses but keeps one at -1, so only the middle case leaves the
    // player without it.
    EXPECT_EQ(hub().record.HasKey(key), c.left != 0);
    EXPECT_EQ(Reports(PlayerAction::Unlock, "Door" + key), 1);
    EXPECT_FALSE(d->isOpen());
    // Places the player again, because the door is still shut and takes a new press to open.
    Face(*d, false);
    Press(*d);
    EXPECT_TRUE(d->isOpen());
    EXPECT_EQ(d->state(), "01" + key + "@1^");
  }
}

TEST_F(DoorTest, WithoutTheKeyALockedDoorPlaysItsRefusal) {
  Door* d = MakeDoor("Bolted", 0.0f, [](Door& door) {
    door.lockedMessage = {"Bolted from the inside."};
    door.lockedSound = "SndClick";
  });
  // The door asks for a key that the test never gives, so the lookup is logged and fails.
  Restore(*d, "10Shop Bolt@0^");
  Face(*d, false);
  Press(*d);
  EXPECT_TRUE(Logged("checking for key: Shop Bolt"));
  EXPECT_EQ(Played("SndClick"), 1);
  ASSERT_TRUE(WindowOpen());
  EXPECT_EQ(window().messages[0], "[dddddd]Bolted from the inside.");
  Confirm();
  EXPECT_EQ(Reports(PlayerAction::TryLock, "Bolted"), 1);
  EXPECT_TRUE(d->locked);
  // Compared with the restored state only the second digit has changed: the attempt is remembered,
  // and the door remains locked and shut.
  EXPECT_EQ(d->state(), "11Shop Bolt@0^");
  // The icon comes back for another try.
  EXPECT_FALSE(d->iButton->hidden);
}

TEST_F(DoorTest, DoorwaysAreClosedInTheGraphUntilTheirDoorOpens) {
  engine::GameObject* floor = Floor(Vec3(0.0f, -0.5f, 5.0f), Vec3(12.0f, 1.0f, 12.0f), "Props");
  (void)floor;
  auto* graph = MakeWith<engine::NavGraph>("NavGraph");
  graph->walkableLayers = {"Props"};
  // The scan has to wait until the doors exist and their tag volumes are listed, so the test
  // starts it itself.
  graph->scanOnStart = false;
  // As deep as the wall, so the doorway's polygons lie inside the door's bounds.
  auto deep = [](Door& d) {
    static_cast<engine::BoxCollider*>(d.doorCollider.Get())->size = Vec3(1.2f, 2.0f, 0.4f);
  };
  Door* shut = MakeDoor("Shut", -3.0f, deep);
  Door* restored = MakeDoor("Restored", 3.0f, deep);
  // Tag 2 marks a closed doorway and tag 1 an open one. The volume takes a full size, hence twice
  // the bounds' extents.
  for (Door* d : {shut, restored}) graph->tagVolumes.push_back({d->bounds.center, d->bounds.extents * 2.0f, 2});
  ASSERT_TRUE(graph->Scan());
  EXPECT_EQ(graph->TagsIn(shut->bounds), std::vector<int>{2});
  EXPECT_EQ(graph->TagsIn(restored->bounds), std::vector<int>{2});

  // Restoring an open door must reopen its doorway in the graph without any press, while the shut
  // one below keeps tag 2 until it is used.
  Restore(*restored, "00@1^");
  EXPECT_EQ(graph->TagsIn(restored->bounds), std::vector<int>{1});
  Restore(*shut, "00@0^");
  EXPECT_EQ(graph->TagsIn(shut->bounds), std::vector<int>{2});
  Face(*shut, false);
  Press(*shut);
  EXPECT_EQ(graph->TagsIn(shut->bounds), std::vector<int>{1});

  // 31 is the highest tag accepted. A larger one is refused with a log line and a false result,
  // and the doorway keeps the tag it had.
  EXPECT_FALSE(Door::TagGraph(shut->bounds, 32));
  EXPECT_TRUE(Logged("tag > 31"));
  EXPECT_EQ(graph->TagsIn(shut->bounds), std::vector<int>{1});
}

TEST_F(DoorTest, APortalMovesThePlayerOnlyWhenUsed) {
  Door* manhole = MakeDoor("Manhole", 0.0f, [](Door& d) {
    d.type = Door::OpenStyle::BendDown;
    d.isPortal = true;
    d.portalArea = "Sewers";
    d.areaSpawnIndex = 4;
  });
  // Restored open: no move until it is used.
  Restore(*manhole, "00@1^");
  // Gives a restored portal time to start a load by mistake. If it did, loading a save could carry
  // the player off to the other area.
  RunFor(0.5f);
  EXPECT_FALSE(Logged("Loading Area: Sewers"));
  EXPECT_EQ(hub().record.spawnPointIndex, 0);
  EXPECT_TRUE(manhole->active);  // a portal stays usable
  Face(*manhole, false);
  Press(*manhole);
  EXPECT_EQ(Reports(PlayerAction::Enter, "Manhole"), 1);
  // The portal's own areaSpawnIndex replaces the 0 in the record. It is read right after the
  // press, so the press itself must set it.
  EXPECT_EQ(hub().record.spawnPointIndex, 4);
  EXPECT_EQ(PlayerManager::currentAreaName(), "Sewers");
  EXPECT_TRUE(Logged("Loading Area: Sewers"));
  EXPECT_TRUE(Manager::UpdateEnemiesWithPhaseChange());
}

TEST_F(DoorTest, AnAreaDoorLoadsAtTheRecordsSpawnPointAndItsCallbackOutlivesNothing) {
  engine::GameObject* zoneObject = Make("Zone");
  auto* zone = zoneObject->AddComponent<AreaLoadingZone>();
  auto* gate = Usable<AreaLoadingDoor>("Gate", Vec3(0.0f, 0.0f, 5.0f), [](AreaLoadingDoor& g) {
    g.closeSound = "SndClick";
    g.areaName = "Sewers";
  });
  // Linked both ways: the gate knows its zone and the zone lists the gate among its portals.
  gate->loadingZone.Reset(zone);
  zone->areaPortals.emplace_back(gate);
  Restore(*gate, "00@0^");
  EXPECT_EQ(gate->action, PlayerAction::Enter);
  gate->CloseDoor();  // closed: nothing to close
  EXPECT_EQ(Played("SndClick"), 0);
  Face(*gate, false);
  Press(*gate);
  EXPECT_TRUE(Logged("$N  OPEN area Loading DOOR!"));
  EXPECT_EQ(gate->state(), "01@1^");
  EXPECT_TRUE(gate->active);  // an area door is not put away

  // Set by hand because, unlike a portal, an area door leaves the record's spawn point alone; it
  // must still be 2 after the load.
  hub().record.spawnPointIndex = 2;
  hub().record.invIds = {"stale"};
  // Becomes empty when the gate is destroyed. After the load the test asks this reference and no
  // longer touches the raw pointer.
  engine::Ref<AreaLoadingDoor> ref(gate);
  // Loading closes the open gate first, which is why its sound is heard here and was not for the
  // closed gate above.
  gate->LoadArea();
  EXPECT_EQ(Played("SndClick"), 1);
  EXPECT_TRUE(Logged("Loading Area: Sewers"));
  // What the player carries now goes with the load, not what was last saved.
  EXPECT_EQ(hub().record.invIds, ItemManager::instance()->inventoryItemIds());
  // Taken before the wait, so that a loaded callback running on the old gate would show as one
  // more line.
  const int opened = log().Count("OPEN area Loading DOOR!");
  RunFor(8.0f);
  EXPECT_EQ(Manager::areaName(), "Sewers");
  EXPECT_EQ(hub().record.spawnPointIndex, 2);
  // The gate went with its scene; its loaded callback is dropped.
  EXPECT_FALSE(ref);
  EXPECT_EQ(log().Count("OPEN area Loading DOOR!"), opened);
}

}  // namespace
}  // namespace vorlane

namespace vorlane {
namespace {

// A volume's bindings run for the player's body only: entering calls the area door's report,
// leaving closes it; another body passes unheard.
TEST_F(DoorTest, TriggerVolumesCallTheirBindingsForThePlayersBodyOnly) {
  // The gate stands far from the volume, so whatever happens to it comes through the bindings and
  // not from the player being near.
  auto* gate = Usable<AreaLoadingDoor>("Gate", Vec3(20.0f, 0.0f, 20.0f), [](AreaLoadingDoor& g) {
    g.closeSound = "SndClick";
  });
  // Restored open, so that the exit binding has something to close and its sound can be heard.
  Restore(*gate, "00@1^");
  engine::GameObject* volume = Make("EnteredTrigger", Vec3(0.0f, 1.0f, 8.0f));
  // On a layer that meets every body, so the filter is what keeps the crate out.
  auto* box = volume->AddComponent<engine::BoxCollider>();
  box->isTrigger = true;
  box->size = Vec3(3.0f, 2.0f, 3.0f);
  auto* events = volume->AddComponent<TriggerEvents>();
  // A binding is an object and the name of a method on it, so these strings must match names the
  // gate answers to.
  events->onEnter.push_back({engine::Ref<engine::GameObject>(&gate->gameObject()), "OnAreaEntered"});
  events->onExit.push_back({engine::Ref<engine::GameObject>(&gate->gameObject()), "OnDoorwayExited"});

  engine::GameObject* crate = Make("Crate", Vec3(0.0f, 1.0f, 8.0f));
  crate->AddComponent<engine::BoxCollider>()->size = Vec3(0.5f);
  // The body lets the crate take part in the physics. It starts inside the volume, so silence
  // after 0.3 s is the filter's work.
  crate->AddComponent<engine::Rigidbody>();
  const char* entered = "DISPATCHED PLAYER ACTION: Enter id: Gate";
  RunFor(0.3f);
  EXPECT_EQ(log().Count(entered), 0);

  Stand(Vec3(0.0f, 0.0f, 8.0f), Vec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(log().Count(entered), 1);
  EXPECT_EQ(Played("SndClick"), 0);
  RunFor(2.0f);  // the player's entering turn
  // The volume is 3 deep around z 8, from 6.5 to 9.5, so z 14 is well outside and the exit must
  // fire.
  Stand(Vec3(0.0f, 0.0f, 14.0f), Vec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(Played("SndClick"), 1);  // the gate closes behind the player
  EXPECT_EQ(log().Count(entered), 1);
}

}  // namespace
}  // namespace vorlane
