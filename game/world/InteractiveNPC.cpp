/*
 * Drives a vendor who first threatens the player, then talks, hands out objectives and opens his
 * shop window. His progress is two flags, firstInteraction and inspected, which Init reads from a
 * two-character string and state() writes back. OnInteract picks one response per use and passes
 * its dialogue to Speak, which shows it and then calls the follow-up step. Objective dialogue ends
 * in OnObjectiveDialogueEnd; other dialogue leads to the NPC window after a short delay. Both
 * routes finish by bringing the action button back.
 */
#include "game/world/InteractiveNPC.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Message.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/fx/AudioManager.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"
#include "game/world/Door.h"
#include "game/world/InteractiveButton.h"
#include "game/world/InteractiveState.h"
#include "game/world/VendorHashIDs.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(InteractiveNPC)

namespace {

engine::Log& Log() {
  return engine::Log::Current();
}

}  // namespace

void InteractiveNPC::Read(engine::Fields& f) {
  InteractiveObject::Read(f);
  f.field("npcIcon", iconName)
      .ref("newInfoIcon", newInfoIcon)
      .ref("speakIcon", speakIcon)
      .ref("pawnShopDoor", pawnShopDoor)
      .field("shotgunSound", shotgunSound)
      .ref("heaterGunModel", heaterGunModel)
      .field("npcIntro", npcIntro)
      .field("newItemsDialog", newItemsDialog)
      .ref("hash", hash)
      .ref("anim", anim)
      .field("firstInteraction", firstInteraction)
      .field("inspected", inspected);
}

bool InteractiveNPC::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  // ChangeMode is listed twice so that a message can carry the mode as a number or as a name; the
  // casts select the overload.
  static const auto table =
      engine::MessageTable<InteractiveNPC>()
          .On("ChangeMode", static_cast<void (InteractiveNPC::*)(int)>(&InteractiveNPC::ChangeMode))
          .On("ChangeMode", static_cast<void (InteractiveNPC::*)(const std::string&)>(
                                &InteractiveNPC::ChangeMode))
          .On("ShowDialogue", &InteractiveNPC::ShowDialogue)
          .On("RemoveGun", &InteractiveNPC::RemoveGun)
          .On("UnlockFrontDoor", &InteractiveNPC::UnlockFrontDoor)
          .On("PlayShotgunSound", &InteractiveNPC::PlayShotgunSound);
  return table.Dispatch(*this, name, arg) || InteractiveObject::ReceiveMessage(name, arg);
}

// ---------------------------------------------------------------------------------------------
// The two-character state

std::string InteractiveNPC::state() const {
  // The order must match Init: firstInteraction comes first, inspected second. A vendor never met
  // gives "10", and one inspected and spoken to gives "01".
  return std::string(1, firstInteraction ? '1' : '0') + (inspected ? '1' : '0');
}

// Reads the first and last characters, so "10" means a first meeting not yet inspected. A string
// of the wrong length is still applied after the warning: "1" sets both flags, since its first and
// last characters are the same, and an empty one clears both.
void InteractiveNPC::Init(const std::string& stateStr) {
  action = PlayerAction::Speak;
  Log().Infof("init NPC ... state: {}", stateStr);
  firstInteraction = !stateStr.empty() && stateStr.front() == '1';
  // The gun model belongs to the first meeting only, so a restored later state hides it.
  if (!firstInteraction) RemoveGun();
  inspected = !stateStr.empty() && stateStr.back() == '1';
  inspectable = inspected;
  if (stateStr.size() != 2)
    Log().Warningf("[Warning] {}: the state \"{}\" is not two characters", gameObject().name(),
                   stateStr);
  for (ObservationEntry& e : observationEntries_) FormatMessage(&e.description, false);
  initialized_ = true;
  if (InteractiveButton* b = iButton.Get()) b->Init();
  if (inspected) enableAction_ = true;
  // Dialogue windows look at the vendor himself unless the scene names another point.
  if (!focus.focalPoint) focus.focalPoint.Reset(&transform());
  if (engine::Collider* c = col.Get()) c->SetEnabled(true);
}

void InteractiveNPC::OnAreaLoadedComplete() {
  InteractiveObject::OnAreaLoadedComplete();
  // Relies on Init having set the flag already; later visits keep the animator's own starting
  // pose.
  if (firstInteraction) SetAnimation(AnimState::Sketchy);
}

// ---------------------------------------------------------------------------------------------
// Use

