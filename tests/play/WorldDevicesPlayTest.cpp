#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullMixer.h"
#include "engine/base/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/Health.h"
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
  void Warp(Vec3 at, Vec3 facing) {
    PlayerMotion& m = *PlayerManager::motion();
    m.Warp(at, engine::LookRotation(facing));
    m.SetFacingDirection(at + facing);
    engine::Physics::SyncTransforms();
  }
  void StandBefore(engine::Transform& t) {
    Vec3 front = t.forward();
    front.y = 0.0f;
    front = glm::normalize(front);
    Warp(t.position() + front * 0.3f, -front);
    PlayerManager::motion()->SetFacingDirection(t.position());
    RunFor(1.0f);
  }
  void Travel(const char* area) {
    Manager::GoToArea(area, 0);
    for (int i = 0; i < 40 && (Manager::loading() || Manager::areaName() != area); ++i) RunFor(0.5f);
    RunFor(1.0f);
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

}  // namespace
}  // namespace vorlane
