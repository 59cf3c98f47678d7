/*
 * Handles one piano key: a press shows the pressed picture, sounds keySound and, while the piano
 * feeds a puzzle, enters keyValue; the release brings the up picture back after a delay. The
 * owning piano's Init sets that delay and picks the sound for its form. The collider, cached in
 * col, is the enabled state, and SetEnabled changes the picture along with it.
 */
#include "game/world/puzzles/PianoKey.h"

#include "engine/audio/AudioClip.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/WidgetCollider.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"
#include "game/world/puzzles/Piano.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(PianoKey)

void PianoKey::Read(engine::Fields& f) {
  f.field("keyValue", keyValue)
      .ref("target", target)
      .field("normalSprite", normalSprite)
      .field("pressedSprite", pressedSprite)
      .field("pressSound", pressSound)
      .field("pressSoundKeyboard", pressSoundKeyboard)
      .field("buttonDelay", buttonDelay)
      .ref("piano", piano);
  // Until Init picks a sound by form, the key uses pressSound.
  keySound = pressSound;
}

engine::WidgetCollider* PianoKey::collider() {
  if (!col) col.Reset(GetComponent<engine::WidgetCollider>());
  return col.Get();
}

void PianoKey::OnEnable() {
  if (!target) target.Reset(GetComponentInChildren<engine::Sprite>(true));
  UpdateImage(true);
}

void PianoKey::Init(Piano* owner, PianoType keyType, float pressDelay) {
  buttonDelay = pressDelay;
  piano.Reset(owner);
  keySound = keyType == PianoType::Keyboard ? pressSoundKeyboard : pressSound;
  col.Reset(GetComponent<engine::WidgetCollider>());
}

bool PianoKey::isEnabled() const {
  // Being const, this cannot fill col as collider() does, so it looks the collider up itself while
  // col is empty.
  const engine::WidgetCollider* c = col ? col.Get() : GetComponent<engine::WidgetCollider>();
  return c && c->enabled();
}

void PianoKey::SetEnabled(bool value) {
  engine::WidgetCollider* c = collider();
  // A key already in the wanted state keeps its picture, so enabling it again while it is held
  // does not draw it as up.
  if (!c || c->enabled() == value) return;
  c->SetEnabled(value);
  UpdateImage(value);
}

void PianoKey::UpdateImage(bool defaultImage) {
  engine::Sprite* s = target.Get();
  if (!s) return;
  s->SetSpriteName(defaultImage ? normalSprite : pressedSprite);
  s->MakePixelPerfect();
}

void PianoKey::OnPress(bool pressed) {
  if (pressed && !isPressed) {
    UpdateImage(false);
    if (!keySound.empty())
      if (AudioManager* a = Manager::audioManager())
        a->Play2D(engine::AudioClip::Find(keySound), 1.0f, 1.0f);
    if (Piano* p = piano.Get(); p && p->returnInput) p->InputValue(keyValue);
  } else {
    StartRoutine(DelayUpdate(), "DelayUpdate");
  }
  // Written after the branch, which needs the previous state: a second press event while the key
  // is held neither sounds nor enters anything.
  isPressed = pressed;
}

engine::Routine PianoKey::DelayUpdate() {
  co_await engine::NextFrame{};
  // A delay of zero or less skips the loop and leaves just the one frame waited above.
  float t = buttonDelay;
  while (t > 0.0f) {
    co_await engine::NextFrame{};
    t -= Manager::deltaTime();
  }
  // A wrong tune can disable the key during the delay; it then has to keep the pressed picture,
  // and SetEnabled(true) restores the up one later.
  if (!isPressed && isEnabled()) UpdateImage(true);
}

}  // namespace vorlane
