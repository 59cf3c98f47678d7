/*
 * Dresses the on-screen keypad in a puzzle's skin and shows a right or wrong code by flashing a
 * light. ShowError and ShowSuccess store the callback in the base class, then Flash chains a tween
 * up, a hold and a tween down, and the last step runs ResetComplete. Both lights share the counter
 * flash_, so a new display of either kind takes the callback away from the one before it.
 */
#include "game/world/puzzles/Keypad.h"

#include <cmath>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/tween/Tweens.h"
#include "game/core/Manager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(Keypad)

void KeypadSkin::Read(engine::Fields& f) {
  f.field("keyUpSprite", keyUpSprite)
      .field("keyDownSprite", keyDownSprite)
      .field("bgSprite", bgSprite)
      .field("slicedBG", slicedBG)
      .field("bgColor", bgColor)
      .field("bgSize", bgSize)
      .field("fontColor", fontColor)
      .field("enableExtraKeys", enableExtraKeys)
      .field("greenLightPos", greenLightPos)
      .field("redLightPos", redLightPos);
}

void Keypad::Read(engine::Fields& f) {
  InteractiveInput::Read(f);
  f.refs("keys", keys)
      .ref("redLight", redLight)
      .ref("greenLight", greenLight)
      .field("redLightDuration", redLightDuration)
      .field("greenLightDuration", greenLightDuration)
      .ref("bg", bg)
      .field("normalKeySprite", normalKeySprite)
      .field("downKeySprite", downKeySprite)
      .field("buttonDownDuration", buttonDownDuration);
}

void Keypad::Awake() {
  TakeDefaultColors();
}

// The lights' resting colours are the ones the scene gives them; a keypad first shown after
// the scene loaded takes them at its first skin.
void Keypad::TakeDefaultColors() {
  // A flash changes the lights' colours, so a later read could take a lit colour for the resting
  // one; the first read is final.
  if (defaultsTaken_) return;
  defaultsTaken_ = true;
  if (redLight) defaultRed = redLight->color;
  if (greenLight) defaultGreen = greenLight->color;
}

void Keypad::InitAppearance(const Skin& skin) {
  // Needed before the lights are reset below: if Awake has not run yet, they would otherwise get
  // the fields' initial white.
  TakeDefaultColors();
  for (const engine::Ref<KeypadButton>& ref : keys) {
    KeypadButton* key = ref.Get();
    if (!key) continue;
    // The active state of the other keys does not depend on the skin and is left alone.
    if (key->keyValue == "#" || key->keyValue == "*")
      key->gameObject().SetActive(skin.enableExtraKeys);
    key->keypad.Reset(this);
    // The up picture also serves as the disabled one, so a key looks the same whether it is idle
    // or switched off.
    key->LoadAppearance(skin.keyUpSprite, skin.keyDownSprite, skin.keyUpSprite, skin.fontColor);
    key->buttonDelay = buttonDownDuration;
  }
  if (engine::Sprite* b = bg.Get()) {
    if (skin.slicedBG) {
      b->type = engine::SpriteType::Sliced;
      b->transform().SetLocalScale({skin.bgSize.x, skin.bgSize.y, 1.0f});
    } else {
      b->type = engine::SpriteType::Simple;
    }
    b->color = skin.bgColor;
    b->SetSpriteName(skin.bgSprite);
    b->MakePixelPerfect();
  }
  // Whole units, cut toward zero.
  if (engine::Sprite* g = greenLight.Get()) {
    // A skin position of (12.7, -3.9) becomes (12, -3).
    g->transform().SetLocalPosition(
        {std::trunc(skin.greenLightPos.x), std::trunc(skin.greenLightPos.y), 1.0f});
    g->color = defaultGreen;
  }
  if (engine::Sprite* r = redLight.Get()) {
    r->transform().SetLocalPosition(
        {std::trunc(skin.redLightPos.x), std::trunc(skin.redLightPos.y), 1.0f});
    r->color = defaultRed;
  }
}

// With the default durations the callback comes about 0.25 + 2.0 + 0.25 = 2.5 s after an error
// starts, and 0.25 + 8.0 + 0.25 = 8.5 s after a success.
void Keypad::Flash(engine::Sprite* light, engine::Color lit, engine::Color rest, float hold) {
  if (!light) {
    // No light to show: the display is over at once.
    ResetComplete();
    return;
  }
  engine::TweenGroup& tweens = world().System<engine::Tweens>().toolkit();
  engine::Ref<engine::Sprite> ref(light);
  engine::Ref<Keypad> self(this);
  // Only the latest display calls back: an earlier one ending later is not its to end.
  const int flash = ++flash_;
  auto up = tweens.ColorOf(*light, lit, LIGHT_TWEEN_SECONDS);
  up->SetTimeBase(engine::TimeBase::GameClock);
  // Each stage tests its references again, since the keypad or the light may be gone by the time
  // it runs; the chain then stops and the callback is not run.
  up->OnComplete([self, ref, rest, hold, flash] {
    if (!self) return;
    Manager::CallLater(
        *self,
        [self, ref, rest, flash] {
          if (!self || !ref) return;
          // The flash number is not tested here: an older flash still takes its light back to
          // rest, and only its callback is withheld.
          auto down = self->world().System<engine::Tweens>().toolkit().ColorOf(
              *ref, rest, LIGHT_TWEEN_SECONDS);
          down->SetTimeBase(engine::TimeBase::GameClock);
          down->OnComplete([self, flash] {
            // If flash 2 starts while flash 1 is running, flash_ is 2 when flash 1 ends, so 1 does
            // not match and only flash 2 calls back.
            if (self && flash == self->flash_) self->ResetComplete();
          });
        },
        hold);
  });
}

void Keypad::ShowError(OnResetComplete callback) {
  // The callback must be stored before Flash, which runs it at once when there is no light.
  InteractiveInput::ShowError(std::move(callback));
  Flash(redLight.Get(), engine::Color(1.0f, 0.0f, 0.0f, 1.0f), defaultRed, redLightDuration);
}

void Keypad::ShowSuccess(OnResetComplete callback) {
  InteractiveInput::ShowSuccess(std::move(callback));
  Flash(greenLight.Get(), engine::Color(0.0f, 1.0f, 0.0f, 1.0f), defaultGreen,
        greenLightDuration);
}

void Keypad::Enable(bool doEnable) {
  gameObject().SetActive(doEnable);
  // A key's enabled state is its collider, which the object's active flag does not change, so the
  // keys are set one by one.
  for (const engine::Ref<KeypadButton>& key : keys)
    if (key) key->SetEnabled(doEnable);
}

}  // namespace vorlane
