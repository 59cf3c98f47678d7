/*
 * Plays an on-screen keypad and piano through simulated mouse taps and checks that closing a panel
 * halfway drops the entered keys and gives control back to play. Puzzle builds a puzzle and its
 * receiver in the running scene, OnInteract brings up the panel, Opened waits until it is usable,
 * and the Tap helpers press its keys. Each puzzle is left after two keys, then reopened for the
 * full code, which works only if nothing of the first try remains.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Manager.h"
#include "game/core/ManagerState.h"
#include "game/ui/UIManager.h"
#include "game/world/puzzles/KeypadPuzzle.h"
#include "game/world/puzzles/PayPhone.h"
#include "game/world/puzzles/PianoPuzzle.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

using engine::Vec3;

// The sample's on-screen keypad and piano played with taps where their keys show, and left
// through their close controls, by puzzles set down on Main Street beside the player.
class PanelTapPlayTest : public testing::MainStreetScenario<engine::testing::TestWorld> {
 protected:
  template <typename T>
  T* Puzzle(const std::string& name, const std::string& code) {
    engine::GameObject* lineGo = world().CreateGameObject(name + "Line");
    auto* line = lineGo->AddComponent<PayPhone>();
    line->id = name + "Line";
    line->Init("0");
    // Registered before the puzzle's Init, because the string given there refers to this object by
    // its id.
    world().System<ManagerState>().interactiveObjects.emplace_back(line);
    engine::GameObject* go = world().CreateGameObject(name);
    // Kept inactive until the code and the receiver are set, so the component is not switched on
    // half configured.
    go->SetActive(false);
    go->transform().SetPosition(PlayerManager::motion()->transform().position() +
                                Vec3(0.0f, 0.0f, 1.0f));
    T* p = go->AddComponent<T>();
    p->keyName = code;
    p->receiver.Reset(line);
    go->SetActive(true);
    // For TapSafe with code 0413 this is "000413@0TapSafeLine+^"; the id in it must match the one
    // set on the line above.
    p->Init("00" + code + "@0" + name + "Line+^");
    p->OnAreaLoadedComplete();
    return p;
  }
  void Tap(engine::GameObject& target) {
    engine::UiSystem& ui = world().System<engine::UiSystem>();
    input().SetMousePosition(ui.UiToScreen(target.transform().position()));
    input().SetMouseButton(0, true);
    // The press and the release each get their own frame, so the UI sees two separate changes of
    // the button.
    Step();
    input().SetMouseButton(0, false);
    Step();
  }
  // Taps in the order of the characters, so a repeated one presses its key again. A character that
  // no key carries is skipped without failing; the callers notice through dataLength or the solved
  // state.
  template <typename Keys>
  void Tap(const Keys& keys, const std::string& values) {
    for (char c : values)
      for (const auto& key : keys)
        if (key && key->keyValue == std::string(1, c)) Tap(key->gameObject());
  }
  // Until the camera has arrived and the panel has slid in.
  void Opened(engine::GameObject& panel) {
    MessageWindow& w = *Manager::ui()->messageWindow;
    // Gives up after 60 rounds of 0.1 s, six seconds of game time, and leaves the failure to the
    // assertions below.
    for (int i = 0; i < 60 && !(panel.activeInHierarchy() && !w.locked); ++i) RunFor(0.1f);
    ASSERT_TRUE(panel.activeInHierarchy());
    ASSERT_FALSE(w.locked);
  }
  void Close(const char* panel) {
    engine::GameObject* close =
        world().FindIncludingInactive(std::string("Manager/UI/MessageWindow/Panel/") + panel + "/Close");
    ASSERT_NE(close, nullptr) << panel;
    Tap(*close);
    RunFor(2.5f);
  }
};

TEST_F(PanelTapPlayTest, TheKeypadAndPianoTakeTapsAndTheirCloseControlsGivePlayBack) {
  StartOnMainStreet();
  UIManager& ui = *Manager::ui();
  auto* safe = Puzzle<KeypadPuzzle>("TapSafe", "0413");
  safe->keypadSkin.keyUpSprite = "keypad - key up";
  safe->keypadSkin.keyDownSprite = "keypad - key down";
  safe->keypadSkin.bgSprite = "keypad - bg safe";
  safe->OnInteract();
  Opened(ui.keypad->gameObject());
  // A fatal assertion inside Opened returns only from Opened; this one ends the test itself.
  ASSERT_TRUE(ui.keypad->gameObject().activeInHierarchy());
  Tap(ui.keypad->keys, "12");
  EXPECT_EQ(safe->dataLength(), 2);
  Close("Keypad");
  EXPECT_EQ(safe->dataLength(), 0);
  EXPECT_FALSE(ui.messageWindow->gameObject().activeSelf());
  EXPECT_TRUE(InPlay());

  safe->OnInteract();
  Opened(ui.keypad->gameObject());
  Tap(ui.keypad->keys, "0413");
  RunFor(5.0f);
  EXPECT_TRUE(safe->on);
  EXPECT_TRUE(InPlay());

  auto* piano = Puzzle<PianoPuzzle>("TapPiano", "EDCDE");
  piano->OnInteract();
  Opened(ui.piano->gameObject());
  ASSERT_TRUE(ui.piano->gameObject().activeInHierarchy());
  Tap(ui.piano->keys, "ED");
  EXPECT_EQ(piano->dataLength(), 2);
  Close("Piano");
  EXPECT_EQ(piano->dataLength(), 0);
  EXPECT_TRUE(InPlay());
  piano->OnInteract();
  Opened(ui.piano->gameObject());
  Tap(ui.piano->keys, "EDCDE");
  RunFor(5.0f);
  EXPECT_TRUE(piano->on);
  EXPECT_TRUE(InPlay());
}

}  // namespace
}  // namespace vorlane
