/*
 * Keeps a container's items in step with its saved string and with the loot window. Init turns the
 * string into `loot_`; UpdateLootList takes back the items that remain and, if they changed,
 * rewrites the string. OnInteract asks ItemManager for the window, directly or once the opening
 * clip has ended. `lootable_` steers the closing: while it holds, the action button returns and
 * the clip runs backwards, and once it is false the container is disabled.
 */
#include "game/world/LootContainer.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ClipPlayer.h"
#include "game/core/Manager.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"
#include "game/world/InteractiveButton.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(LootContainer)

namespace {

engine::Log& Log() {
  return engine::Log::Current();
}

// Keeps empty pieces: an empty string gives one empty id, and two separators in a row give an
// empty id between them. Init passes over those when it builds the items.
std::vector<std::string> SplitIds(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t bar = s.find(LootContainer::lootSeparator, start);
    out.push_back(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

}  // namespace

void LootContainer::Read(engine::Fields& f) {
  InteractiveObject::Read(f);
  f.field("height", height)
      .ref("thisAnimation", thisAnimation)
      .field("clipName", clipName)
      .field("openSound", openSound)
      .field("closeSound", closeSound)
      .field("removeLootMesh", removeLootMesh)
      .field("lootRemoveDelay", lootRemoveDelay)
      .ref("lootObject", lootObject)
      .field("windowInfo", windowInfo)
      .field("generateAmmo", generateAmmo);
}

void LootContainer::Create() {
  InteractiveObject::Create();
  // Taking items reports the looting, not the use itself.
  broadCastAction = false;
  action = height == LootHeight::Low ? PlayerAction::LootLow : PlayerAction::LootMid;
  lootPanelOpen_ = false;
  // With no mesh to hide, clearing the flag spares LootWindowToggle a pointless timer.
  if (removeLootMesh && !lootObject) removeLootMesh = false;
  if (windowInfo.title.empty()) {
    if (engine::GameObject* mesh = lootObject.Get()) {
      const std::string& n = mesh->name();
      // A mesh named "Old Crate" with its quotes gives the title Old Crate; a name that does not
      // open with a quote leaves the title empty. The size test keeps n.size() - 2 from wrapping
      // on a lone quote.
      if (n.size() >= 2 && n.front() == '"') windowInfo.title = n.substr(1, n.size() - 2);
    } else {
      windowInfo.title = gameObject().name();
    }
  }
}

void LootContainer::Init(const std::string& stateStr) {
  InteractiveObject::Init(stateStr);
  Log().Infof("$N LootContainer {} id: {} state: {} stored: {}", gameObject().name(), id,
              stateStr, state_);
  // Emptied first, so a repeated Init does not add to the items of the one before.
  loot_.clear();
  lootIds.clear();
  // The first character is the opened flag and everything after it is the list of ids, as
  // UpdateState writes them.
  hasOpened = !state_.empty() && state_.front() == '1';
  const std::string rest = state_.empty() ? std::string() : state_.substr(1);
  if (!rest.empty()) lootIds = SplitIds(rest);
  for (const std::string& lid : lootIds) {
    // These ids give no item, but they stay in lootIds until UpdateLoot rebuilds it from the
    // items.
    if (lid.empty() || lid == "0" || lid.rfind("000", 0) == 0) continue;
    // A bad id from a save file is logged by the reader and left out.
    if (GameItemPtr item = GameItem::FromId(lid)) loot_.push_back(std::move(item));
  }
  animateWhenLooting_ = static_cast<bool>(thisAnimation);
  // An empty container can still be used if it generates ammo and has not been opened yet.
  if (!loot_.empty())
    IsLootable(true);
  else
    IsLootable(generateAmmo && !hasOpened);
}

void LootContainer::OnAreaLoadedComplete() {
  InteractiveObject::OnAreaLoadedComplete();
  // The completion makes every object usable: an emptied container stays shut off.
  if (!lootable_) Disable();
}

// Sets the flag and brings the looks into line with it. The mesh is hidden here even without
// removeLootMesh, which governs only the hiding after a looting.
void LootContainer::IsLootable(bool toggle) {
  lootable_ = toggle;
  if (!toggle) {
    // Shows open: the clip at its end pose.
    if (engine::Animation* a = thisAnimation.Get())
      if (a->Play(clipName))
        if (engine::AnimationState* s = a->State(clipName)) {
          s->SetNormalizedTime(1.0f);
          a->Sample();
        }
    HideLootMesh();
    Disable();
  } else if (engine::GameObject* mesh = lootObject.Get()) {
    mesh->SetActive(true);
  }
}

void LootContainer::OnInteract() {
  InteractiveObject::OnInteract();
  // Handed over before the check below, so the UI has this container's window info even when the
  // use is refused.
  if (UIManager* u = Manager::ui()) u->windowInfo = windowInfo;
  if (!enableAction() || locked || PlayerManager::inDarkArea()) return;
  // UpdateLootList turns the GUI back on, so whatever answers the LootRequest has to end by
  // calling it.
  if (UIManager* u = Manager::ui()) u->EnableGUI(false);
  PlayerManager::DispatchPlayerAction(PlayerAction::Inspect, id, transform().position());
  // With an animation the request waits for OnAnimationComplete, so the window does not open
  // before the lid does.
  if (!animateWhenLooting_)
    if (ItemManager* im = Manager::itemManager()) im->LootRequest(*this);
  LootWindowToggle(true);
}

void LootContainer::OnAnimationComplete() {
  if (ItemManager* im = Manager::itemManager()) im->LootRequest(*this);
}

// Runs with true on opening and false on closing. UpdateLootList must come before the closing
// call, since it clears `lootable_` when nothing is left.
void LootContainer::LootWindowToggle(bool toggle) {
  lootPanelOpen_ = toggle;
  if (!toggle && lootable_) UnhideActionButton(true);
  // An emptied container skips the closing clip and so stays open.
  if (!lootable_) {
    if (removeLootMesh) {
      engine::Ref<LootContainer> self(this);
      Manager::CallLater(*this, [self] {
        if (self) self->HideLootMesh();
      }, lootRemoveDelay);
    }
    Disable();
  } else if (animateWhenLooting_) {
    PlayAnimation(toggle);
  }
}

void LootContainer::PlayAnimation(bool open) {
  engine::Animation* a = thisAnimation.Get();
  if (!a) return;
  PlaySound(open);
  if (open) {
    engine::Ref<LootContainer> self(this);
    if (!engine::ClipPlayer::Play(*a, clipName, engine::ClipDirection::Forward,
                                  [self](const std::string&) {
                                    if (self) self->OnAnimationComplete();
                                  })) {
      // A missing clip still opens the window.
      OnAnimationComplete();
    }
  } else {
    // The same clip backwards, without a callback because nothing waits for the closing.
    engine::ClipPlayer::Play(*a, clipName, engine::ClipDirection::Reverse);
  }
}

void LootContainer::PlaySound(bool open) {
  const std::string& clip = open ? openSound : closeSound;
  if (!clip.empty()) InteractiveObject::PlaySound(clip);
}

void LootContainer::HideLootMesh() {
  if (engine::GameObject* mesh = lootObject.Get()) mesh->SetActive(false);
}

void LootContainer::UpdateLootList(std::vector<GameItemPtr> newLootList, bool hasChanged) {
  if (&newLootList != &loot_) loot_ = std::move(newLootList);
  if (hasChanged) {
    UpdateLoot();
    BroadcastAction();
  }
  // Clears just the flag; disabling the container and hiding its mesh are left to
  // LootWindowToggle.
  if (loot_.empty()) lootable_ = false;
  if (UIManager* u = Manager::ui()) u->EnableGUI(true);
}

void LootContainer::UpdateLoot() {
  lootIds.clear();
  // Rebuilding from the items drops the ids that Init passed over.
  for (const GameItemPtr& i : loot_)
    if (i) lootIds.push_back(i->internalID);
  UpdateState();
}

// Writes the form Init reads: the flag, then the ids with a separator between them and none at the
// end. No ids leave the flag alone, which loads as an empty container.
void LootContainer::UpdateState(const std::vector<std::string>& lIds) {
  std::string s = hasOpened ? "1" : "0";
  bool first = true;
  for (const std::string& lid : lIds) {
    if (lid.empty()) continue;
    if (!first) s += lootSeparator;
    s += lid;
    first = false;
  }
  state_ = s;
  Log().Infof("$N- Updating LootContainer State: {}", state_);
}

void LootContainer::OnOutOfRange() {
  // An open window is closed through ItemManager before the base class handles the leaving.
  if (lootPanelOpen_)
    if (ItemManager* im = Manager::itemManager()) im->OnLootWindowClose();
  InteractiveObject::OnOutOfRange();
}

void LootContainer::OnEnterArea() {
  InteractiveObject::OnEnterArea();
}

void LootContainer::OnInvisible() {
  InteractiveObject::OnInvisible();
  // The test keeps a container that was not being looted from playing its closing clip when it
  // goes out of sight.
  if (lootPanelOpen_) LootWindowToggle(false);
}

}  // namespace vorlane
