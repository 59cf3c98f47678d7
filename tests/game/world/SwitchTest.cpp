/*
 * Drives switches and the receivers they fire through restore, press, completion and save,
 * checking both the live objects and the strings they save. A switch reaches its receiver either
 * by a direct reference or by an id in its saved string, which needs the receiver registered
 * before the switch's completion call. A use then travels from the switch to the receiver, which
 * plays its clip, reports Activate and brings the switch's icon back. Init must come before
 * OnAreaLoadedComplete, and simulated time must pass before a played clip can complete.
 */
#include <memory>

#include "engine/anim/AnimClip.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullMixer.h"
#include "game/core/ManagerState.h"
#include "game/world/ButtonAnimation.h"
#include "game/world/ButtonAnimationCycle.h"
#include "game/world/ButtonContainer.h"
#include "tests/game/world/WorldObjectFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

class SwitchTest : public testing::WorldObjectFixture {
 protected:
  // A clip that moves its object from the origin to (0, 2, 0) of its parent.
  static std::shared_ptr<engine::AnimClip> Clip(const std::string& name, float length,
                                                engine::WrapMode wrap) {
    auto c = std::make_shared<engine::AnimClip>();
    c->name = name;
    c->length = length;
    c->wrapMode = wrap;
    // The second key stays at time 1.0 whatever `length` is. The tests that check the height use
    // lengths of 1.0 and 2.0, which both reach that key.
    c->curves.push_back({"", engine::CurveProperty::Position,
                         {{0.0f, Vec3(0.0f)}, {1.0f, Vec3(0.0f, 2.0f, 0.0f)}}});
    return c;
  }
  template <typename T, typename F>
  T* Receiver(const std::string& id, F&& configure) {
    engine::GameObject* go = Make(id, Vec3(0.0f, 0.0f, 20.0f));
    // Kept inactive while the components are added and configured, so the receiver wakes with its
    // animation, id and clips already in place.
    go->SetActive(false);
    auto* a = go->AddComponent<engine::Animation>();
    T* r = go->AddComponent<T>();
    r->anim.Reset(a);
    r->id = id;
    configure(*r, *a);
    go->SetActive(true);
    return r;
  }
  ButtonContainer* Button(const std::string& id, InteractiveBase* receiver) {
    // The reference is set before the button wakes. Tests that pass nullptr set initReceiver
    // instead and leave the receiver to be found by the id in the state string.
    return Usable<ButtonContainer>(id, Vec3(0.0f, 0.0f, 2.0f), [&](ButtonContainer& b) {
      b.receiver.Reset(receiver);
    });
  }
  // Registers restored objects as the area load does, so switches find them by id.
  void Register(InteractiveBase* obj) {
    world().System<ManagerState>().interactiveObjects.emplace_back(obj);
  }
  int Played(const std::string& clip) {
    int n = 0;
    // Counts starts, not sounds still playing, so the number only makes sense against what the
    // same test has already triggered.
    for (const auto& v : world().System<engine::AudioSystem>().nullMixer()->started())
      if (v.clip == clip) ++n;
    return n;
  }
};

