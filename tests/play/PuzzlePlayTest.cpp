/*
 * Solves keypad and piano puzzles by placing the player next to an object, using it and tapping
 * its keys with mouse input at their screen positions. The keypad and the piano are single UI
 * objects shared by the puzzles, so Use has to open the right one before Dial or Play taps its
 * keys. Results are read from the log, the objects' on flags and the sounds the null mixer has
 * started.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullMixer.h"
#include "engine/base/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Manager.h"
#include "game/items/ItemManager.h"
#include "game/ui/LootWindow.h"
#include "game/ui/UIManager.h"
#include "game/world/ButtonAnimation.h"
#include "game/world/LootContainer.h"
#include "game/world/puzzles/InteractivePayPhone.h"
#include "game/world/puzzles/InteractivePiano.h"
#include "game/world/puzzles/KeypadPuzzle.h"
#include "game/world/puzzles/PianoPuzzle.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

using engine::Vec3;

// The town's puzzles solved by a player standing beside each: the keys are tapped where they
// show on screen.
class PuzzlePlayTest : public testing::MainStreetScenario<engine::testing::TestWorld> {
 protected:
  // Returns null both when the object is missing and when it lacks a T, so one null check covers
  // either case.
  template <typename T>
  T* Object(const char* name) {
    engine::GameObject* go = world().Find(std::string("InteractiveObjects/") + name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // The player beside the object, facing it, and its use.
  void Use(InteractiveObject& obj, Vec3 offset) {
    // The offset is in world axes and its opposite is the facing: (1, 0, 0) puts the player one
    // unit along +x, looking along -x. It must not be zero, or there is no direction to look in.
    const Vec3 at = obj.transform().position() + offset;
    PlayerManager::motion()->Warp(at, engine::LookRotation(-offset));
    RunFor(0.5f);
    obj.OnInteract();
    RunFor(2.0f);
  }
  // A tap where the key shows: down for a frame, up the next.
  void Tap(engine::GameObject& key) {
    engine::UiSystem& ui = world().System<engine::UiSystem>();
    input().SetMousePosition(ui.UiToScreen(key.transform().position()));
    // Press and release each get their own Step. Set together before a single Step, the release
    // would overwrite the press and no frame would see the button down.
    input().SetMouseButton(0, true);
    Step();
    input().SetMouseButton(0, false);
    Step();
  }
  // A character that no key carries taps nothing, so a missing key shows up only later, as a
  // sequence that does not match.
  void Dial(const std::string& keys) {
    Keypad& k = *Manager::ui()->keypad;
    for (char c : keys)
      for (const auto& key : k.keys)
        if (key && key->keyValue == std::string(1, c)) Tap(key->gameObject());
  }
  void Play(const std::string& notes) {
    Piano& p = *Manager::ui()->piano;
    for (char c : notes)
      for (const auto& key : p.keys)
        if (key && key->keyValue == std::string(1, c)) Tap(key->gameObject());
  }
  // Counts over the whole list of started sounds, so the result is a running total and not the
  // number since the last call.
  int Played(const std::string& clip) {
    int n = 0;
    for (const auto& v : world().System<engine::AudioSystem>().nullMixer()->started())
      if (v.clip == clip) ++n;
    return n;
  }
};

TEST_F(PuzzlePlayTest, TheMotelSafeOpensOnItsCodeAndThePayPhoneStaysDialledAcrossALoad) {
  StartOnMainStreet();
  auto* safe = Object<KeypadPuzzle>("A1MotelSafe");
  auto* box = Object<LootContainer>("A1MotelSafeBox");
  ASSERT_NE(safe, nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(safe->sequence, "0413");
  Use(*safe, Vec3(1.0f, 0.0f, 0.0f));
  ASSERT_TRUE(Manager::ui()->keypad->gameObject().activeInHierarchy());
  EXPECT_FALSE(Manager::ui()->keypad->keys.back()->gameObject().activeSelf());  // no "#"
  Dial("0413");
  EXPECT_TRUE(Logged("$N  Checking Input Sequence: 0413 against : 0413"));
  RunFor(5.0f);
  EXPECT_TRUE(safe->on);
  // The safe's door swings open on its contents.
  EXPECT_TRUE(Logged("$N Loot Request with loot: "));
  ASSERT_TRUE(Manager::ui()->lootWindow->open());
  EXPECT_EQ(Manager::ui()->lootWindow->loot().size(), 2u);
  // The loot window is closed before the player moves on, so that it is not still open when the
  // pay phone is used.
  ItemManager::instance()->OnLootWindowClose();
  RunFor(2.0f);

  auto* phone = Object<InteractivePayPhone>("A1PayPhone");
  ASSERT_NE(phone, nullptr);
  Use(*phone, Vec3(0.0f, 0.0f, -1.0f));
  ASSERT_TRUE(Manager::ui()->keypad->gameObject().activeInHierarchy());
  // A wrong number on purpose: the phone compares against 5550142. This try accounts for the one
  // UiError expected below, and the right number after it must add none.
  Dial("5551234");
  RunFor(3.0f);
  Dial("5550142");
  RunFor(5.0f);
  EXPECT_TRUE(Logged("$N  Checking Input Sequence: 5550142 against : 5550142"));
  EXPECT_TRUE(phone->on);
  EXPECT_EQ(Played("UiError"), 1);
  EXPECT_FALSE(Manager::ui()->messageWindow->gameObject().activeSelf());
  EXPECT_TRUE(InPlay());

  Travel("Sewers");
  Travel("Area1");
  RunFor(1.0f);
  // Both objects are looked up again because the area has been left and loaded anew; the pointers
  // from before the trip must not be used.
  phone = Object<InteractivePayPhone>("A1PayPhone");
  safe = Object<KeypadPuzzle>("A1MotelSafe");
  ASSERT_NE(phone, nullptr);
  EXPECT_TRUE(phone->on);
  EXPECT_FALSE(phone->locked);
  EXPECT_TRUE(safe->on);
}

TEST_F(PuzzlePlayTest, TheHymnOpensTheCryptHatchAndTheOrganPlaysAfterIt) {
  StartOnMainStreet();
  auto* piano = Object<PianoPuzzle>("A1ChurchPiano");
  auto* hatch = Object<ButtonAnimation>("A1CryptHatch");
  auto* organ = Object<InteractivePiano>("A1ChurchOrgan");
  ASSERT_NE(piano, nullptr);
  ASSERT_NE(hatch, nullptr);
  ASSERT_NE(organ, nullptr);
  Use(*piano, Vec3(0.0f, 0.0f, -1.0f));
  ASSERT_TRUE(Manager::ui()->piano->pianoBG->activeInHierarchy());
  Play("EDCDE");
  EXPECT_TRUE(Logged("$N  Checking Input Sequence: EDCDE against : EDCDE"));
  // E is the first and the last note of EDCDE, hence two.
  EXPECT_EQ(Played("SndPianoE"), 2);
  // Waits up to 20 times half a second, 10 seconds in all, and stops early once the hatch is on.
  for (int i = 0; i < 20 && !hatch->on; ++i) RunFor(0.5f);
  EXPECT_TRUE(piano->on);
  EXPECT_TRUE(hatch->on);
  RunFor(6.0f);  // the hatch's focus scene and its clip
  // The lookup has to include inactive objects, since the blocker is expected to be switched off
  // by now.
  EXPECT_FALSE(world().FindIncludingInactive("InteractiveObjects/A1CryptHatch/A1CryptHatchBlocker")
                   ->activeSelf());
  EXPECT_TRUE(Logged("On Activation Complete"));
  EXPECT_TRUE(InPlay());

  Use(*organ, Vec3(0.0f, 0.0f, -1.0f));
  // The organ uses the same Piano object but shows the keyboard background instead of the piano
  // one. No sequence is checked here, so the test closes it itself.
  ASSERT_TRUE(Manager::ui()->piano->keyboardBG->activeInHierarchy());
  Play("CEG");
  EXPECT_EQ(Played("SndKeysC"), 1);
  EXPECT_EQ(Played("SndKeysG"), 1);
  Manager::ui()->ClosePiano();
  RunFor(2.0f);
  EXPECT_TRUE(InPlay());
}

}  // namespace
}  // namespace vorlane
