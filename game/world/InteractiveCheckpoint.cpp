/*
 * Handles a save point's two jobs, saving the game and fast travel. The travel flag and texts live
 * in one FastTravelState per World, so the lamps share them, and the first lamp to complete its
 * load converts the markup for the rest. OnInteract leads to the save question, while OnWarp and
 * OnWarpDisabled arrive as messages by name. The windows answer later through callbacks that hold
 * a Ref to the lamp and test it first. Both answers to the save question end in OnMessageClose,
 * which brings the action button back.
 */
#include "game/world/InteractiveCheckpoint.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Message.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldSystem.h"
#include "game/core/CheckPoint.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"
#include "game/world/InteractiveButton.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(InteractiveCheckpoint)

namespace {

// What the save points of one World share: the fast-travel flag and their two texts.
class FastTravelState : public engine::WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  bool warpingEnabled = false;
  // Set after the first conversion, so lamps that load later leave the shared text alone.
  bool messagesFormatted = false;
  // A list because the focus window takes its text as pages; this one starts with a single page,
  // still in raw markup.
  std::vector<std::string> disabledMessage{InteractiveCheckpoint::DEFAULT_DISABLED_MESSAGE};
  std::vector<std::string> formattedMessage;
  std::string returnMessage;
};

// Null when no World is current, so callers that can do without the state test the result.
FastTravelState* State() {
  engine::World* w = engine::World::Current();
  return w ? &w->System<FastTravelState>() : nullptr;
}

void PlayUISound(UISoundType type) {
  if (AudioManager* a = Manager::audioManager()) a->PlayUISound(type);
}

}  // namespace

bool InteractiveCheckpoint::warpingEnabled() {
  FastTravelState* s = State();
  return s && s->warpingEnabled;
}

void InteractiveCheckpoint::SetWarpingEnabled(bool enabled) {
  if (FastTravelState* s = State()) s->warpingEnabled = enabled;
}

// Call this only while a World is current: a reference has no null to return. The text is shared,
// so a change shows at every lamp of that World.
std::vector<std::string>& InteractiveCheckpoint::disabledMessage() {
  return State()->disabledMessage;
}

const std::vector<std::string>& InteractiveCheckpoint::formattedMessage() {
  return State()->formattedMessage;
}

std::string& InteractiveCheckpoint::returnMessage() {
  return State()->returnMessage;
}

void InteractiveCheckpoint::Read(engine::Fields& f) {
  InteractiveObject::Read(f);
  f.field("isPawnShop", isPawnShop).field("spawnPointIndex", spawnPointIndex);
}

bool InteractiveCheckpoint::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  static const auto table = engine::MessageTable<InteractiveCheckpoint>()
                                .On("OnWarp", &InteractiveCheckpoint::OnWarp)
                                .On("OnWarpDisabled", &InteractiveCheckpoint::OnWarpDisabled)
                                .On("Refresh", &InteractiveCheckpoint::Refresh);
  // The base class sees the message only when the lamp's own table did not take it.
  return table.Dispatch(*this, name, arg) || InteractiveObject::ReceiveMessage(name, arg);
}

// The CheckPoint on the parent object decides the spawn point and overrides the value from Read:
// with 3 in the scene data and 5 on the parent, the lamp uses 5. The fields are set before the
// base Create runs, so it already finds them in place.
void InteractiveCheckpoint::Create() {
  mapMark = MapMarkType::Save;
  action = PlayerAction::Activate;
  engine::Transform* parent = transform().parent();
  if (CheckPoint* cp = parent ? parent->gameObject().GetComponent<CheckPoint>() : nullptr) {
    spawnPointIndex = cp->spawnPointIndex;
  } else {
    world().log().Warningf("[Warning] {}: no CheckPoint on its parent; spawn point {} kept",
                           gameObject().name(), spawnPointIndex);
  }
  InteractiveObject::Create();
}

void InteractiveCheckpoint::OnAreaLoadedComplete() {
  InteractiveObject::OnAreaLoadedComplete();
  FastTravelState* s = State();
  if (!s) return;
  if (!s->messagesFormatted) {
    // The conversion works in place: the dead lamp's own text is converted with it.
    FormatMessage(&s->disabledMessage, false);
    s->formattedMessage = s->disabledMessage;
    s->messagesFormatted = true;
  }
  // Filled only while empty, so a question set earlier through returnMessage() is kept.
  if (s->returnMessage.empty())
    s->returnMessage = "Return to the " + keyWordColor() + "Pawnshop" + messageColor() + "?";
}