TEST_F(SwitchTest, ASwitchStateSavesItsPositionAndReceiverAndFindsItAtTheAreasCompletion) {
  auto* motor = Receiver<ButtonAnimation>("R12", [](ButtonAnimation& r, engine::Animation& a) {
    r.animationName = "run";
    a.AddClip(Clip("run", 0.5f, engine::WrapMode::Once), "run");
  });
  Restore(*motor, "0");
  // Must precede the switches below: Restore runs their completion at once, and that is when the
  // id is looked up.
  Register(motor);
  struct Case {
    const char* state;
    bool on;
    const char* receiverId;
    bool found;
    std::string saved;
  };
  // The digit after the @ is the position and the text from there to the ^ is the receiver's id.
  // "00@1R12^" therefore gives on = true and the id "R12", while "00@0-1^" gives off and the id
  // "-1", which matches no object.
  const Case cases[] = {
      {"00@1R12^", true, "R12", true, "00@1R12^"},
      {"00@0R12^", false, "R12", true, "00@0R12^"},
      {"00@0^", false, "", false, "00@0^"},
      // A receiver that is not there keeps its id in the string for the next load.
      {"00@1Gone^", true, "Gone", false, "00@1Gone^"},
      {"00@0-1^", false, "-1", false, "00@0-1^"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // No receiver is wired here, so the id in the string is the only way to one. The counter gives
    // each switch its own name.
    auto* sw = Usable<InteractiveSwitch>("Switch" + std::to_string(n++), Vec3(30.0f),
                                         [](InteractiveSwitch& s) { s.initReceiver = true; });
    Restore(*sw, c.state);
    EXPECT_EQ(sw->on, c.on);
    EXPECT_EQ(sw->receiverId, c.receiverId);
    EXPECT_EQ(sw->receiver.Get() != nullptr, c.found);
    EXPECT_EQ(sw->action, PlayerAction::Press);
    EXPECT_EQ(sw->state(), c.saved);
    if (c.found) {
      // The receiver keeps its own state and learns its switch.
      EXPECT_EQ(motor->state(), "0");
      // Both R12 cases share this motor, so its button moves on to the switch restored last.
      EXPECT_EQ(motor->button.Get(), sw);
    }
  }
  EXPECT_TRUE(Logged("[Warning] InteractiveObject with id[Gone] not found."));
}

TEST_F(SwitchTest, APushButtonFiresItsReceiverOnceAndTheReceiverReportsActivate) {
  auto* motor = Receiver<ButtonAnimation>("Motor", [](ButtonAnimation& r, engine::Animation& a) {
    r.animationName = "run";
    r.onSound = "SndClick";
    a.AddClip(Clip("run", 1.0f, engine::WrapMode::Once), "run");
  });
  Restore(*motor, "0");
  ButtonContainer* button = Button("Lever", motor);
  Restore(*button, "00@0Motor^");
  // The button is at z = 2 with a trigger 3 deep, so z = 1.6 is inside the volume, with the button
  // 0.4 ahead.
  Stand(Vec3(0.0f, 0.0f, 1.6f), Vec3(0.0f, 0.0f, 1.0f));
  Press(*button);
  // The firing waits for the next pass of the deferred calls, then the clip runs.
  EXPECT_TRUE(button->on);
  EXPECT_TRUE(motor->on);
  EXPECT_EQ(Played("SndClick"), 1);
  // Press has already run 0.5 s, which is too short for the 1.0 s clip to end, so nothing is
  // reported yet. The further 1.2 s takes it past the end.
  EXPECT_EQ(Reports(PlayerAction::Activate, "Motor"), 0);
  RunFor(1.2f);
  EXPECT_NEAR(motor->transform().localPosition().y, 2.0f, 1e-3f);
  EXPECT_EQ(Reports(PlayerAction::Activate, "Motor"), 1);
  EXPECT_TRUE(Logged("activation complete!"));
  EXPECT_FALSE(button->iButton->hidden);  // back for the next press
  // Against the restored "00@0Motor^", the second character now marks the use and the digit after
  // the @ the on position.
  EXPECT_EQ(button->state(), "01@1Motor^");
  EXPECT_EQ(motor->state(), "1");

  // Pressed again: off, the clip runs back to its start.
  Press(*button);
  RunFor(1.2f);
  EXPECT_FALSE(motor->on);
  EXPECT_NEAR(motor->transform().localPosition().y, 0.0f, 1e-3f);
  // Switching off reports Activate as well, so the count goes up with each completed run in either
  // direction.
  EXPECT_EQ(Reports(PlayerAction::Activate, "Motor"), 2);
}

TEST_F(SwitchTest, AReceiverRestoredOnShowsItsEndPoseAndCompletesItsSwitchAfterTheLoad) {
  InteractiveObject* sign = Usable<InteractiveObject>("Sign", Vec3(10.0f, 0.0f, 10.0f));
  auto* doors = Receiver<ButtonAnimation>("Doors", [&](ButtonAnimation& r, engine::Animation& a) {
    r.animationName = "open";
    r.secondaryActivation.Reset(sign);
    a.AddClip(Clip("open", 2.0f, engine::WrapMode::Once), "open");
  });
  Register(doors);
  Register(sign);
  // Starts without a receiver, so the doors can only come from the id in the string given to Init
  // below.
  ButtonContainer* winch = Button("Winch", nullptr);
  winch->initReceiver = true;
  // The area's order: the receiver is restored before the object it uses.
  doors->Init("1");
  EXPECT_NEAR(doors->transform().localPosition().y, 2.0f, 1e-3f);
  EXPECT_FALSE(sign->hasInspected);  // not used during the restore
  // Init and completion are called separately here instead of through Restore, because the doors'
  // completion uses the sign, which must have its own state by then.
  sign->Init("00@0^Candles.");
  winch->Init("00@1Doors^");
  // Puts the icon away first, so that finding it shown later proves the doors completed their
  // switch.
  winch->iButton->Disable(true);
  doors->OnAreaLoadedComplete();
  sign->OnAreaLoadedComplete();
  winch->OnAreaLoadedComplete();
  Step(2);
  // The switch is complete (its icon back) and the secondary object was used, once.
  EXPECT_FALSE(winch->iButton->hidden);
  EXPECT_TRUE(sign->hasInspected);
  EXPECT_EQ(log().Count("activation complete!"), 1);
  EXPECT_TRUE(WindowOpen());
  EXPECT_NEAR(doors->transform().localPosition().y, 2.0f, 1e-3f);
}

TEST_F(SwitchTest, ALoopingMachineCompletesAfterSixPassesOnRealTimeAlsoInThePause) {
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "in play");
    // The reports pile up over both rounds, so each pump needs its own id for its counts to start
    // at zero.
    const std::string id = paused ? "PumpP" : "Pump";
    auto* pump = Receiver<ButtonAnimation>(id, [](ButtonAnimation& r, engine::Animation& a) {
      r.animationName = "pump";
      r.looping = true;
      a.AddClip(Clip("pump", 0.5f, engine::WrapMode::Loop), "pump");
    });
    Restore(*pump, "0");
    if (paused) Manager::SwitchTo(GameState::InGamePause);
    pump->OnActivate();
    // Six passes of half a second: done after three seconds, not before.
    RunFor(2.8f);
    EXPECT_EQ(Reports(PlayerAction::Activate, id), 0);
    // 2.8 s plus 0.4 s makes 3.2 s, just past six passes of 0.5 s.
    RunFor(0.4f);
    EXPECT_EQ(Reports(PlayerAction::Activate, id), 1);
    // The machine is still on, but further passes must not report a second completion.
    RunFor(3.0f);
    EXPECT_EQ(Reports(PlayerAction::Activate, id), 1);
    EXPECT_TRUE(pump->on);
    // Off: it stops and completes at once.
    pump->OnActivate();
    EXPECT_EQ(Reports(PlayerAction::Activate, id), 2);
    EXPECT_EQ(pump->state(), "0");
    Manager::SwitchTo(GameState::Play);
  }
}

