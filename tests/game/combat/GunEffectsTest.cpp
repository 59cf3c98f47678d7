/*
 * Checks what a shot and the laser sight show and sound like: the tracer's flight and reuse, the
 * casing's click on landing, and the beam's length, width and locked look. Each test equips a gun
 * through the fixture, steps the world by a fixed frame time and reads the state of the effect
 * objects. The expected positions, tween values and pulse limits are worked out from the time
 * stepped, so a changed step count or frame time changes the numbers too.
 */
#include <algorithm>
#include <cmath>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/render/LineRenderer.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/CasingParticleCollisionDetecter.h"
#include "game/combat/LaserScope.h"
#include "game/combat/PerFrameRaycast.h"
#include "game/combat/SimpleBullet.h"
#include "game/fx/FootstepHandler.h"
#include "tests/game/combat/GunFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

class GunEffectsTest : public testing::GunFixture {
 protected:
  // A wall square to `dir`, its near face `faceDistance` from `from`.
  engine::GameObject* Wall(Vec3 from, Vec3 dir, float faceDistance) {
    // The box is 0.5 thick, so its centre lies 0.25 behind the near face: a face at 3 puts the
    // centre at 3.25. This holds only for a `dir` of unit length.
    engine::GameObject* wall = Box("Wall", from + dir * (faceDistance + 0.25f),
                                   Vec3(6.0f, 6.0f, 0.5f), "Props");
    wall->transform().SetRotation(engine::LookRotation(dir));
    return wall;
  }

  // One unspread shot of the gun in hand.
  void Shoot() {
    // The zeros stand in for the shot's random draws and take the spread away, so the shot follows
    // ShotDirection.
    random().Script({0.0f, 0.0f});
    ASSERT_TRUE(gm().PullTrigger());
    random().EndScript();
  }

  LaserScope& laser() { return *gm().laserObject(); }

  // Casing clicks playing now.
  int CasingSounds() {
    // Click sounds are told apart by the name of their object. A click that has ended is not
    // counted, so callers have to sample while the world steps.
    int n = 0;
    for (engine::AudioSource* a : world().FindObjectsOfType<engine::AudioSource>())
      if (a->gameObject().name().starts_with("Audio: SndCasing") && a->isPlaying()) ++n;
    return n;
  }
};

TEST_F(GunEffectsTest, ATracerStopsAtTheStruckFaceLessHalfItsMesh) {
  Equip(OLD_HEATER, 30);
  const Vec3 muzzle = gm().spawnPoint()->position();
  const Vec3 dir = ShotDirection();
  // 3 units from where the ray starts, 0.2 behind the muzzle.
  Wall(muzzle, dir, 3.0f - GunManager::RAY_BACK_OFF);
  Step(1, 0.01f);
  Shoot();
  SimpleBullet* tracer = world().FindObjectOfType<SimpleBullet>();
  ASSERT_NE(tracer, nullptr);
  // The ray's 3.0 less 0.25 for half the mesh. The length is counted from the ray's start, though
  // the tracer itself sets out from the muzzle.
  EXPECT_NEAR(tracer->distance(), 2.75f, 1e-3f);
  const Vec3 start = tracer->transform().position();
  EXPECT_NEAR(engine::Distance(start, muzzle), 0.0f, 1e-3f);

  // 10 units a second: 2.7 flown after 0.27 s, gone before 0.28 s.
  Step(27, 0.01f);
  ASSERT_TRUE(tracer->gameObject().activeInHierarchy());
  EXPECT_NEAR(engine::Distance(tracer->transform().position(), start), 2.7f, 1e-3f);
  EXPECT_LT(engine::Angle(tracer->transform().position() - start, dir), 0.5f);
  Step(1, 0.01f);
  EXPECT_FALSE(tracer->gameObject().activeInHierarchy());
}

