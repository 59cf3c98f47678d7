#pragma once

#include <string>
#include <type_traits>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullMixer.h"
#include "engine/ui/Sprite.h"
#include "game/core/ManagerState.h"
#include "game/world/puzzles/InteractivePayPhone.h"
#include "game/world/puzzles/KeypadPuzzle.h"
#include "game/world/puzzles/PayPhone.h"
#include "game/world/puzzles/PianoPuzzle.h"
#include "tests/game/world/WorldObjectFixture.h"

namespace vorlane::testing {

// Code puzzles in front of the player, on the sample game's on-screen keypad and piano, each
// firing a receiver of its own that counts its firings in the log.
class PuzzleFixture : public WorldObjectFixture {
 protected:
  Keypad& keypad() { return *ui().keypad; }
  Piano& piano() { return *ui().piano; }

  // A receiver with nothing to do, registered as the area load registers it.
  PayPhone* Line(const std::string& id) {
    engine::GameObject* go = Make(id, engine::Vec3(0.0f, 0.0f, 30.0f));
    auto* line = go->AddComponent<PayPhone>();
    line->id = id;
    line->Init("0");
    world().System<ManagerState>().interactiveObjects.emplace_back(line);
    return line;
  }
  int Fired(const std::string& receiverId) {
    return log().Count("ActivationCall() ... ButtonReceiver: " + receiverId);
  }

  // A puzzle of kind T with the code, in front of the player, firing its own line, restored
  // from `state` (by default: unsolved, with the line's id).
  template <typename T>
  T* Puzzle(const std::string& name, const std::string& code, std::string state = {}) {
    PayPhone* line = Line(name + "Line");
    T* p = Usable<T>(name, engine::Vec3(0.0f, 0.0f, 2.0f), [&](T& t) {
      t.keyName = code;
      t.initReceiver = true;
      t.receiver.Reset(line);
      if constexpr (std::is_base_of_v<KeypadPuzzle, T>) {
        t.keypadSkin.keyUpSprite = "keypad - key up";
        t.keypadSkin.keyDownSprite = "keypad - key down";
        t.keypadSkin.bgSprite = "keypad - bg safe";
      }
      t.correctInputSound = "UiSuccess";
      t.incorrectInputSound = "UiError";
    });
    if (state.empty()) state = "00" + code + "@0" + name + "Line+^";
    Restore(*p, state);
    return p;
  }
  // The puzzle is used, and its panel has opened.
  void Open(InteractiveObject& p) {
    Stand(engine::Vec3(0.0f, 0.0f, 0.4f), engine::Vec3(0.0f, 0.0f, 1.0f));
    p.OnInteract();
    RunFor(1.8f);
  }

  KeypadButton* Key(const std::string& value) {
    for (const auto& k : keypad().keys)
      if (k && k->keyValue == value) return k.Get();
    return nullptr;
  }
  PianoKey* Note(const std::string& value) {
    for (const auto& k : piano().keys)
      if (k && k->keyValue == value) return k.Get();
    return nullptr;
  }
  // A tap on each key in turn, a frame down and a frame up.
  void Dial(const std::string& keys) {
    for (char c : keys) {
      KeypadButton* k = Key(std::string(1, c));
      ASSERT_NE(k, nullptr) << c;
      k->OnPress(true);
      Step();
      k->OnPress(false);
      Step();
    }
  }
  void Play(const std::string& notes) {
    for (char c : notes) {
      PianoKey* k = Note(std::string(1, c));
      ASSERT_NE(k, nullptr) << c;
      if (!k->isEnabled()) continue;  // a key that can't be pressed takes no touch
      k->OnPress(true);
      Step();
      k->OnPress(false);
      Step();
    }
  }
  int Played(const std::string& clip) {
    int n = 0;
    for (const auto& v : world().System<engine::AudioSystem>().nullMixer()->started())
      if (v.clip == clip) ++n;
    return n;
  }
  // Marks now; Until(s) then runs to s seconds after the mark.
  void Mark() { mark_ = Manager::time(); }
  void Until(float seconds) {
    while (Manager::time() < mark_ + seconds - 1e-4f) Step();
  }
  float mark_ = 0.0f;
  // Until the message window has closed (or a few seconds have gone).
  void WaitClosed() {
    for (int i = 0; i < 60 && window().gameObject().activeSelf(); ++i) RunFor(0.1f);
    RunFor(0.2f);
  }
};

}  // namespace vorlane::testing
