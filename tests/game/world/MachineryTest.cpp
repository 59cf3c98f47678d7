/*
 * Runs two control panels against small scenes built in SetUp. The oil panel reads three pump
 * switches and, once no pump runs, hides the spill, turns off its light and sends an event. The
 * water panel steps a level from 2 down to 0 as the game phase allows, and its controller moves or
 * hides the surface and switches the colliders. Each fixture's Load sets what the panel depends on
 * before restoring the panel, because the restore already acts on it, and then runs time so that
 * the effects settle before a test looks.
 */
#include <gtest/gtest.h>

#include "engine/render/Materials.h"
#include "engine/render/Renderer.h"
#include "game/fx/FOWLightRevealer.h"
#include "game/world/ButtonAnimation.h"
#include "game/world/ButtonContainer.h"
#include "game/world/InspectableObject.h"
#include "game/world/InteractiveOilControls.h"
#include "game/world/InteractiveWaterControls.h"
#include "game/world/Water.h"
#include "game/world/WaterController.h"
#include "tests/game/world/WorldObjectFixture.h"

namespace vorlane::testing {
namespace {

// Counts the messages it is sent by name.
class EventProbe : public engine::Component {
  VORLANE_COMPONENT(EventProbe)

 public:
  bool ReceiveMessage(std::string_view name, const engine::MessageArg&) override {
    if (name == "OnStopped") ++stopped;
    // Accepts other messages too, but leaves them uncounted.
    return true;
  }
  int stopped = 0;
};

class OilPanelTest : public WorldObjectFixture {
 protected:
  void SetUp() override {
    WorldObjectFixture::SetUp();
    spill = Make("Spill");
    lamp = Make("SpillLight", {0, 0, 10})->AddComponent<FOWLightRevealer>();
    probe = Make("Weather")->AddComponent<EventProbe>();
    for (int i = 0; i < 3; ++i) {
      const std::string name = std::string("Pump") + "ABC"[i];
      pumps[i] = Make(name, {5.0f + 2.0f * static_cast<float>(i), 0, 5})->AddComponent<ButtonAnimation>();
      pumps[i]->id = name;
      // Switch and pump share an index and a position along x; the panel gets both lists in this
      // same order, which gives A, B and C their letters.
      controls[i] = Usable<ButtonContainer>("Control" + name, {5.0f + 2.0f * static_cast<float>(i), 0, 3});
    }
    panel = Usable<InteractiveOilControls>("OilPanel", {0, 0, 3}, [&](InteractiveOilControls& p) {
      for (int i = 0; i < 3; ++i) {
        p.pumpControls.emplace_back(controls[i]);
        p.oilPumps.emplace_back(pumps[i]);
      }
      p.particleObject = spill;
      p.revealer = lamp;
      p.pumpsStoppedEntries = {ObservationEntry{{"The spill has stopped."}}};
      // Binds the panel's event to the probe by method name, so the probe's count tells how often
      // the panel announced the stop.
      engine::EventBinding stop;
      stop.target = &probe->gameObject();
      stop.method = "OnStopped";
      p.onStoppedEvent = {stop};
    });
  }
  // The pumps' switches at these positions (true: on, the pump stopped), then the load.
  void Load(bool a, bool b, bool c) {
    const bool on[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
      const std::string name = std::string("Pump") + "ABC"[i];
      // The switch's part holds its position and the id of its pump, so switch B turned on loads
      // as "00@1PumpB^".
      Restore(*controls[i], std::string("00@") + (on[i] ? "1" : "0") + name + "^");
      // The pump takes the opposite digit: a switch that is on means a pump that does not run.
      pumps[i]->Init(on[i] ? "0" : "1");
    }
    // Restored last, since the panel works out its reading and the spill from the switches as they
    // stand now.
    Restore(*panel, "00@0^");
    Step(2);
  }
  std::string StatusPage(int entry, int page) {
    return panel->observationEntries().at(static_cast<size_t>(entry)).description.at(static_cast<size_t>(page));
  }