TEST_F(GunEffectsTest, ATracerIntoNothingFliesHalfASecondAndComesBackFresh) {
  Equip(OLD_HEATER, 30);
  Step(1, 0.02f);
  Shoot();
  SimpleBullet* tracer = world().FindObjectOfType<SimpleBullet>();
  ASSERT_NE(tracer, nullptr);
  // With nothing struck, the tracer's own `dist` is its reach.
  EXPECT_FLOAT_EQ(tracer->distance(), tracer->dist);
  const Vec3 start = tracer->transform().position();
  // 24 frames of 0.02 s are 0.48 s, or 4.8 units at 10 a second; two more make 0.52 s, past the
  // half second.
  Step(24, 0.02f);
  ASSERT_TRUE(tracer->gameObject().activeInHierarchy());
  EXPECT_NEAR(engine::Distance(tracer->transform().position(), start), 4.8f, 1e-3f);
  Step(2, 0.02f);
  EXPECT_FALSE(tracer->gameObject().activeInHierarchy());
  EXPECT_FALSE(tracer->bulletRenderer->enabled());

  // The pool hands the same tracer out again, switched on with its own reach.
  Step(10, 0.02f);
  Shoot();
  EXPECT_EQ(world().FindObjectOfType<SimpleBullet>(), tracer);
  EXPECT_TRUE(tracer->enabled());
  EXPECT_TRUE(tracer->bulletRenderer->enabled());
  // The time has to start again from zero: the first flight's half second carried over would end
  // this one at once.
  EXPECT_FLOAT_EQ(tracer->lifeTime(), 0.0f);
  EXPECT_FLOAT_EQ(tracer->distance(), tracer->dist);
}

TEST_F(GunEffectsTest, AShotEjectsACasingThatClicksWhereItLandsUnlessTheGroundIsDirt) {
  struct Case {
    const char* groundTag;
    bool handler;  // the player's footstep handler is there to ask
    int clicks;
  };
  // Dirt silences the click only while there is a handler to ask; without one it clicks as on
  // pavement.
  const Case cases[] = {{"Pavement", true, 1}, {"Dirt", true, 0}, {"Dirt", false, 1}};
  Equip(POLICE_PISTOL, 30);
  engine::Transform* emitter = gm().gunObject->transform().Find("casing_emitter");
  ASSERT_NE(emitter, nullptr);
  auto* casings = emitter->gameObject().GetComponent<engine::ParticleSystem>();
  auto* detector = emitter->gameObject().GetComponent<CasingParticleCollisionDetecter>();
  ASSERT_NE(casings, nullptr);
  ASSERT_NE(detector, nullptr);
  engine::GameObject* ground = GroundMarker("Pavement", engine::Vec3(0.0f), engine::Vec3(20.0f));
  FootstepHandler* steps = motion().stepHandler.Get();
  ASSERT_NE(steps, nullptr);
  for (const Case& c : cases) {
    ground->SetTag(c.groundTag);
    // The step comes after SetTag, so the handler has trodden on this case's ground before the
    // casing lands.
    steps->MakeFootstep(PlayerAction::Run, 1.0f);
    motion().stepHandler = c.handler ? steps : nullptr;
    casings->Clear();
    // The detector's count runs on through all cases, so each case compares the difference.
    const int before = detector->sounds();
    Shoot();
    ASSERT_EQ(casings->particleCount(), 1) << c.groundTag;
    int heard = 0;
    // Waits at most 1.5 s for the landing. The count is asserted after each step because the
    // loop's condition reads particles()[0], which must still exist.
    for (int i = 0; i < 150 && !casings->particles()[0].landed; ++i) {
      Step(1, 0.01f);
      // Keeps the peak, since a click may start and end between two looks.
      heard = std::max(heard, CasingSounds());
      ASSERT_EQ(casings->particleCount(), 1) << c.groundTag;
    }
    EXPECT_TRUE(casings->particles()[0].landed) << c.groundTag;
    EXPECT_NEAR(casings->particles()[0].position.y, 0.0f, 0.01f) << c.groundTag;
    EXPECT_EQ(detector->sounds() - before, c.clicks) << c.groundTag;
    EXPECT_EQ(std::max(heard, CasingSounds()), c.clicks) << c.groundTag;
    // The next case makes its footstep through `steps` but may need the player's handler back in
    // place.
    motion().stepHandler = steps;
    // Lets 0.6 s pass for the click to die away; one still playing would be counted in the next
    // case.
    Step(30, 0.02f);
  }
}

