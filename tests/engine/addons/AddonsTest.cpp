/*
 * Exercises the engine's add-ons in a test world: highlighting, mesh combining, app and device
 * services, a modal window, blur and colour grading, and bird flocks. Tests build their objects
 * with Make or MakeWith and move time on with Step or RunFor, so an effect that is due later is
 * checked after such a call. Many expectations rest on state left by earlier lines of the same
 * test, so the order of steps matters.
 */
#include <gtest/gtest.h>

#include "engine/addons/AppServices.h"
#include "engine/addons/BackgroundBlur.h"
#include "engine/addons/ColorGrading.h"
#include "engine/addons/DeviceServices.h"
#include "engine/addons/FlockController.h"
#include "engine/addons/Highlighter.h"
#include "engine/addons/LandingSpotController.h"
#include "engine/scene/Transform.h"
#include "engine/addons/MeshCombiner.h"
#include "engine/addons/ModalWindow.h"
#include "engine/base/Quaternion.h"
#include "engine/render/Renderer.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

using engine::Color;
using engine::Vec3;

class AddonsTest : public engine::testing::TestWorld {};

TEST_F(AddonsTest, HighlighterStates) {
  auto* h = MakeWith<engine::Highlighter>("Zombie");
  EXPECT_FALSE(h->isHighlighted());
  h->ConstantOn(Color::red);
  EXPECT_TRUE(h->isHighlighted());
  EXPECT_EQ(h->color(), Color::red);
  // Disabling hides the highlight but must not forget the constant red, which is expected back
  // further down.
  h->SetEnabled(false);
  EXPECT_FALSE(h->isHighlighted());
  h->SetEnabled(true);
  // The one-frame green takes precedence over the constant red, and after the next Step red shows
  // again without being set anew.
  h->On(Color::green);  // this frame only
  EXPECT_EQ(h->color(), Color::green);
  Step();
  EXPECT_EQ(h->color(), Color::red);
  h->ConstantOff();
  EXPECT_FALSE(h->isHighlighted());
  h->FlashingOn(Color::black, Color::white, 1.0f);
  EXPECT_TRUE(h->flashing());
  // Off has to end flashing too, not just a constant colour.
  h->Off();
  EXPECT_FALSE(h->isHighlighted());
}

TEST_F(AddonsTest, MeshCombinerRecordsAndSwitchesSourcesOff) {
  auto* baker = MakeWith<engine::MeshCombiner>("Player");
  auto* hat = MakeWith<engine::Renderer>("Hat");
  auto* boots = MakeWith<engine::Renderer>("Boots");
  // The hat is listed twice on purpose: the bake must still count two objects, not three.
  baker->AddRemove({&hat->gameObject(), &boots->gameObject(), &hat->gameObject()}, {});
  baker->Bake();
  EXPECT_EQ(baker->combined().size(), 2u);
  EXPECT_FALSE(hat->enabled());
  // Removal takes effect without another Bake.
  baker->AddRemove({}, {&hat->gameObject()});
  EXPECT_FALSE(baker->Contains(&hat->gameObject()));
  EXPECT_TRUE(baker->Contains(&boots->gameObject()));
  // Destroying a source has to take it out of the combined set, which is then empty because the
  // hat has already been removed.
  world().DestroyImmediate(&boots->gameObject());
  EXPECT_TRUE(baker->combined().empty());
  // Neither the removal nor the destruction may count as a bake.
  EXPECT_EQ(baker->bakeCount(), 1);
}

TEST_F(AddonsTest, DependencyCheckCompletesLaterWithItsStatus) {
  auto& app = world().System<engine::AppServices>();
  std::vector<engine::DependencyStatus> got;
  app.CheckDependencies([&](engine::DependencyStatus s) { got.push_back(s); });
  // The callback must not run inside the call; it is due on the next frame.
  EXPECT_TRUE(got.empty());
  Step();
  EXPECT_EQ(got, std::vector<engine::DependencyStatus>{engine::DependencyStatus::Available});
  EXPECT_FALSE(app.defaultApp().empty());
  app.SetSimulatedStatus(engine::DependencyStatus::UnavailableMissing);
  app.CheckDependencies([&](engine::DependencyStatus s) { got.push_back(s); });
  Step(2);
  // Two frames pass but only one result is added, so each check answers once.
  EXPECT_EQ(got.size(), 2u);
  EXPECT_EQ(got.back(), engine::DependencyStatus::UnavailableMissing);
  app.ReportCrash("null access in Manager");
  EXPECT_TRUE(Logged("[Crash] null access in Manager"));
}