void InteractiveCheckpoint::OnInteract() {
  if (PlayerManager::inCombat()) {
    if (UIManager* u = Manager::ui()) u->Notify(UIPlayerEvent::InCombat);
    // No window opens on this path, so no callback would bring the button back later.
    UnhideActionButton(true);
    return;
  }
  // The first use runs the base inspection, and the save question can follow in the same call if
  // enableAction() holds afterwards.
  if (!hasInspected) {
    // The darkness refusal is a window of its own; no question over it.
    const bool refusedInTheDark = displayDarkMessage && PlayerManager::inDarkArea();
    InteractiveObject::OnInteract();
    if (refusedInTheDark) return;
  }
  if (!enableAction()) return;
  UIManager* u = Manager::ui();
  if (!u) return;
  // The window may outlive the lamp; the Ref then tests false and the answer does nothing.
  engine::Ref<InteractiveCheckpoint> self(this);
  u->ShowConfirmationWindow(
      "SAVE", "WOULD YOU LIKE TO SAVE?",
      [self] {
        if (self) self->OnSave();
      },
      [self] {
        if (self) self->OnMessageClose();
      });
}

void InteractiveCheckpoint::OnSave() {
  world().log().Info("SAVE ALL DATA!!!!!");
  // The spawn point first, so the slot written holds this lamp.
  PlayerManager::UpdateSpawnPoint(spawnPointIndex);
  // A failed save tells the player itself (a window with the reason).
  if (!Manager::SaveProgress(Manager::SaveType::Manual, true))
    world().log().Warningf("[Warning] {}: the save failed", gameObject().name());
  // Runs after a failed save too, so the lamp can be used again either way.
  OnMessageClose();
}

void InteractiveCheckpoint::OnMessageClose() {
  world().log().Info("ON DISABLE MESSAGE CONFIRM!!!!!");
  UnhideActionButton(true);
}

// Does nothing while the shared flag is off, so SetWarpingEnabled(true) must come before it. The
// flag alone does not touch the lamps; this call updates one lamp and its icon.
void InteractiveCheckpoint::Refresh() {
  if (!warpingEnabled()) return;
  enableAction_ = true;
  if (InteractiveButton* b = iButton.Get()) b->SetActionActive(true);
}

void InteractiveCheckpoint::OnWarp() {
  UIManager* u = Manager::ui();
  if (!u) return;
  engine::Ref<InteractiveCheckpoint> self(this);
  // The shop's lamp names the current spawn point, looked up at each call, while the others share
  // one fixed question.
  if (isPawnShop) {
    const std::string message =
        "Return to the " + keyWordColor() + Manager::GetCurrentSpawnPointName() + messageColor() + "?";
    u->ShowConfirmationWindow(message, [self] {
      if (self) self->OnWarpConfirm();
    }, nullptr);
  } else {
    FastTravelState* s = State();
    // Covers a lamp used before any save point has completed its load.
    if (s && s->returnMessage.empty())
      s->returnMessage = "Return to the " + keyWordColor() + "Pawnshop" + messageColor() + "?";
    u->ShowConfirmationWindow(s ? s->returnMessage : std::string(), [self] {
      if (self) self->OnReturnConfirm();
    }, nullptr);
  }
}

void InteractiveCheckpoint::OnWarpDisabled() {
  UIManager* u = Manager::ui();
  if (!u) return;
  FastTravelState* s = State();
  std::vector<std::string> pages = s ? s->disabledMessage : std::vector<std::string>{};
  // Works on a copy, so the shared pages stay as they are; pages that no load has converted yet
  // are converted here.
  FormatMessage(&pages, false);
  engine::Ref<InteractiveCheckpoint> self(this);
  u->ShowFocusWindow(std::move(pages), MessageButtonState::Close,
                     [self] {
                       if (self) self->OnMessageClose();
                     },
                     focus);
}

// OnWarp passes this as the accept callback for lamps that are not the shop's.
void InteractiveCheckpoint::OnReturnConfirm() {
  PlayUISound(UISoundType::FastTravel);
  Manager::WarpToPawnShop();
  UnhideActionButton(true);
}

// The accept callback of the shop's lamp. Manager picks the destination; this lamp's own
// spawnPointIndex plays no part.
void InteractiveCheckpoint::OnWarpConfirm() {
  PlayUISound(UISoundType::FastTravel);
  Manager::WarpToCheckpoint();
  UnhideActionButton(true);
}

void InteractiveCheckpoint::OnWarpCancel() {
  PlayUISound(UISoundType::Decline);
  UnhideActionButton(true);
}

}  // namespace vorlane