TEST_F(SwitchTest, ACycleStepsThroughItsClipsInARingWithItsSoundAtTheFirst) {
  auto* lights = Receiver<ButtonAnimationCycle>("Lights", [](ButtonAnimationCycle& r,
                                                             engine::Animation& a) {
    r.animationNames = {"lights1", "lights2", "lights3"};
    r.onSound = "SndClick";
    for (const auto& n : r.animationNames) a.AddClip(Clip(n, 0.3f, engine::WrapMode::Once), n);
  });
  Restore(*lights, "-1");
  Register(lights);
  // A switch's position never replaces the receiver's own state.
  ButtonContainer* spin = Button("Spin", nullptr);
  spin->initReceiver = true;
  Restore(*spin, "00@1Lights^");
  EXPECT_EQ(lights->state(), "-1");
  // From -1 each use adds one and wraps after the third clip: 0, 1, 2, then 0 again. Five uses
  // thus play the sound twice.
  const int expected[] = {0, 1, 2, 0, 1};
  int sounds = 0;
  for (int index : expected) {
    lights->OnActivate();
    if (index == 0) ++sounds;
    EXPECT_EQ(lights->animationIndex, index);
    EXPECT_EQ(Played("SndClick"), sounds);
    // Longer than the 0.3 s clip, so each step completes and reports before the next use.
    RunFor(0.5f);
  }
  EXPECT_EQ(Reports(PlayerAction::Activate, "Lights"), 5);
  EXPECT_EQ(lights->state(), "1");
  // Restored: a bad index starts as never used, with a log line.
  for (const char* bad : {"x", "3", "", "1.5"}) {
    lights->Init(bad);
    EXPECT_EQ(lights->animationIndex, -1) << bad;
  }
  EXPECT_TRUE(Logged("is no clip index"));
}

TEST_F(SwitchTest, AMissingReceiverIsAWarningAndTheSwitchComesBack) {
  ButtonContainer* button = Button("Lonely", nullptr);
  button->initReceiver = true;
  Restore(*button, "00@0Nowhere^");
  EXPECT_EQ(button->receiver.Get(), nullptr);
  Stand(Vec3(0.0f, 0.0f, 1.6f), Vec3(0.0f, 0.0f, 1.0f));
  Press(*button);
  RunFor(0.5f);
  EXPECT_TRUE(Logged("has no receiver to fire"));
  // No receiver will ever complete this switch, so it has to bring its own icon back or it could
  // not be used again.
  EXPECT_FALSE(button->iButton->hidden);
  // In the dark it names itself.
  PlayerManager::SetInDarkArea(true);
  button->OnInteract();
  ASSERT_TRUE(WindowOpen());
  EXPECT_NE(window().messages[0].find("Lonely"), std::string::npos);
}

TEST_F(SwitchTest, AOneShotSwitchIsGoneAfterItsFirstCompletionAndAgainAfterALoad) {
  auto* mast = Receiver<ButtonAnimation>("Mast", [](ButtonAnimation& r, engine::Animation& a) {
    r.animationName = "blink";
    a.AddClip(Clip("blink", 0.3f, engine::WrapMode::Once), "blink");
  });
  Restore(*mast, "0");
  ButtonContainer* radio = Button("Radio", mast);
  radio->deactivateOnPress = true;
  Restore(*radio, "00@0Mast^");
  Stand(Vec3(0.0f, 0.0f, 1.6f), Vec3(0.0f, 0.0f, 1.0f));
  Press(*radio);
  RunFor(1.0f);
  EXPECT_TRUE(Logged("$N- DEACTIVATING SWITCH: Radio"));
  EXPECT_FALSE(radio->active);
  EXPECT_FALSE(radio->iButton->gameObject().activeSelf());
  const std::string saved = radio->state();
  EXPECT_EQ(saved, "01@1Mast^");
  ButtonContainer* again = Button("RadioAgain", mast);
  again->deactivateOnPress = true;
  // The string has the same form as that of an ordinary used switch, so deactivateOnPress must be
  // set before the restore for the used mark to keep this one gone.
  Restore(*again, saved);
  EXPECT_FALSE(again->active);
}

}  // namespace
}  // namespace vorlane
