/*
 * Turns presses on one on-screen key into input and keeps its picture in step. OnPress shows the
 * pressed picture and hands keyValue to the keypad; the release starts DelayUpdate, which restores
 * the resting picture later. Both use isPressed: it keeps a repeated press event from entering the
 * value twice, and an old delay from redrawing a key that is held again.
 */
#include "game/world/puzzles/KeypadButton.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/WidgetCollider.h"
#include "game/core/Manager.h"
#include "game/world/puzzles/Keypad.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(KeypadButton)

void KeypadButton::Read(engine::Fields& f) {
  f.field("keyValue", keyValue)
      .ref("target", target)
      .ref("label", label)
      .field("normalSprite", normalSprite)
      .field("pressedSprite", pressedSprite)
      .field("disabledSprite", disabledSprite)
      .field("buttonDelay", buttonDelay)
      .ref("keypad", keypad);
}

engine::WidgetCollider* KeypadButton::collider() const {
  return GetComponent<engine::WidgetCollider>();
}

void KeypadButton::OnEnable() {
  // A key with no sprite set falls back to one found among its children.
  if (!target) target.Reset(GetComponentInChildren<engine::Sprite>(true));
  UpdateImage();
}

void KeypadButton::Init(Keypad* owner) {
  keypad.Reset(owner);
}

void KeypadButton::Init(const std::string& value, Keypad* owner) {
  keyValue = value;
  keypad.Reset(owner);
}

bool KeypadButton::isEnabled() const {
  const engine::WidgetCollider* c = collider();
  // A key without a collider counts as disabled, so UpdateImage gives it disabledSprite.
  return c && c->enabled();
}

void KeypadButton::SetEnabled(bool value) {
  engine::WidgetCollider* c = collider();
  // With no change of state the picture is left alone, so enabling a key that is already on does
  // not wipe its pressed picture.
  if (!c || c->enabled() == value) return;
  c->SetEnabled(value);
  UpdateImage();
}

void KeypadButton::LoadAppearance(const std::string& upSprite, const std::string& downSprite,
                                  const std::string& disabled, engine::Color fontColor) {
  if (label) label->color = fontColor;
  normalSprite = upSprite;
  pressedSprite = downSprite;
  disabledSprite = disabled;
  UpdateImage();
}

void KeypadButton::UpdateImage() {
  engine::Sprite* s = target.Get();
  if (!s) return;
  s->SetSpriteName(isEnabled() ? normalSprite : disabledSprite);
  s->MakePixelPerfect();
}

void KeypadButton::OnPress(bool pressed) {
  if (pressed && !isPressed) {
    if (engine::Sprite* s = target.Get()) {
      s->SetSpriteName(pressedSprite);
      s->MakePixelPerfect();
    }
    if (Keypad* k = keypad.Get()) k->InputValue(keyValue);
  } else {
    // A second press event while the key is held also lands here; if the key is still down when
    // the delay ends, nothing changes.
    StartRoutine(DelayUpdate(), "DelayUpdate");
  }
  // Set last, because the test above compares the new state with the previous one.
  isPressed = pressed;
}

engine::Routine KeypadButton::DelayUpdate() {
  co_await engine::NextFrame{};
  // With a delay of 0.25 and frames of 0.1 s, t runs 0.25, 0.15, 0.05, -0.05, so the loop takes
  // three frames.
  float t = buttonDelay;
  while (t > 0.0f) {
    co_await engine::NextFrame{};
    t -= Manager::deltaTime();
  }
  if (!isPressed) UpdateImage();
}

}  // namespace vorlane