TEST_F(GunEffectsTest, TheLaserEndsShortOfTheFirstHitWithItsDotOnTheSurface) {
  Equip(POLICE_PISTOL, 30);
  engine::Transform& node = laser().transform();
  ASSERT_NE(laser().raycast(), nullptr);
  ASSERT_NE(laser().line(), nullptr);
  ASSERT_NE(laser().dotRenderer(), nullptr);
  const Vec3 fwd = node.forward();
  // A face 3.35 from the ray's start, 0.35 behind the node; something nearer but off the
  // gun's mask does not stop the beam.
  engine::GameObject* wall = Wall(node.position(), fwd, 3.0f);
  Wall(node.position(), fwd, 1.0f)->SetLayer(engine::LayerMask::NameToLayer("Player"));
  Step(2);
  ASSERT_EQ(laser().raycast()->GetHitInfo().collider.Get(),
            wall->GetComponent<engine::BoxCollider>());
  EXPECT_TRUE(laser().line()->enabled());
  EXPECT_EQ(laser().line()->positionCount(), 2);
  // The line's points are in the node's own space, so the end lies on z wherever the gun points:
  // 3.35 from the ray's start less the 0.35 behind the node.
  EXPECT_LT(engine::Distance(laser().line()->GetPosition(1), Vec3(0.0f, 0.0f, 3.0f)), 1e-3f);
  EXPECT_TRUE(laser().dotRenderer()->enabled());
  const engine::Transform& dot = laser().dot()->transform();
  EXPECT_LT(engine::Distance(dot.position(), node.position() + fwd * (3.0f + 0.028f)), 1e-3f);
  // The wall is square to the beam, so -fwd is also the normal of its face.
  EXPECT_LT(engine::Angle(dot.up(), -fwd), 0.5f);

  // Nothing struck: the full length, no dot.
  world().Destroy(wall);
  Step(2);
  EXPECT_FALSE(laser().raycast()->GetHitInfo().collider);
  // The nearer box on the Player layer is still in the way, so the full 15 shows again that the
  // mask passes it over.
  EXPECT_LT(engine::Distance(laser().line()->GetPosition(1), Vec3(0.0f, 0.0f, 15.0f)), 1e-3f);
  EXPECT_FALSE(laser().dotRenderer()->enabled());
}

TEST_F(GunEffectsTest, OnlyAGunWithALaserSightShowsItsLine) {
  Equip(OLD_HEATER, 30);
  Step(2);
  // The laser object exists even for a gun without a sight; it is hidden, not absent.
  ASSERT_NE(gm().laserObject(), nullptr);
  EXPECT_FALSE(laser().show());
  EXPECT_FALSE(laser().line()->enabled());
  EXPECT_FALSE(laser().dotRenderer()->enabled());
  Equip(POLICE_PISTOL, 30);
  Step(2);
  EXPECT_TRUE(laser().show());
  EXPECT_TRUE(laser().line()->enabled());
  // Even a gun that has a sight can have its line switched off.
  gm().showLaser(false);
  Step(1);
  EXPECT_FALSE(laser().line()->enabled());
}