  engine::GameObject* spill = nullptr;
  FOWLightRevealer* lamp = nullptr;
  EventProbe* probe = nullptr;
  ButtonAnimation* pumps[3] = {};
  ButtonContainer* controls[3] = {};
  InteractiveOilControls* panel = nullptr;
};

// The eight rows are all the combinations of three flags. Here true means a running pump, the
// reverse of the switch positions that Load takes.
TEST_F(OilPanelTest, TheStatusNamesEveryRunningPump) {
  struct Case {
    bool a, b, c;
    const char* text;
  } cases[] = {
      {true, true, true, "The panel indicates pumps <A>, <B>, and <C> are active."},
      {true, true, false, "The panel indicates pumps <A> and <B> are active."},
      {true, false, true, "The panel indicates pumps <A> and <C> are active."},
      {false, true, true, "The panel indicates pumps <B> and <C> are active."},
      {true, false, false, "The panel indicates pump <A> is active."},
      {false, true, false, "The panel indicates pump <B> is active."},
      {false, false, true, "The panel indicates pump <C> is active."},
      {false, false, false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InteractiveOilControls::StatusText(c.a, c.b, c.c), c.text) << c.a << c.b << c.c;
}

// While a pump runs, the panel holds two entries: the first has the intro and then the status, the
// second the status alone. Stopping the last pump replaces both with the single stopped entry.
TEST_F(OilPanelTest, StoppingPumpsRewritesTheReadingAndTheLastOneStopsTheSpill) {
  Load(false, false, false);
  EXPECT_TRUE(Logged("pump status: The panel indicates pumps <A>, <B>, and <C> are active."));
  EXPECT_TRUE(spill->activeSelf());
  ASSERT_EQ(panel->observationEntries().size(), 2u);
  EXPECT_EQ(StatusPage(0, 0), panel->somePumpsActiveIntro);

  // B stops: the pump reports its toggle to the panel.
  controls[1]->on = true;
  pumps[1]->statusUpdateCallback();
  EXPECT_EQ(StatusPage(0, 1),
            InteractiveObject::FormatMessage("The panel indicates pumps <A> and <C> are active.", false));
  EXPECT_EQ(StatusPage(1, 0), StatusPage(0, 1));
  // The rewrite leaves the reader at the first entry, so the intro is still shown first.
  EXPECT_EQ(panel->entryIndex(), 0);
  EXPECT_EQ(Reports(PlayerAction::Activate, "OilPanel"), 0);

  // Two switches change but one pump reports: the panel must read all three again rather than just
  // the one that called.
  controls[0]->on = controls[2]->on = true;
  pumps[2]->statusUpdateCallback();
  EXPECT_FALSE(spill->activeSelf());
  EXPECT_FALSE(lamp->isActive);
  EXPECT_EQ(probe->stopped, 1);
  EXPECT_EQ(Reports(PlayerAction::Activate, "OilPanel"), 1);
  ASSERT_EQ(panel->observationEntries().size(), 1u);
  EXPECT_NE(panel->observationEntries()[0].description[0].find("The spill has stopped."),
            std::string::npos);
  // The lamp's own flag drops at once, while its record follows in the next frame.
  Step();
  EXPECT_FALSE(lamp->record()->isActive);
}

// The stop is worked out again from the switches at a load, so the event and the report are sent
// without a toggle, and listeners must cope with a repeat.
TEST_F(OilPanelTest, AReloadWithEveryPumpStoppedReportsAgain) {
  Load(true, true, true);
  EXPECT_FALSE(spill->activeSelf());
  EXPECT_EQ(probe->stopped, 1);
  EXPECT_EQ(Reports(PlayerAction::Activate, "OilPanel"), 1);
  // Each pump shows its switch's position.
  for (auto* p : pumps) EXPECT_FALSE(p->GetState());
}

class WaterPanelTest : public WorldObjectFixture {
 protected:
  void SetUp() override {
    WorldObjectFixture::SetUp();
    surface = Make("Surface", {0, -4, 20});
    surface->AddComponent<engine::Renderer>()->SetSharedMaterial(
        world().System<engine::Materials>().Get("TestWater"));
    water = surface->AddComponent<Water>();
    ladderBlock = Make("LadderBlock", {3, 0, 20})->AddComponent<engine::BoxCollider>();
    outflowBlock = Make("OutflowBlock", {-3, 0, 20})->AddComponent<engine::BoxCollider>();
    controller = Make("Controller")->AddComponent<WaterController>();
    controller->water = water;
    // Level n uses entry n - 1, so level 1 is the first entry and level 2 the second. Level 0 has
    // no entry: the surface is hidden and both colliders are off.
    WaterController::WaterLevel one, two;
    one.waterHeight = -5.6f;
    one.waterSpeed = 0.05f;
    one.colliders = {engine::Ref<engine::BoxCollider>(outflowBlock)};
    two.waterHeight = -5.0f;
    two.colliders = {engine::Ref<engine::BoxCollider>(ladderBlock)};
    controller->waterHeights = {one, two};
    filtration = Usable<InspectableObject>("Filtration", {6, 0, 0});
    Restore(*filtration, "00@0^Filtration status: offline.");
    panel = Usable<InteractiveWaterControls>("WaterPanel", {0, 0, 3}, [&](InteractiveWaterControls& p) {
      p.waterController = controller;
      p.filtrationObject = filtration;
      // Indexed by the level itself, from 0 for drained to 2 for full, unlike the panel's own
      // entries below, which follow the steps taken.
      p.filtrationSystemEntries = {ObservationEntry{{"Level: drained."}}, ObservationEntry{{"Level: half."}},
                                   ObservationEntry{{"Level: full."}}};
      p.waterControlsEntries = {ObservationEntry{{"Stage one complete."}},
                                ObservationEntry{{"Stage two complete."}},
                                ObservationEntry{{"Nothing left to drain."}}};
      p.waterControlsErrorEntry = ObservationEntry{{"Stage two locked out."}};
      p.waterLevelScreen = "TestWaterLevelScreen";
      p.drainingSound = "SndPumpFill";
    });
  }
  void Load(const std::string& part, int phase) {
    // The phase goes in before the restore because it can override the saved level: "2" loads as 2
    // in phase 3 but as 0 in phase 5.
    hub().record.gamePhase = phase;
    Restore(*panel, "00@" + part + "^");
    RunFor(3.0f);
  }
  // The screen shows the level by shifting its texture a third per step: 0 at level 2, 0.333 at
  // level 1 and 0.667 at level 0.
  float Screen() {
    return world().System<engine::Materials>().Get("TestWaterLevelScreen")->mainTextureOffset().x;
  }

  engine::GameObject* surface = nullptr;
  Water* water = nullptr;
  engine::BoxCollider* ladderBlock = nullptr;
  engine::BoxCollider* outflowBlock = nullptr;
  WaterController* controller = nullptr;
  InspectableObject* filtration = nullptr;
  InteractiveWaterControls* panel = nullptr;
};

// The first step, from 2 to 1, works in phases 3 and 4. From level 1, a use drains the rest in
// phase 5 but changes nothing in phase 4 or 6. Loading in phase 5 or 6 gives 0 whatever level was
// saved.
TEST_F(WaterPanelTest, TheLevelFollowsThePanelAndThePhase) {
  struct Case {
    int phase;
    const char* saved;
    int loaded;  // the level after the load
    int usePhase;
    int afterUse;
  } cases[] = {
      {4, "x", 2, 4, 1},  // not a number: the room keeps its water
      {3, "2", 2, 3, 1}, {4, "1", 1, 4, 1}, {4, "1", 1, 5, 0}, {4, "1", 1, 6, 1},
      {5, "2", 0, 5, 0}, {6, "1", 0, 6, 0},
  };
  for (const Case& c : cases) {
    Load(c.saved, c.phase);
    EXPECT_EQ(panel->waterLevel(), c.loaded) << c.phase << " " << c.saved;
    hub().record.gamePhase = c.usePhase;
    panel->OnInteract();
    RunFor(2.5f);
    EXPECT_EQ(panel->waterLevel(), c.afterUse) << c.phase << " " << c.saved;
    EXPECT_EQ(controller->waterLevel, c.afterUse);
    EXPECT_NE(panel->state().find("@" + std::to_string(c.afterUse) + "^"), std::string::npos);
  }
  EXPECT_TRUE(Logged("is not a number; it stays at 2"));
  // One press for each of the seven rows, including the uses that left the level alone.
  EXPECT_EQ(Reports(PlayerAction::Press, "WaterPanel"), 7);
}

TEST_F(WaterPanelTest, EachStepLowersTheWaterAndSwitchesOffTheHigherLevel) {
  Load("2", 4);
  EXPECT_FLOAT_EQ(surface->transform().position().y, -5.0f);
  EXPECT_TRUE(ladderBlock->enabled());
  EXPECT_FLOAT_EQ(Screen(), 0.0f);
  // Taken as a baseline, so that plays during the load do not count.
  const int drains = PlayedClip("SndPumpFill");
  panel->OnInteract();
  RunFor(0.2f);
  EXPECT_EQ(PlayedClip("SndPumpFill"), drains);
  // The sound starts between 0.2 and 0.3 s after the use. By then the water, its speed and the
  // colliders have changed, but the screen waits until about the time the message appears.
  RunFor(0.1f);
  EXPECT_EQ(PlayedClip("SndPumpFill"), drains + 1);
  EXPECT_FLOAT_EQ(surface->transform().position().y, -5.6f);
  EXPECT_FLOAT_EQ(water->speed, 0.05f);
  EXPECT_FALSE(ladderBlock->enabled());
  EXPECT_TRUE(outflowBlock->enabled());
  EXPECT_NE(filtration->observationEntries().back().description[0].find("Level: half."),
            std::string::npos);
  EXPECT_FLOAT_EQ(Screen(), 0.0f);
  RunFor(2.3f);
  EXPECT_NEAR(Screen(), 0.333f, 1e-4f);
  EXPECT_TRUE(WindowOpen());  // the first entry, 2 s after the use
  // The message has to be dismissed before the panel is used again.
  Confirm();
  // The error entry in phase 4: nothing changes.
  panel->OnInteract();
  EXPECT_EQ(panel->waterLevel(), 1);
  SlideIn();
  EXPECT_NE(window().messageWindowLabel->text().find("Stage two locked out."), std::string::npos);
  Confirm();
  hub().record.gamePhase = 5;
  panel->OnInteract();
  RunFor(2.6f);
  EXPECT_FALSE(surface->activeSelf());
  EXPECT_FALSE(outflowBlock->enabled());
  EXPECT_NEAR(Screen(), 0.667f, 1e-4f);
}

// Phase 6 would drain the room if the part held a level, so staying at 2 shows that an empty part
// ends the restore before the phase is looked at.
TEST_F(WaterPanelTest, AnEmptyPartKeepsTheWaterAndTheControllerUntouched) {
  Load("", 6);
  EXPECT_TRUE(Logged("Water Controls init string was Null or empty!"));
  EXPECT_EQ(panel->waterLevel(), 2);
  EXPECT_TRUE(surface->activeSelf());
  // A level the controller has no entry for is ignored.
  controller->Init(3);
  EXPECT_EQ(controller->waterLevel, 0);
  EXPECT_TRUE(surface->activeSelf());
}

TEST_F(WaterPanelTest, TheSurfaceScrollsOnScaledTime) {
  Step();
  auto mat = surface->GetComponent<engine::Renderer>()->sharedMaterial();
  ASSERT_NE(mat, nullptr);
  const engine::Vec2 before = mat->mainTextureOffset();
  RunFor(1.0f);
  // One second at the water's speed moves the texture by that speed; the tolerance allows for
  // whole frames.
  EXPECT_NEAR(mat->mainTextureOffset().x - before.x, water->speed, 0.05f);
  EXPECT_FLOAT_EQ(mat->mainTextureScale().x, water->waveScale);
  // Frames keep running at scale 0 but add no scaled time, so the offset must stay exactly equal,
  // not just close.
  world().time().SetTimeScale(0.0f);
  const engine::Vec2 paused = mat->mainTextureOffset();
  RunFor(1.0f);
  EXPECT_EQ(mat->mainTextureOffset(), paused);
}

}  // namespace
}  // namespace vorlane::testing
