#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/testing/TestWorld.h"
#include "game/fx/DistanceTracker.h"
#include "game/fx/MobileBloom.h"
#include "game/world/InteractiveBase.h"
#include "tests/engine/anim/AnimFixture.h"

namespace vorlane {
namespace {

// A tracker measuring to an object the test moves.
class TrackerTo : public DistanceTracker {
  VORLANE_COMPONENT(TrackerTo)

 public:
  engine::Ref<engine::Transform> to;
  engine::Transform* GetTarget() override { return to.Get(); }
};

// A usable world object that counts its visibility calls.
class Watched : public InteractiveBase {
  VORLANE_COMPONENT(Watched)

 public:
  int visible = 0, invisible = 0;
  void OnVisible() override { ++visible; }
  void OnInvisible() override { ++invisible; }
};

class DistanceTrackerTest : public engine::testing::TestWorld {
 protected:
  void SetUp() override { player_ = Make("Player"); }

  // A tracker on an object with a renderer of its own (and its material), built the way a
  // scene builds it: fields first, then awake. Its renderer is on screen unless said.
  TrackerTo* Tracker(const char* name, engine::Vec3 at = engine::Vec3(0.0f),
                     const std::function<void(TrackerTo&)>& set = {}, bool onScreen = true) {
    engine::GameObject* go = world().CreateUnactivated(name);
    go->transform().SetPosition(at);
    auto* r = go->AddComponent<engine::Renderer>();
    r->SetSharedMaterial(std::make_shared<engine::Material>("Glow"));
    auto* t = go->AddComponent<TrackerTo>();
    t->to.Reset(&player_->transform());
    if (set) set(*t);
    world().ActivateBuilt({go});
    if (onScreen) r->ForceVisible(true);
    return t;
  }
  void PlayerAt(float x) { player_->transform().SetPosition({x, 0, 0}); }
  // The strength after the next measurement at distance x.
  float StrengthAt(float x) {
    PlayerAt(x);
    RunFor(0.2f);
    return bloom_->strength();
  }
  MobileBloom* Bloom() {
    bloom_ = MakeWith<MobileBloom>("Camera");
    bloom_->shader = "Hidden/FastBloom";
    return bloom_;
  }
  void Adjust(TrackerTo& t, engine::Vec2 range, engine::Vec2 strength) {
    CameraEffectAdjustment a;
    a.source.Reset(bloom_);
    a.distanceRange = range;
    a.effectStrength = strength;
    t.effectAdjustments.push_back(a);
  }

