/*
 * Runs the on-screen piano in its two forms and answers a puzzle's right or wrong tune. Init fits
 * the keys, background and backing loop to the form and sets returnInput; when that is false, key
 * values are dropped and ShowError and ShowSuccess run their callback at once. A wrong tune turns
 * the keys off and a delayed call turns them on again, unless disabled_ has moved on by then.
 */
#include "game/world/puzzles/Piano.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Random.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/WidgetCollider.h"
#include "game/core/Manager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(Piano)

void Piano::Read(engine::Fields& f) {
  InteractiveInput::Read(f);
  f.refs("keys", keys)
      .ref("pianoBG", pianoBG)
      .ref("keyboardBG", keyboardBG)
      .field("buttonDownDuration", buttonDownDuration)
      .field("disableInputTime", disableInputTime)
      .field("keyboardLoops", keyboardLoops)
      .field("returnInput", returnInput);
}

void Piano::Init(Type type, bool returnIn) {
  // The source is looked up here, so before the first Init both OnEnable and Enable leave the
  // sound alone.
  source_.Reset(GetComponent<engine::AudioSource>());
  for (const engine::Ref<PianoKey>& ref : keys) {
    PianoKey* key = ref.Get();
    if (!key) continue;
    key->Init(this, type, buttonDownDuration);
    // A tune won last time left the colliders off: the piano plays again wherever it opens.
    key->SetEnabled(true);
  }
  returnInput = returnIn;
  if (engine::GameObject* g = pianoBG.Get()) g->SetActive(type == Type::Classical);
  if (engine::GameObject* g = keyboardBG.Get()) g->SetActive(type == Type::Keyboard);
  engine::AudioSource* source = source_.Get();
  if (!source) return;
  playLoop_ = type == Type::Keyboard && !keyboardLoops.empty();
  if (playLoop_) {
    // The list has at least one entry here, since playLoop_ is true only when it is not empty.
    const int pick = world().random().Range(0, static_cast<int>(keyboardLoops.size()));
    source->SetClip(engine::AudioClip::Find(keyboardLoops[static_cast<size_t>(pick)]));
    // The panel is set up before it is shown: the loop starts with it.
    if (gameObject().activeInHierarchy()) source->Play();
  } else {
    source->Stop();
  }
}

void Piano::OnEnable() {
  // False before the first Init and in the classical form, so showing the panel then starts no
  // loop.
  if (!playLoop_) return;
  if (engine::AudioSource* s = source_.Get()) s->Play();
}

void Piano::InputValue(const std::string& keyValue) {
  if (returnInput) InteractiveInput::InputValue(keyValue);
}

void Piano::EnableKeys(bool enable) {
  for (const engine::Ref<PianoKey>& key : keys)
    if (key) key->SetEnabled(enable);
}

void Piano::ShowError(OnResetComplete callback) {
  // In free play the keys stay on and the caller gets its callback straight away instead of
  // waiting for a display.
  if (!returnInput) {
    if (callback) callback();
    return;
  }
  InteractiveInput::ShowError(std::move(callback));
  EnableKeys(false);
  // If a second error comes during the wait, disabled_ goes from 1 to 2; the first delayed call
  // finds 1 and stops, and the keys stay off until the second one runs.
  const int request = ++disabled_;
  engine::Ref<Piano> self(this);
  Manager::CallLater(
      *this,
      [self, request] {
        if (!self || request != self->disabled_) return;
        // The callback comes before the keys are switched on, so the puzzle is ready for input
        // when the first key can send it.
        self->ResetComplete();
        self->EnableKeys(true);
      },
      disableInputTime);
}

void Piano::ShowSuccess(OnResetComplete callback) {
  if (!returnInput) {
    if (callback) callback();
    return;
  }
  // A disabled period still running ends with nothing to call back.
  ++disabled_;
  // The colliders are switched off directly because PianoKey::SetEnabled would also change the
  // pictures, and the whole keyboard would look held down.
  for (const engine::Ref<PianoKey>& ref : keys) {
    PianoKey* key = ref.Get();
    if (!key) continue;
    key->col.Reset(key->GetComponent<engine::WidgetCollider>());
    if (key->col) key->col->SetEnabled(false);
  }
  InteractiveInput::ShowSuccess(std::move(callback));
}

void Piano::Enable(bool doEnable) {
  gameObject().SetActive(doEnable);
  EnableKeys(doEnable);
  // The loop is stopped for either value, so enabling through here does not leave one playing.
  if (engine::AudioSource* s = source_.Get()) s->Stop();
}

}  // namespace vorlane
