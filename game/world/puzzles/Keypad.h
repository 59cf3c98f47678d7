#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vec.h"
#include "engine/scene/Ref.h"
#include "game/world/puzzles/InteractiveInput.h"
#include "game/world/puzzles/KeypadButton.h"

namespace engine {
class Sprite;
}

namespace vorlane {

// The look a keypad puzzle gives the on-screen keypad.
struct KeypadSkin {
  std::string keyUpSprite, keyDownSprite, bgSprite;
  bool slicedBG = false;
  engine::Color bgColor = engine::Color::white;
  engine::Vec2 bgSize{1.0f, 1.0f};
  engine::Color fontColor = engine::Color::white;
  // Shows the "*" and "#" keys.
  bool enableExtraKeys = false;
  engine::Vec2 greenLightPos{0.0f}, redLightPos{0.0f};
  void Read(engine::Fields& f);
};

// The one on-screen keypad, owned by the UI manager and taken over by every keypad puzzle it
// opens for. A wrong code flashes the red light (0.25 s up, `redLightDuration` lit, 0.25 s
// down), a right one the green light, and the puzzle's callback runs when the light is back.
// Its waits are on the game's real-time clock and go on while the panel is closed.
class Keypad : public InteractiveInput {
  VORLANE_COMPONENT(Keypad)

 public:
  using Skin = KeypadSkin;
  static constexpr float LIGHT_TWEEN_SECONDS = 0.25f;

  void Read(engine::Fields& f) override;
  void Awake() override;

  void InitAppearance(const Skin& skin);
  void ShowError(OnResetComplete callback) override;
  void ShowSuccess(OnResetComplete callback) override;
  // The keypad object and every key on or off.
  void Enable(bool doEnable);

  std::vector<engine::Ref<KeypadButton>> keys;
  engine::Ref<engine::Sprite> redLight, greenLight;
  float redLightDuration = 2.0f;
  float greenLightDuration = 8.0f;
  engine::Ref<engine::Sprite> bg;
  std::string normalKeySprite, downKeySprite;
  float buttonDownDuration = 0.25f;
  engine::Color defaultRed = engine::Color::white;
  engine::Color defaultGreen = engine::Color::white;

 private:
  void TakeDefaultColors();
  // Up, lit for `hold`, down, then the stored callback.
  void Flash(engine::Sprite* light, engine::Color lit, engine::Color rest, float hold);

  bool defaultsTaken_ = false;
  int flash_ = 0;
};

}  // namespace vorlane