  engine::GameObject* player_ = nullptr;
  MobileBloom* bloom_ = nullptr;
};

// Off until its renderer comes on screen; then, every interval, the distance reaches the
// material parameter, the subscribers and the named method of the target's object.
TEST_F(DistanceTrackerTest, TheDistanceReachesTheMaterialSubscribersAndTheMethod) {
  auto* log = MakeWith<enginetest::EventLog>("Fan");
  std::vector<float> heard;
  TrackerTo* t = Tracker("Tracker", {0, 0, 0}, [&](TrackerTo& t) {
    t.updateMaterialProperty = true;
    t.useSharedMaterial = true;
    t.materialPropertyName = "_PlayerDistance";
    t.onUpdateTarget.Reset(log);
    t.methodName = "OnDistance";
  }, false);
  t->AddUpdateDelegate([&](float d) { heard.push_back(d); });
  EXPECT_FALSE(t->enabled());
  PlayerAt(3.0f);
  RunFor(0.5f);
  EXPECT_TRUE(heard.empty());
  EXPECT_FLOAT_EQ(t->distanceToTarget(), 1000.0f);

  auto* r = t->GetComponent<engine::Renderer>();
  r->ForceVisible(true);
  Step();
  EXPECT_TRUE(t->enabled());
  for (float x : {3.0f, 1.5f, 7.25f}) {
    PlayerAt(x);
    RunFor(0.15f);
    EXPECT_FLOAT_EQ(t->distanceToTarget(), x);
    EXPECT_FLOAT_EQ(r->sharedMaterial()->GetFloat("_PlayerDistance"), x);
    EXPECT_FLOAT_EQ(heard.back(), x);
  }
  ASSERT_FALSE(log->entries.empty());
  EXPECT_EQ(log->entries.back().text, "OnDistance:7.25");
  // Measured at its interval, not every frame.
  const size_t n = heard.size();
  RunFor(1.0f);
  EXPECT_GE(heard.size() - n, 7u);
  EXPECT_LE(heard.size() - n, 10u);
}

// A sign's glow tracker: 1.2 up to 1 m, 0.7 at 6 m, in a line between; beyond the far end it
// leaves the far strength and lets go.
TEST_F(DistanceTrackerTest, AStrengthFollowsTheDistanceAsWritten) {
  Bloom();
  TrackerTo* t = Tracker("A1NeonGlowTracker");
  Adjust(*t, {1, 6}, {1.2f, 0.7f});
  t->SetEnabled(true);
  struct Case {
    float x, strength;
  };
  for (const Case c : {Case{0.5f, 1.2f}, Case{1.0f, 1.2f}, Case{3.5f, 0.95f}, Case{6.0f, 0.7f},
                       Case{2.0f, 1.1f}}) {
    EXPECT_NEAR(StrengthAt(c.x), c.strength, 1e-5f) << c.x;
    EXPECT_EQ(bloom_->controller.Get(), t) << c.x;
  }
  EXPECT_NEAR(StrengthAt(9.0f), 0.7f, 1e-5f);
  EXPECT_EQ(bloom_->controller.Get(), nullptr);
}

// A range given far end first is turned round with its strengths.
TEST_F(DistanceTrackerTest, ARangeGivenBackwardsIsTurnedRound) {
  Bloom();
  TrackerTo* t = Tracker("Tracker");
  Adjust(*t, {4, 1}, {2, 0});
  t->SetEnabled(true);
  Step();
  EXPECT_EQ(t->effectAdjustments[0].distanceRange, engine::Vec2(1, 4));
  EXPECT_EQ(t->effectAdjustments[0].effectStrength, engine::Vec2(0, 2));
  for (float x : {0.5f, 1.0f}) EXPECT_NEAR(StrengthAt(x), 0.0f, 1e-5f) << x;
  EXPECT_NEAR(StrengthAt(2.5f), 1.0f, 1e-5f);
  EXPECT_NEAR(StrengthAt(4.0f), 2.0f, 1e-5f);
}

// Two trackers on one effect: the nearer drives it; once it goes beyond its far end it sets
// the far strength and lets go, and the other takes over at its next measurement. Switched
// off, a tracker gives its effect back at the far strength.
TEST_F(DistanceTrackerTest, TheNearerTrackerDrivesASharedEffect) {
  Bloom();
  TrackerTo* a = Tracker("A", {0, 0, 0});
  TrackerTo* b = Tracker("B", {10, 0, 0});
  Adjust(*a, {1, 6}, {2, 0});
  Adjust(*b, {1, 6}, {1, 0.5f});
  a->SetEnabled(true);
  b->SetEnabled(true);
  EXPECT_NEAR(StrengthAt(5.0f), 0.4f, 1e-5f);  // 5 from A, 5 from B: A came first
  EXPECT_EQ(bloom_->controller.Get(), a);
  EXPECT_NEAR(StrengthAt(6.0f), 0.7f, 1e-5f);  // 4 from B is nearer than 6 from A
  EXPECT_EQ(bloom_->controller.Get(), b);
  PlayerAt(2.0f);  // 2 from A, 8 from B
  RunFor(0.25f);
  EXPECT_EQ(bloom_->controller.Get(), a);
  EXPECT_NEAR(bloom_->strength(), 1.6f, 1e-5f);

  a->SetEnabled(false);
  EXPECT_EQ(bloom_->controller.Get(), nullptr);
  EXPECT_NEAR(bloom_->strength(), 0.0f, 1e-5f);
  EXPECT_NEAR(StrengthAt(7.0f), 0.8f, 1e-5f);  // B takes over at 3
  EXPECT_EQ(bloom_->controller.Get(), b);
}

// With `enableTargetWithVisibility` the usable object it drives is told when the tracker comes
// on and off screen, or a plain target is switched on and off; leaving the screen stops it.
TEST_F(DistanceTrackerTest, VisibilitySwitchesTheTrackerAndItsTarget) {
  auto* watched = MakeWith<Watched>("Fan");
  auto* plain = MakeWith<enginetest::EventLog>("Radio");
  TrackerTo* usable = Tracker("UsableTracker", {0, 0, 0}, [&](TrackerTo& t) {
    t.onUpdateTarget.Reset(watched);
    t.enableTargetWithVisibility = true;
  }, false);
  TrackerTo* other = Tracker("PlainTracker", {0, 0, 0}, [&](TrackerTo& t) {
    t.onUpdateTarget.Reset(plain);
    t.enableTargetWithVisibility = true;
  }, false);
  EXPECT_EQ(usable->interactiveUpdateTarget.Get(), watched);
  EXPECT_EQ(other->interactiveUpdateTarget.Get(), nullptr);
  for (TrackerTo* t : {usable, other}) t->GetComponent<engine::Renderer>()->ForceVisible(true);
  Step();
  EXPECT_EQ(watched->visible, 1);
  EXPECT_TRUE(usable->enabled());
  EXPECT_TRUE(other->enabled());
  EXPECT_TRUE(plain->enabled());
  RunFor(0.3f);
  for (TrackerTo* t : {usable, other}) t->GetComponent<engine::Renderer>()->ForceVisible(false);
  Step();
  EXPECT_EQ(watched->invisible, 1);
  EXPECT_FALSE(usable->enabled());
  EXPECT_FALSE(other->enabled());
  EXPECT_FALSE(plain->enabled());
  const float d = usable->distanceToTarget();
  PlayerAt(4.0f);
  RunFor(0.5f);
  EXPECT_EQ(usable->distanceToTarget(), d);
}

// Switched on by another component while its renderer is off screen, a tracker measures once
// and then switches itself (and its usable target) off.
TEST_F(DistanceTrackerTest, SwitchedOnOffScreenItMeasuresOnceAndStops) {
  auto* watched = MakeWith<Watched>("Tv");
  TrackerTo* t = Tracker("Rays", {0, 0, 0}, [&](TrackerTo& t) {
    t.onUpdateTarget.Reset(watched);
    t.enableTargetWithVisibility = true;
  }, false);
  std::vector<float> heard;
  t->AddUpdateDelegate([&](float d) { heard.push_back(d); });
  PlayerAt(2.0f);
  t->SetEnabled(true);
  RunFor(1.0f);
  EXPECT_EQ(heard, std::vector<float>{2.0f});
  EXPECT_FALSE(t->enabled());
  EXPECT_EQ(watched->invisible, 1);
}

// A tracker without a renderer of its own never reacts to visibility; one told to drive a
// material without naming the parameter drives none, with a warning; a random jitter of the
// named parameters stays within a quarter.
TEST_F(DistanceTrackerTest, SetUpFaultsAreSafe) {
  engine::GameObject* go = world().CreateUnactivated("Bare");
  auto* bare = go->AddComponent<TrackerTo>();
  bare->updateMaterialProperty = true;
  world().ActivateBuilt({go});
  EXPECT_FALSE(bare->checkVisibility());
  EXPECT_FALSE(bare->updateMaterialProperty);
  EXPECT_TRUE(Logged("has no renderer for its material"));
  EXPECT_TRUE(Logged("[Warning]  Material property name has not been set in editor. "));
  bare->OnBecameVisible();
  EXPECT_FALSE(bare->enabled());

  auto shared = std::make_shared<engine::Material>("Sign");
  shared->SetFloat("_Pulse", 1.0f);
  TrackerTo* t = Tracker("Jitter", {0, 0, 0}, [&](TrackerTo& t) {
    t.GetComponent<engine::Renderer>()->SetSharedMaterial(shared);
    t.updateMaterialProperty = true;
    t.createMaterial = true;
    t.materialPropertyName = "_PlayerDistance";
    t.randomizeMaterialProperties = true;
    t.randomizedProperties = {"_Pulse"};
  }, false);
  ASSERT_NE(t->mat, nullptr);
  EXPECT_NE(t->mat, shared);  // a copy of its own
  EXPECT_EQ(t->GetComponent<engine::Renderer>()->sharedMaterial(), t->mat);
  EXPECT_GE(t->mat->GetFloat("_Pulse"), 0.75f);
  EXPECT_LE(t->mat->GetFloat("_Pulse"), 1.25f);
  EXPECT_FLOAT_EQ(shared->GetFloat("_Pulse"), 1.0f);
}

}  // namespace
}  // namespace vorlane
