/*
 * Swaps the player's empty gas can for a full one when the pump's handle fires, and reports the
 * outcome in a focus window. The item names from the scene are resolved to ids at area load, or in
 * OnActivate if that comes first. Closing the window calls CloseWindowCallback, which completes
 * the activation the handle is waiting for.
 */
#include "game/world/InteractiveGasPump.h"

#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"
#include "game/items/BaseItem.h"
#include "game/items/ItemManager.h"
#include "game/ui/UIManager.h"
#include "game/world/InteractiveObject.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(InteractiveGasPump)

namespace {

engine::Log& Log() {
  return engine::Log::Current();
}

// Returns -1 for an unknown name, which callers read as "not resolved"; the warning is logged at
// each failed lookup.
int BaseIdOf(const ItemManager& items, const std::string& name) {
  BaseItemPtr t = items.FindItemByName(name);
  if (t) return t->id16;
  Log().Warningf("[Warning] Gas pump: no item named \"{}\"", name);
  return -1;
}

}  // namespace

void InteractiveGasPump::Read(engine::Fields& f) {
  ButtonReceiver::Read(f);
  f.field("pumpSound", pumpSound)
      .field("noGasCanMessage", noGasCanMessage)
      .field("fillGasCanMessage", fillGasCanMessage)
      .field("emptyGasCanName", emptyGasCanName)
      .field("gasCanName", gasCanName);
}

void InteractiveGasPump::OnAreaLoadedComplete() {
  ButtonReceiver::OnAreaLoadedComplete();
  ItemManager* items = Manager::itemManager();
  // The ids stay -1 here, and OnActivate tries again.
  if (!items) return;
  gasCanId = BaseIdOf(*items, gasCanName);
  emptyGasCanId = BaseIdOf(*items, emptyGasCanName);
}

void InteractiveGasPump::OnActivate(InteractiveSwitch* btn) {
  ButtonReceiver::OnActivate(btn);
  ItemManager* items = Manager::itemManager();
  // Fired before its area's completion (a power event), it looks the cans up itself.
  if (items && (gasCanId < 0 || emptyGasCanId < 0)) {
    gasCanId = BaseIdOf(*items, gasCanName);
    emptyGasCanId = BaseIdOf(*items, emptyGasCanName);
  }
  // True only when the item manager exists, which is why the exchange below can use items without
  // another null test.
  const bool hasCan = items && items->HasQuestItem(emptyGasCanName);
  Log().Infof("Checking is player has quest item...emptyGasCanName: {}", engine::BoolName(hasCan));
  engine::Ref<InteractiveGasPump> self(this);
  auto close = [self] {
    if (self) self->CloseWindowCallback();
  };
  UIManager* u = Manager::ui();
  // The window's camera looks at the pump unless the scene names another point.
  if (!focus.focalPoint) focus.focalPoint.Reset(&transform());
  // The full can first: the empty one goes only once the full one is the player's.
  if (hasCan && gasCanId >= 0 && items->AddRewardItem(gasCanId)) {
    items->RemoveQuestItembyId(emptyGasCanId);
    // A copy, so the editor's pages keep their markup for the next fill.
    std::vector<std::string> pages = fillGasCanMessage;
    InteractiveObject::FormatMessage(&pages, false);
    // With one page or none the button closes the window; with three pages it starts as Next.
    const MessageButtonState b =
        pages.size() <= 1 ? MessageButtonState::Close : MessageButtonState::Next;
    if (u) u->ShowFocusWindow(std::move(pages), b, close, focus);
    // Only a successful fill is heard, one second after the window is requested; the Ref covers a
    // pump destroyed in the meantime.
    if (!pumpSound.empty())
      Manager::CallLater(*this, [self] {
        if (self) self->PlayFillSound();
      }, fillSoundDelay);
  } else {
    // A failed exchange also lands in this branch; the empty can has not been removed, so the
    // player still has it.
    if (hasCan) Log().Warningf("[Warning] Gas pump: the {} could not be given", gasCanName);
    if (u)
      u->ShowFocusWindow(std::vector<std::string>{InteractiveObject::FormatMessage(noGasCanMessage, false)},
                         MessageButtonState::Close, close, focus);
  }
  // Without a window nothing would ever complete the handle.
  if (!u) CloseWindowCallback();
}

void InteractiveGasPump::PlayFillSound() {
  if (AudioManager* a = Manager::audioManager())
    a->Play(engine::AudioClip::Find(pumpSound), transform().position());
}

// The one way an activation ends, reached from either window or directly when there is no UI.
void InteractiveGasPump::CloseWindowCallback() {
  OnActivationComplete();
}

}  // namespace vorlane