TEST_F(GunEffectsTest, TheLaserWidthPulsesBetweenItsWidths) {
  Equip(POLICE_PISTOL, 30);
  Step(1);
  LaserScope& l = laser();
  // Over two pulses: up and down between the widths, by at most the pulse's slope a frame.
  const float dt = 0.05f;
  // pulseSpeed divides the range, so it acts as the seconds one sweep takes: a larger value pulses
  // more slowly.
  const float slope = (l.maxWidth - l.minWidth) / l.pulseSpeed;
  // Each extreme starts at the opposite end, so the first samples replace it.
  float low = l.maxWidth, high = l.minWidth, last = l.width();
  for (int i = 0; i < 130; ++i) {
    Step(1, dt);
    EXPECT_FLOAT_EQ(l.line()->startWidth, l.width());
    EXPECT_FLOAT_EQ(l.line()->endWidth, l.width());
    EXPECT_LE(std::abs(l.width() - last), slope * dt + 1e-5f) << i;
    low = std::min(low, l.width());
    high = std::max(high, l.width());
    last = l.width();
  }
  // A frame can step over the turning point, so the extremes are met only to within one frame's
  // change.
  EXPECT_NEAR(low, l.minWidth, slope * dt);
  EXPECT_NEAR(high, l.maxWidth, slope * dt);
  EXPECT_GE(low, l.minWidth - 1e-6f);
  EXPECT_LE(high, l.maxWidth + 1e-6f);
}

TEST_F(GunEffectsTest, LockingTweensTheLookAndUnlockingSnapsBackForGood) {
  Equip(POLICE_PISTOL, 30);
  Step(1);
  LaserScope& l = laser();
  const float dotScale = [&] { return l.dot()->transform().localScale().x; }();
  EXPECT_FLOAT_EQ(dotScale, LaserScope::pointerScale);

  l.SetTargeted(true);
  // The largest width, the texture and the noise jump on locking; the smallest width and the dot's
  // scale are tweened.
  EXPECT_FLOAT_EQ(l.currentMaxWidth(), l.maxWidthTargeted);
  EXPECT_FLOAT_EQ(l.textureScale, LaserScope::texScaleTargeted);
  EXPECT_FLOAT_EQ(l.noiseSize, LaserScope::noiseScaleTargeted);
  Step(1, 0.05f);
  const float midWidth = l.currentMinWidth();
  const float midDot = l.dot()->transform().localScale().x;
  // Half the way after 0.05 s: the tween is even and takes 0.1 s.
  EXPECT_NEAR(midWidth, l.minWidth + 0.5f * (l.minWidthTargeted - l.minWidth), 1e-4f);
  // A second lock starts both tweens again from where they stand.
  l.SetTargeted(true);
  Step(1, 0.05f);
  // Half of what was left, so three quarters of the whole way; the first tween, left alone, would
  // have arrived by now.
  EXPECT_NEAR(l.currentMinWidth(), midWidth + 0.5f * (l.minWidthTargeted - midWidth), 1e-4f);
  EXPECT_NEAR(l.dot()->transform().localScale().x,
              midDot + 0.5f * (l.targetedPointerScale - midDot), 1e-5f);
  // 0.05 + 0.06 s is past the tween's 0.1 s, and the values stop at their targets instead of
  // running beyond.
  Step(1, 0.06f);
  EXPECT_FLOAT_EQ(l.currentMinWidth(), l.minWidthTargeted);
  EXPECT_FLOAT_EQ(l.deltaWidth(), l.maxWidthTargeted - l.minWidthTargeted);
  EXPECT_FLOAT_EQ(l.dot()->transform().localScale().x, l.targetedPointerScale);

  // Unlocked within the tween's time: the unlocked look at once, and nothing running on
  // afterwards writes the locked look back.
  l.SetTargeted(false);
  l.SetTargeted(true);
  Step(1, 0.02f);
  l.SetTargeted(false);
  EXPECT_FLOAT_EQ(l.textureScale, LaserScope::texScale);
  EXPECT_FLOAT_EQ(l.noiseSize, LaserScope::noiseScale);
  // 0.2 s is twice the tween's time, so one left running would have written its locked values by
  // now.
  Step(10, 0.02f);
  EXPECT_FLOAT_EQ(l.currentMinWidth(), l.minWidth);
  EXPECT_FLOAT_EQ(l.currentMaxWidth(), l.maxWidth);
  EXPECT_FLOAT_EQ(l.deltaWidth(), l.maxWidth - l.minWidth);
  EXPECT_FLOAT_EQ(l.dot()->transform().localScale().x, LaserScope::pointerScale);
}

}  // namespace
}  // namespace vorlane