void InteractiveNPC::OnInteract() {
  // No darkness refusal and no lock: he answers wherever he is.
  if (InteractiveState* s = InteractiveState::Current()) s->activeObject.Reset(this);

  // The first use shows the observation text instead of dialogue, and inspected makes it happen
  // once. A vendor without entries skips this and speaks at once.
  if (!inspected && !observationEntries_.empty()) {
    SetAnimation(AnimState::Aiming);
    engine::Ref<InteractiveNPC> self(this);
    Manager::CallLater(
        *this,
        [self] {
          if (self) self->PlayShotgunSound();
        },
        SHOTGUN_SOUND_DELAY);
    LoadEntry();
    inspected = true;
    return;
  }

  ObjectiveManager* om = PlayerManager::objectives();
  ItemManager* items = ItemManager::instance();
  // The order of the tests below is the priority: a fetch turn-in, then new store items, then an
  // objective not yet explained, then the plain intro.
  const ObjectiveData* current = om ? om->currentObjective() : nullptr;
  Log().Infof("$N {} current objective: {} active: {} dialogue shown: {} awaiting turn-in: {}",
              gameObject().name(), current ? current->id : std::string("<none>"),
              engine::BoolName(om && om->isObjectiveActive()),
              engine::BoolName(om && om->currentObjectiveDialogueShown),
              engine::BoolName(om && om->awaitingFetchTurnIn));

  if (om && current && om->awaitingFetchTurnIn) {
    // Copied before the advance, because the current objective changes there and the ids of the
    // finished one are still needed to remove its items.
    const std::vector<int> fetched = current->fetchItemIds;
    om->AdvanceObjectiveFromFetchTurnIn();
    // Fetched after the advance, so this is the dialogue that follows the turn-in; the thank-you
    // line goes in front, turning two caption pages into three.
    MessageWindow::DialogueEntry entry = om->GetDialogue();
    entry.caption.insert(entry.caption.begin(), TURN_IN_LINE);
    if (items) items->RemoveQuestItemsbyId(fetched);
    OnObjectiveDialogueStart(std::move(entry));
    return;
  }
  if (items && items->newStoreItems()) {
    OnDialogueStart(newItemsDialog);
    return;
  }
  // Once the dialogue has been shown, later uses fall through to the intro until the flag is
  // cleared.
  if (om && om->isObjectiveActive() && !om->currentObjectiveDialogueShown) {
    OnObjectiveDialogueStart(om->GetDialogue());
    return;
  }
  OnDialogueStart(npcIntro);
}

// Shows the objective's dialogue without testing whether it was shown before, for scripted calls
// by message.
void InteractiveNPC::ShowDialogue() {
  if (ObjectiveManager* om = PlayerManager::objectives()) OnObjectiveDialogueStart(om->GetDialogue());
}

// Takes the entry by value, so formatting its caption cannot alter the objective's data.
void InteractiveNPC::OnObjectiveDialogueStart(MessageWindow::DialogueEntry entry) {
  Log().Info("$N On Objective Dialog Start!");
  Speak(entry, &InteractiveNPC::OnObjectiveDialogueEnd);
}

// Takes a reference, so the caption of the vendor's own member is the one converted.
void InteractiveNPC::OnDialogueStart(MessageWindow::DialogueEntry& entry) {
  Log().Info("$N On Dialog Start!");
  Speak(entry, &InteractiveNPC::OnShowNPCWindow);
}

// Shared by both kinds of dialogue; the member pointer names the step to run once the dialogue
// ends. Without a UI nothing is shown and that step does not run.
void InteractiveNPC::Speak(MessageWindow::DialogueEntry& entry, void (InteractiveNPC::*then)()) {
  FormatMessage(&entry.caption, false);
  UIManager* u = Manager::ui();
  if (!u) return;
  engine::Ref<InteractiveNPC> self(this);
  u->ShowDialogue(
      entry,
      [self, then] {
        if (InteractiveNPC* npc = self.Get()) (npc->*then)();
      },
      focus);
}