TEST_F(AddonsTest, ModalWindowRunsOneAnswerOnceAndHides) {
  auto* w = MakeWith<engine::ModalWindow>("Confirm");
  auto* yes = Make("Yes")->AddComponent<engine::Button>();
  auto* header = Make("Header")->AddComponent<engine::Label>();
  w->yesButton = yes;
  w->headerLabel = header;
  w->Awake();  // wired before it ran: wire the listeners now
  int yesCount = 0, noCount = 0;
  w->Show(
      "BEGIN NEW GAME", "ARE YOU SURE?", [&] { ++yesCount; }, [&] { ++noCount; });
  EXPECT_TRUE(w->isOpen());
  EXPECT_EQ(header->text(), "BEGIN NEW GAME");
  EXPECT_TRUE(yes->Click());
  EXPECT_EQ(yesCount, 1);
  EXPECT_FALSE(w->isOpen());
  EXPECT_FALSE(w->gameObject().activeSelf());
  // Once closed, the window refuses a further answer: No returns false and its callback stays at
  // zero calls.
  EXPECT_FALSE(w->No());
  EXPECT_EQ(noCount, 0);
}

TEST_F(AddonsTest, BlurAndColourGradingRunOnRealTime) {
  // At time scale 0 anything driven by scaled time would stand still, so progress below proves
  // that real time is used.
  world().time().SetTimeScale(0.0f);
  auto* blur = MakeWith<engine::BackgroundBlur>("Blur");
  blur->BlurIn();
  Step(3, 0.05f);
  // Three frames of 0.05 s make 0.15 s and half the blur, which puts the full blur at 0.3 s if it
  // rises evenly.
  EXPECT_NEAR(blur->amount(), 0.5f, 1e-4f);
  Step(10, 0.05f);
  // The ten further frames go well past the end, so the amount has to stop at 1.
  EXPECT_FLOAT_EQ(blur->amount(), 1.0f);
  blur->BlurOut();
  EXPECT_EQ(blur->lastAnimation(), "BlurOut");
  Step(10, 0.05f);
  EXPECT_FALSE(blur->blurred());

  auto* grade = MakeWith<engine::ColorGrading>("Main Camera");
  int done = 0;
  grade->BlendTo("redGrade", 0.5f, [&] { ++done; });
  Step(5, 0.05f);
  // Five frames of 0.05 s are 0.25 s, half of the 0.5 s blend.
  EXPECT_NEAR(grade->blendAmount, 0.5f, 1e-4f);
  EXPECT_TRUE(grade->blending());
  Step(10, 0.05f);
  // When the blend is over, the target becomes the current lookup texture and the amount returns
  // to 0; the callback has run exactly once.
  EXPECT_FLOAT_EQ(grade->blendAmount, 0.0f);
  EXPECT_EQ(grade->lookupTexture, "redGrade");
  EXPECT_EQ(done, 1);
}

TEST_F(AddonsTest, AFlockLandsOnItsSpotsTakesOffWhenScaredAndSittingBirdsCall) {
  engine::GameObject* oak = Make("Oak", engine::Vec3(4.0f, 0.0f, 4.0f));
  auto* flock = oak->AddComponent<engine::FlockController>();
  auto* spots = oak->AddComponent<engine::LandingSpotController>();
  spots->flock.Reset(flock);
  engine::GameObject* branch = Make("Branch", engine::Vec3(4.0f, 3.0f, 5.0f));
  spots->spots.emplace_back(&branch->transform());
  Step();
  // Fatal on failure, because the loops below would prove nothing with no birds.
  ASSERT_EQ(static_cast<int>(flock->birds().size()), flock->birdCount);
  RunFor(2.0f);
  for (const auto& b : flock->birds()) {
    EXPECT_FALSE(b.landed);
    // Circling the oak at about its radius and height.
    const engine::Vec3 off = b.position - oak->transform().position();
    // The height is left out, so this is the horizontal distance from the tree, with 2 units of
    // tolerance.
    EXPECT_NEAR(glm::length(engine::Vec2(off.x, off.z)), flock->roamRadius, 2.0f);
    ASSERT_TRUE(b.body);
    EXPECT_LT(glm::length(b.body->position() - b.position), 1e-4f) << "each bird's object follows it";
  }

  spots->LandAll();
  RunFor(10.0f);
  // There is a single spot, yet the whole flock is expected to land on it.
  EXPECT_EQ(flock->landedCount(), flock->birdCount);
  // Compared exactly: a landed bird sits on the spot, not near it.
  for (const auto& b : flock->birds()) EXPECT_EQ(b.position, branch->transform().position());

  // Sitting birds call at the shared chance, once a second each.
  flock->SetIdleChance(1.0f);
  // Calls are counted from here, so any made earlier do not matter.
  const int before = flock->idleCalls();
  RunFor(3.0f);
  // At chance 1 each bird calls once a second, so 3 s give three calls per bird.
  EXPECT_EQ(flock->idleCalls() - before, 3 * flock->birdCount);
  flock->SetIdleChance(0.0f);
  RunFor(2.0f);
  // At chance 0 two more seconds add nothing, so the total is unchanged.
  EXPECT_EQ(flock->idleCalls() - before, 3 * flock->birdCount);

  spots->ScareAll();
  RunFor(1.0f);
  EXPECT_EQ(flock->landedCount(), 0);
  // One second after the scare the birds must be above the branch, not merely marked as flying.
  for (const auto& b : flock->birds()) EXPECT_GT(b.position.y, branch->transform().position().y);
}

