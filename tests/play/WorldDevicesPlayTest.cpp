#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullMixer.h"
#include "engine/base/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/GunManager.h"
#include "game/combat/Health.h"
#include "game/core/PlayerData.h"
#include "game/items/GameItem.h"
#include "game/world/BreakableTelevision.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/fx/MaterialImpactManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "game/world/ButtonContainer.h"
#include "game/world/DarkTrigger.h"
#include "game/world/Clock.h"
#include "game/world/Fan.h"
#include "game/world/InteractiveAudio.h"
#include "game/world/InteractiveButton.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

using engine::Vec3;

class WorldDevicesPlayTest : public testing::MainStreetScenario<engine::testing::TestWorld> {
 protected:
  template <typename T>
  T* Find(const std::string& path) {
    engine::GameObject* go = world().FindIncludingInactive(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
  int Reports(PlayerAction a, const std::string& id) {
    int n = 0;
    for (const auto& c : PlayerManager::objectives()->actionChecks())
      if (c.action == a && c.targetId == id) ++n;
    return n;
  }
  int Played(const std::string& prefix) {
    int n = 0;
    for (const auto& v : world().System<engine::AudioSystem>().nullMixer()->started())
      if (v.clip.rfind(prefix, 0) == 0) ++n;
    return n;
  }
};

// The pump room's fan is switched on and off by its push button, pressed twice; the button
// comes back after the first press although the fan completes only once it has stopped.
// The radio, the clock, the drips and the material table are there too.
TEST_F(WorldDevicesPlayTest, ThePumpRoomFanTakesTwoPressesAndTheSewersDevicesRun) {
  StartOnMainStreet();
  EXPECT_EQ(MaterialImpactManager::GetBulletHitSound("wood")->name().rfind("SndHitWood", 0), 0u);
  Travel("Sewers");
  ASSERT_EQ(Manager::areaName(), "Sewers");
  PlayerManager::playerHealth()->invincible = true;
  // As with the Headlamp on: the tunnels' darkness would refuse the switch and the radio.
  for (DarkTrigger* d : world().FindObjectsOfType<DarkTrigger>(true)) d->gameObject().SetActive(false);
  PlayerManager::SetInDarkArea(false);
  auto* fan = Find<Fan>("WorldDevices/SPumpRoomFan");
  auto* sw = Find<ButtonContainer>("WorldDevices/SPumpRoomFanSwitch");
  auto* radio = Find<InteractiveAudio>("WorldDevices/SWorkRadio");
  auto* clock = Find<Clock>("WorldDevices/SPumpClock");
  ASSERT_NE(fan, nullptr);
  ASSERT_NE(sw, nullptr);
  ASSERT_NE(radio, nullptr);
  ASSERT_NE(clock, nullptr);
  fan->GetComponent<engine::Renderer>()->ForceVisible(true);
  EXPECT_EQ(sw->receiver.Get(), fan);
  EXPECT_FALSE(fan->on);

  StandBefore(sw->transform());
  sw->iButton->OnPress();
  RunFor(1.0f);
  EXPECT_TRUE(fan->on);
  EXPECT_EQ(fan->state(), "1");
  EXPECT_FALSE(sw->iButton->hidden);
  EXPECT_EQ(Reports(PlayerAction::Activate, "SPumpRoomFan"), 0);
  sw->iButton->OnPress();
  RunFor(1.2f);
  EXPECT_FALSE(fan->on);
  EXPECT_EQ(Reports(PlayerAction::Activate, "SPumpRoomFan"), 1);
  EXPECT_FALSE(sw->iButton->hidden);

  const int before = Played("SndRadioStatic");
  StandBefore(radio->transform());
  radio->iButton->OnPress();
  RunFor(0.5f);
  EXPECT_TRUE(radio->on);
  EXPECT_EQ(Played("SndRadioStatic"), before + 1);
  EXPECT_EQ(radio->state().substr(radio->state().find('@')), "@1^");

  // The station clock started at 3:05 and keeps time.
  EXPECT_EQ(clock->hour, 3);
  EXPECT_GE(clock->seconds + 60 * (clock->minutes - 5), 3);
  RunFor(4.0f);
  EXPECT_GT(Played("SndDrip"), 0);
}

// In the town: a pistol shot breaks the shop's bottle (one effect, one sound, then it hides);
// the motel television's switch, found by id, turns the set on; shots break its screen and,
// at the tenth further hit, blow it up and put the switch away.
TEST_F(WorldDevicesPlayTest, ShotsBreakTheShopBottleAndTheMotelTelevision) {
  StartOnMainStreet();
  PlayerManager::playerHealth()->invincible = true;
  auto* bottle = Find<BreakableItem>("WorldDevices/A1ShopBottle");
  auto* tv = Find<BreakableTelevision>("WorldDevices/A1MotelTV");
  auto* tvSwitch = Find<ButtonContainer>("WorldDevices/A1MotelTVButton");
  ASSERT_NE(bottle, nullptr);
  ASSERT_NE(tv, nullptr);
  ASSERT_NE(tvSwitch, nullptr);
  EXPECT_EQ(tvSwitch->receiver.Get(), tv);
  EXPECT_EQ(tv->state(), "00");

  // The pistol fired straight at the bottle, set on the line of fire.
  GameItemPtr pistol = GameItem::Create(10);
  ASSERT_TRUE(pistol);
  PlayerManager::playerData()->AddBullets(24, GunType::Pistol);
  PlayerManager::instance()->EquipGun(pistol);
  GunManager* gm = PlayerManager::gunManager();
  ASSERT_TRUE(gm && gm->initialized());
  Warp(Vec3(-6.0f, 0.0f, 7.0f), Vec3(0.0f, 0.0f, 1.0f));
  RunFor(0.5f);
  auto fireAt = [&](engine::Transform& target) {
    engine::Transform& muzzle = *gm->spawnPoint();
    Vec3 d = PlayerManager::motion()->projectileDirection();
    if (d == Vec3(0.0f)) d = muzzle.forward();
    target.SetPosition(muzzle.position() + d * 2.5f - Vec3(0.0f, 0.15f, 0.0f));
    engine::Physics::SyncTransforms();
    Step(1, 0.02f);
    world().random().Script({0.0f, 0.0f});
    const bool fired = gm->PullTrigger();
    world().random().EndScript();
    Step(1, 0.02f);
    return fired;
  };
  const int breaks = Played("SndGlassBreak01");
  ASSERT_TRUE(fireAt(bottle->transform()));
  EXPECT_TRUE(bottle->broken);
  EXPECT_EQ(Played("SndGlassBreak01"), breaks + 1);
  RunFor(0.3f);
  EXPECT_FALSE(bottle->gameObject().activeSelf());
  EXPECT_EQ(bottle->state(), "1");

  // The set: on by its switch, then shot.
  Warp(tvSwitch->transform().position() + Vec3(0.0f, 0.0f, 0.3f), Vec3(0.0f, 0.0f, -1.0f));
  RunFor(1.0f);
  tvSwitch->iButton->OnPress();
  RunFor(1.0f);
  ASSERT_TRUE(tv->on);
  EXPECT_TRUE(tv->rays->enabled());
  RunFor(2.0f);
  EXPECT_EQ(Reports(PlayerAction::Activate, "A1MotelTV"), 1);
  Warp(Vec3(23.0f, 0.0f, -12.0f), Vec3(0.0f, 0.0f, -1.0f));
  RunFor(0.5f);
  for (int i = 0; i < 11 && !tv->destroyed(); ++i) {
    RunFor(0.6f);
    ASSERT_TRUE(fireAt(tv->transform()));
    if (i == 0) {
      EXPECT_TRUE(tv->broken);
      EXPECT_EQ(tv->state(), "11");
    }
  }
  EXPECT_TRUE(tv->destroyed());
  EXPECT_EQ(tv->state(), "10");
  EXPECT_FALSE(tvSwitch->isActive());
}

}  // namespace
}  // namespace vorlane