void InteractiveNPC::OnObjectiveDialogueEnd() {
  Log().Info("$N On Dialog End!");
  // The first finished objective talk opens up the game: the objective button appears and the shop
  // door unlocks.
  if (firstInteraction) {
    if (UIManager* u = Manager::ui()) u->EnableObjectiveButton(true);
    // Unbolted now, so any save from here on has the door open; only the save waits.
    if (Door* door = pawnShopDoor.Get()) door->RemoteUnlock();
    engine::Ref<InteractiveNPC> self(this);
    Manager::CallLater(
        *this,
        [self] {
          if (self) self->UnlockFrontDoor();
        },
        FRONT_DOOR_SAVE_DELAY);
    // Cleared before the delayed save runs, so by then state() gives "01" for an inspected vendor,
    // not "11".
    firstInteraction = false;
  }
  // Set when the dialogue ends, not when it starts, so an interrupted one is offered again.
  if (ObjectiveManager* om = PlayerManager::objectives()) om->currentObjectiveDialogueShown = true;
  PlayerManager::DispatchPlayerAction(PlayerAction::Speak, id, focalPosition());
  SetAnimation(AnimState::Idling);
  UnhideActionButton(true);
}

// Leaves a pause between the end of the dialogue and the opening of the NPC window.
void InteractiveNPC::OnShowNPCWindow() {
  engine::Ref<InteractiveNPC> self(this);
  Manager::CallLater(
      *this,
      [self] {
        if (self) self->ShowNPCWindow();
      },
      SHOW_WINDOW_DELAY);
}

void InteractiveNPC::ShowNPCWindow() {
  Log().Info("Open NPC Window...");
  UIManager* u = Manager::ui();
  if (!u) return;
  engine::Ref<InteractiveNPC> self(this);
  u->OpenNPCWindow([self] {
    if (self) self->OnCloseNPCWindow();
  });
}

void InteractiveNPC::OnCloseNPCWindow() {
  UnhideActionButton(true);
}

// Unlocks again before saving because it can also be called by message, without the dialogue that
// normally unlocks the door first.
void InteractiveNPC::UnlockFrontDoor() {
  if (Door* door = pawnShopDoor.Get()) door->RemoteUnlock();
  Manager::SaveProgress(Manager::SaveType::Auto, true);
}

// An empty clip name means no shot is heard. The sound plays in 2D, so the player's distance does
// not matter.
void InteractiveNPC::PlayShotgunSound() {
  if (shotgunSound.empty()) return;
  if (AudioManager* a = Manager::audioManager())
    a->Play2D(engine::AudioClip::Find(shotgunSound), 1.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Looks

void InteractiveNPC::RemoveGun() {
  if (engine::GameObject* gun = heaterGunModel.Get()) gun->SetActive(false);
}

// Two animator bools encode the three poses: Aiming sets one, Sketchy the other, and Idling clears
// both. The ids come from the hash component when there is one, otherwise they are computed from
// the names.
void InteractiveNPC::SetAnimation(AnimState animState) {
  engine::Animator* a = anim.Get();
  if (!a) return;
  const int aiming = hash ? hash->AimingId : VendorHashIDs::GetHash("Aiming");
  const int idleBreak = hash ? hash->IdleBreakId : VendorHashIDs::GetHash("IdleBreak");
  a->SetBool(aiming, animState == AnimState::Aiming);
  a->SetBool(idleBreak, animState == AnimState::Sketchy);
}

// Swaps the icon for Default and NewInfo; another mode keeps the icon already loaded. Enable runs
// in each case, even without a button.
void InteractiveNPC::ChangeMode(NPCMode m) {
  mode_ = m;
  if (InteractiveButton* b = iButton.Get()) {
    if (m == NPCMode::Default) b->LoadSecondaryGameObject(speakIcon.Get());
    if (m == NPCMode::NewInfo) b->LoadSecondaryGameObject(newInfoIcon.Get());
  }
  Enable();
}

void InteractiveNPC::ChangeMode(int m) {
  // The number comes from a message, so it is checked before the cast; an unknown value leaves the
  // current mode and icon alone.
  if (!engine::EnumHasValue<NPCMode>(m)) {
    Log().Warningf("[Warning] {}: there is no vendor mode {}", gameObject().name(), m);
    return;
  }
  ChangeMode(static_cast<NPCMode>(m));
}

// The same check for a mode given by name, before the shared overload does the work.
void InteractiveNPC::ChangeMode(const std::string& m) {
  std::optional<NPCMode> mode = engine::EnumFromString<NPCMode>(m);
  if (!mode) {
    Log().Warningf("[Warning] {}: there is no vendor mode \"{}\"", gameObject().name(), m);
    return;
  }
  ChangeMode(*mode);
}

}  // namespace vorlane