// Each bird's object holds exactly the local pose SetPosition and SetRotation would give it,
// under a parent that is turned, scaled and moved between frames, and once taken elsewhere.
TEST_F(AddonsTest, EachBirdsObjectHoldsItsPoseExactlyAsTheParentMoves) {
  engine::GameObject* tower = Make("Tower", Vec3(2.0f, 1.0f, -3.0f));
  tower->transform().SetLocalRotation(engine::Euler(Vec3(10.0f, 35.0f, -5.0f)));
  // An uneven scale combined with rotations makes the conversion from world to local pose depend
  // on the whole parent chain.
  tower->transform().SetLocalScale(Vec3(2.0f, 0.5f, 1.5f));
  engine::GameObject* roof = Make("Roof");
  roof->transform().SetParent(&tower->transform(), false);
  roof->transform().SetLocalPosition(Vec3(0.5f, 4.0f, 0.25f));
  roof->transform().SetLocalRotation(engine::Euler(Vec3(0.0f, -70.0f, 20.0f)));
  auto* flock = roof->AddComponent<engine::FlockController>();
  engine::GameObject* probe = Make("Probe");
  engine::GameObject* elsewhere = Make("Elsewhere", Vec3(-4.0f, 0.0f, 1.0f));
  elsewhere->transform().SetLocalRotation(engine::Euler(Vec3(0.0f, 80.0f, 0.0f)));
  // The probe is put under the bird's own parent and given the same world pose through the
  // setters. The local poses are compared with ==, so even a rounding difference fails.
  auto check = [&](int frame) {
    for (const auto& b : flock->birds()) {
      // A fatal failure inside this lambda leaves only the lambda; the frame loop goes on.
      ASSERT_TRUE(b.body);
      probe->transform().SetParent(b.body->parent(), false);
      probe->transform().SetPosition(b.position);
      probe->transform().SetRotation(engine::LookRotation(b.velocity));
      EXPECT_EQ(b.body->localPosition(), probe->transform().localPosition()) << frame;
      EXPECT_EQ(b.body->localRotation(), probe->transform().localRotation()) << frame;
    }
  };
  for (int frame = 0; frame < 4; ++frame) {
    // The tower's x runs through 2, 3, 4 and 5 while the roof's first angle goes 0, 5, 10 and 15.
    tower->transform().SetPosition(Vec3(2.0f + frame, 1.0f, -3.0f));
    roof->transform().SetLocalRotation(engine::Euler(Vec3(5.0f * frame, -70.0f, 20.0f)));
    // The birds exist by now, as earlier frames have been stepped, and the flock needs at least
    // two. The object changes parent before the Step, so its pose must come out right under the
    // new parent in the same frame.
    if (frame == 2) flock->birds()[1].body->SetParent(&elsewhere->transform(), true);
    Step();
    check(frame);
  }
}

TEST_F(AddonsTest, DeviceFactsAndFlockStub) {
  auto& device = world().System<engine::DeviceServices>();
  device.OpenURL("https://example.org/guide");
  EXPECT_TRUE(Logged("Open URL: https://example.org/guide"));
  device.SetJoystickNames({"Pad 1"});
  EXPECT_EQ(device.GetJoystickNames().size(), 1u);
  EXPECT_FALSE(device.touchPressureSupported);

  auto* flock = MakeWith<engine::FlockController>("Crows");
  flock->SetIdleChance(0.1f);
  auto* other = MakeWith<engine::FlockController>("Pigeons");
  EXPECT_FLOAT_EQ(other->idleChance(), 0.1f);  // shared by every flock
  // Restoring through one flock must reset the value seen by the other.
  other->RestoreDefault();
  EXPECT_FLOAT_EQ(flock->idleChance(), 0.5f);
  auto* spots = MakeWith<engine::LandingSpotController>("Roof");
  // This controller has been given neither a flock nor a spot: the landing call is counted, but
  // nothing lands and the scare must cope as well.
  spots->LandAll();
  spots->ScareAll();
  EXPECT_FALSE(spots->landed());
  EXPECT_EQ(spots->landCalls(), 1);
}
