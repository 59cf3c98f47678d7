/*
 * Runs small effect components, from a one-shot activation effect to a flock of birds that lands
 * and scatters, and checks what they leave in transforms, lights, emitters, the mixer and the log.
 * Calls such as Activate and Scare are made directly, while facing, shadow and key handling do
 * their work inside a step. Straight up and straight down get cases of their own, because a look
 * rotation has no unique answer there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/addons/FlockController.h"
#include "engine/addons/Flocking.h"
#include "engine/addons/LandingSpotController.h"
#include "engine/anim/AnimClip.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullMixer.h"
#include "engine/base/Quaternion.h"
#include "engine/input/ManualInputSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "game/fx/ActivateObjects.h"
#include "game/fx/ActivationEffect.h"
#include "game/fx/BillboardScript.h"
#include "game/fx/BlobShadowController.h"
#include "game/fx/FOWLightRevealer.h"
#include "game/fx/FaceCamera.h"
#include "game/fx/FlockLandingGroup.h"
#include "game/fx/flashLight.h"
#include "tests/game/fx/FxFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

// Normalising a zero-length direction gives NaN, which then spreads through a rotation, so all
// four components are checked.
bool Finite(engine::Quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

class EffectComponentsTest : public testing::FxFixture {
 protected:
  // The graves' effect: a 2 s clip "burst", a sound, two emitters and a light revealer.
  ActivationEffect* Graves(float revealerDelay) {
    engine::GameObject* go = Make("FxGraves", Vec3(3.0f, 0.0f, 4.0f));
    // The object stays inactive until its components and fields are set, so that what the effect
    // collects at start-up, the two emitters and the clip's name, is already there.
    go->SetActive(false);
    auto* anim = go->AddComponent<engine::Animation>();
    auto clip = std::make_shared<engine::AnimClip>();
    clip->name = "burst";
    clip->length = 2.0f;
    // The keys repeat the object's x and z, so only y moves, from 0 to 1 in the first second. The
    // test of a restored effect reads that 1 to tell that the clip's end was applied.
    clip->curves.push_back({"", engine::CurveProperty::Position,
                            {{0.0f, Vec3(3.0f, 0.0f, 4.0f)}, {1.0f, Vec3(3.0f, 1.0f, 4.0f)}}});
    anim->AddClip(clip, "burst");
    anim->SetClip("burst");
    engine::GameObject* dust = Make("Dust");
    dust->transform().SetParent(&go->transform());
    dust->AddComponent<engine::ParticleSystem>()->playOnAwake = false;
    engine::GameObject* more = Make("MoreDust");
    // Nested below Dust rather than beside it, so finding both emitters takes a search that goes
    // deeper than one level. Neither plays on awake, so one found playing was started by the
    // effect.
    more->transform().SetParent(&dust->transform());
    more->AddComponent<engine::ParticleSystem>()->playOnAwake = false;
    auto* fx = go->AddComponent<ActivationEffect>();
    fx->animationEffect.Reset(anim);
    fx->audioEffect = "SndOutOfAmmo";
    fx->volume = 0.7f;
    fx->particleSystem.Reset(dust);
    engine::GameObject* lamp = Make("GraveLight");
    fx->revealer.Reset(lamp->AddComponent<FOWLightRevealer>());
    fx->revealer->SetEnabled(false);
    fx->turnOn = true;
    fx->revealerDelay = revealerDelay;
    go->SetActive(true);
    return fx;
  }
  int Sounds(const std::string& clip) {
    int n = 0;
    for (const auto& v : world().System<engine::AudioSystem>().nullMixer()->started())
      if (v.clip == clip) ++n;
    return n;
  }
};

TEST_F(EffectComponentsTest, AnActivationPlaysClipSoundAndEmittersAndSwitchesTheRevealerLater) {
  ActivationEffect* fx = Graves(2.0f);
  ASSERT_EQ(fx->pSystem.size(), 2u);
  EXPECT_EQ(fx->animationName, "burst");
  fx->Activate();
  EXPECT_TRUE(fx->animationEffect->IsPlaying("burst"));
  EXPECT_EQ(Sounds("SndOutOfAmmo"), 1);
  for (const auto& e : fx->pSystem) EXPECT_TRUE(e->isPlaying());
  RunFor(1.9f);
  EXPECT_FALSE(fx->revealer->enabled());
  RunFor(0.2f);
  EXPECT_TRUE(fx->revealer->enabled());

  // With no delay the switch happens inside Activate, so no step is needed before the check.
  // turnOn is false here, so the revealer starts on and must end off.
  ActivationEffect* now = Graves(0.0f);
  now->turnOn = false;
  now->revealer->SetEnabled(true);
  now->Activate();
  EXPECT_FALSE(now->revealer->enabled());
}

// InitAnimation jumps to the state that Activate reaches over time: the clip stands at its end and
// the revealer is on despite its 2 s delay. Sound and emitters must stay still, since a restored
// effect has already happened.
TEST_F(EffectComponentsTest, ARestoredEffectShowsItsClipsEndAndTheRevealerWithoutPlaying) {
  ActivationEffect* fx = Graves(2.0f);
  fx->InitAnimation();
  Step();
  engine::AnimationState* s = fx->animationEffect->State("burst");
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->normalizedTime(), 1.0f);
  EXPECT_NEAR(fx->transform().position().y, 1.0f, 1e-4f);
  EXPECT_TRUE(fx->revealer->enabled()) << "at once, not after the delay";
  EXPECT_EQ(Sounds("SndOutOfAmmo"), 0);
  for (const auto& e : fx->pSystem) EXPECT_FALSE(e->isPlaying());

  // Nothing set: each part is skipped.
  auto* bare = MakeWith<ActivationEffect>("Bare");
  bare->Activate();
  bare->InitAnimation();
}

TEST_F(EffectComponentsTest, ActivateObjectsSwitchesItsListByMessage) {
  auto* lights = MakeWith<ActivateObjects>("JackpotLights");
  engine::GameObject* a = Make("BulbA");
  engine::GameObject* b = Make("BulbB");
  a->SetActive(false);
  b->SetActive(false);
  // The last entry is an empty reference, so switching the list has to skip it instead of reading
  // through it.
  lights->objects = {engine::Ref<engine::GameObject>(a), engine::Ref<engine::GameObject>(b), {}};
  EXPECT_TRUE(lights->gameObject().SendMessage("Activate", engine::Ref<engine::Object>(a), true));
  EXPECT_TRUE(a->activeSelf() && b->activeSelf());
  lights->Deactivate();
  EXPECT_FALSE(a->activeSelf() || b->activeSelf());
}

TEST_F(EffectComponentsTest, FacingComponentsTurnTowardTheCameraAndStayFiniteStraightAbove) {
  engine::Camera* cam = engine::Camera::main(world());
  ASSERT_NE(cam, nullptr);
  struct Case {
    Vec3 camera;
    Vec3 object;
  };
  // The third camera stands straight above its object, so the line of sight is parallel to the
  // world's up axis and a rotation built from those two has no sideways direction to use.
  for (const Case c : {Case{Vec3(0, 2, -10), Vec3(0, 2, 0)}, Case{Vec3(5, 1, 5), Vec3(0, 1, 0)},
                       Case{Vec3(0, 20, 0), Vec3(0, 0, 0)}}) {
    cam->transform().SetPosition(c.camera);
    auto* star = MakeWith<FaceCamera>("Star", c.object);
    auto* away = MakeWith<FaceCamera>("Away", c.object);
    away->flipFacingDirection = true;
    auto* cross = MakeWith<BillboardScript>("Cross", c.object);
    Step();
    // Set again so that the second step sees this position whatever the first one did to the
    // camera.
    cam->transform().SetPosition(c.camera);
    Step();
    const Vec3 to = glm::normalize(c.camera - c.object);
    for (engine::Transform* t : {&star->transform(), &away->transform(), &cross->transform()})
      EXPECT_TRUE(Finite(t->rotation())) << t->gameObject().name();
    EXPECT_NEAR(glm::dot(star->transform().forward(), to), 1.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(away->transform().forward(), to), -1.0f, 1e-3f);
    // The billboard's face (its up after the tip) looks back at the camera... its forward is
    // turned away from the line of sight by the 90 degrees.
    EXPECT_NEAR(glm::dot(cross->transform().forward(), to), 0.0f, 1e-3f);
  }
}

TEST_F(EffectComponentsTest, ABlobShadowStaysUnderItsParentFacingDownWhateverItsTilt) {
  engine::GameObject* body = Make("Pawnbroker", Vec3(2.0f, 0.0f, 3.0f));
  body->transform().SetLocalScale(Vec3(1.0f, 2.0f, 1.0f));
  engine::GameObject* blob = Make("Blob");
  blob->transform().SetParent(&body->transform(), false);
  blob->transform().SetLocalPosition(Vec3(0.0f, 0.05f, 0.0f));
  blob->AddComponent<BlobShadowController>();
  Step();
  body->transform().SetPosition(Vec3(-4.0f, 1.0f, 6.0f));
  body->transform().SetRotation(engine::Euler(30.0f, 90.0f, 10.0f));
  Step();
  // The parent's y scale of 2 turns the local 0.05 into 0.1, so the height is 1 + 0.1 = 1.1. The
  // parent's tilt must not swing that offset sideways, which is why x and z equal the parent's.
  EXPECT_NEAR(glm::length(blob->transform().position() - Vec3(-4.0f, 1.1f, 6.0f)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(blob->transform().forward(), engine::vec3::down), 1.0f, 1e-4f);

  // A parent facing straight down: no NaN.
  body->transform().SetRotation(engine::Euler(90.0f, 0.0f, 0.0f));
  Step();
  EXPECT_TRUE(Finite(blob->transform().rotation()));
}

TEST_F(EffectComponentsTest, TheFlashLightTogglesOnTheKeyF) {
  engine::GameObject* lamp = Make("DeskLamp");
  auto* light = lamp->AddComponent<engine::Light>();
  lamp->AddComponent<flashLight>();
  Step();
  ASSERT_TRUE(light->enabled());
  input().PressKey(engine::KeyCode::F);
  Step();
  EXPECT_FALSE(light->enabled());
  Step(3);
  EXPECT_FALSE(light->enabled()) << "a press toggles once";
  input().PressKey(engine::KeyCode::F);
  Step();
  EXPECT_TRUE(light->enabled());
}

TEST_F(EffectComponentsTest, BirdsStaySpookedFiveSecondsAfterTheLastScareAndLandOnlyWhenCalm) {
  // One object carries the flock, the landing spots and the group, so landed birds are expected
  // exactly at the roof's own position.
  engine::GameObject* roof = Make("Roof", Vec3(0.0f, 6.0f, 0.0f));
  auto* flock = roof->AddComponent<engine::FlockController>();
  auto* spots = roof->AddComponent<engine::LandingSpotController>();
  spots->flock.Reset(flock);
  auto* group = roof->AddComponent<FlockLandingGroup>();
  group->_landingSpotController.Reset(spots);
  group->_flockController.Reset(flock);
  Step();

  group->Attract();
  EXPECT_TRUE(Logged("attract! spooked: False"));
  EXPECT_FLOAT_EQ(world().System<engine::Flocking>().idleChance, 0.1f);
  RunFor(8.0f);
  EXPECT_EQ(flock->landedCount(), flock->birdCount) << "calm birds come down";
  for (const auto& b : flock->birds()) EXPECT_EQ(b.position, roof->transform().position());

  const float t0 = world().time().time();
  group->Scare();
  EXPECT_EQ(flock->landedCount(), 0);
  group->spooked = true;
  // The second scare comes at 3 s and starts the five seconds afresh, so calm returns at 8 s and
  // not at 5: still spooked at 3 + 4.8 = 7.8 s, calm by 8.2 s.
  RunFor(3.0f);
  group->Scare();
  // Attract is still logged while the flock is spooked but must bring no bird down: the landed
  // count is 0 at 7.8 s.
  group->Attract();
  EXPECT_TRUE(Logged("attract! spooked: True"));
  RunFor(4.8f);
  EXPECT_TRUE(group->spooked) << "until 5 s after the second scare";
  EXPECT_EQ(flock->landedCount(), 0);
  RunFor(0.4f);
  EXPECT_FALSE(group->spooked);
  EXPECT_TRUE(Logged("spooked no more!"));
  EXPECT_NEAR(world().time().time() - t0, 8.2f, 0.1f);

  // The idle chance belongs to the world's Flocking system, not to this group, so Leave has to put
  // the default back or the value set by Attract would stay in force.
  group->Leave();
  EXPECT_FLOAT_EQ(world().System<engine::Flocking>().idleChance,
                  engine::Flocking::DEFAULT_IDLE_CHANCE);
  for (const auto& b : flock->birds()) {
    EXPECT_TRUE(std::isfinite(b.position.x) && std::isfinite(b.position.y));
    EXPECT_FALSE(b.landed);
  }
}

}  // namespace
}  // namespace vorlane
