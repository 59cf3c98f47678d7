/*
 * Keeps the vendor window in one view at a time: currentState_ names the view, and SwitchState
 * redraws the window from it with no selection carried over. SelectItem takes a pressed slot's
 * item, describes it and lets SetupButtons set the confirm button; OnConfirm then asks the item
 * manager for the trade that fits the view. When a trade changes the list, relisting_ blocks
 * selecting and confirming until InitSlots has filled the slots again. Close hides the window and
 * runs the callback given to Open.
 */
#include "game/ui/NPCWindow.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Message.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/PlayerData.h"
#include "game/core/Settings.h"
#include "game/fx/AudioManager.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/ItemUISlot.h"
#include "game/ui/SelectionBoxIcon.h"
#include "game/ui/UIManager.h"
#include "game/world/InteractiveNPC.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(NPCWindow)

namespace {

engine::Log& Log() {
  return engine::Log::Current();
}

// Callers pass the result of Ref::Get(), so a part that is not set arrives as null and is skipped.
void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void SetActive(engine::Component* c, bool on) {
  if (c) c->gameObject().SetActive(on);
}

}  // namespace

// The methods below test a ref before calling through it, so a scene may leave a part unset and
// the rest of the window still works.
void NPCWindow::Read(engine::Fields& f) {
  f.ref("windowRoot", windowRoot)
      .ref("stateHeader", stateHeader)
      .ref("stateLabel", stateLabel)
      .ref("dialogLabel", dialogLabel)
      .field("randomText", randomText)
      .field("buyDialog", buyDialog)
      .field("sellDialog", sellDialog)
      .field("tradeDialog", tradeDialog)
      .field("upgradeDialog", upgradeDialog)
      .field("defaultDialogLabelWidth", defaultDialogLabelWidth)
      .field("shopDialogLabelWidth", shopDialogLabelWidth)
      .ref("buyButton", buyButton)
      .ref("sellButton", sellButton)
      .ref("tradeButton", tradeButton)
      .ref("upgradeButton", upgradeButton)
      .ref("talkButton", talkButton)
      .ref("bankValue", bankValue)
      .ref("bankValueIcon", bankValueIcon)
      .ref("confirmPurchaseButton", confirmPurchaseButton)
      .ref("confirmButtonBGImage", confirmButtonBGImage)
      .ref("confirmButtonImage", confirmButtonImage)
      .ref("buttonTextNormal", buttonTextNormal)
      .ref("buttonTextHighlighted", buttonTextHighlighted)
      .field("confirmEnabled", confirmEnabled)
      .field("confirmDisabled", confirmDisabled)
      .ref("closeButtonSprite", closeButtonSprite)
      .field("closeSpriteName", closeSpriteName)
      .field("backSpriteName", backSpriteName)
      .ref("slotsRoot", slotsRoot)
      .field("slots", slots)
      .ref("slotHighlight", slotHighlight)
      .ref("bgHolder", bgHolder)
      .ref("selectionNameLabel", selectionNameLabel)
      .ref("selectionIcon", selectionIcon)
      .ref("selectionBoxBG", selectionBoxBG)
      .ref("selectionValueLabel", selectionValueLabel)
      .ref("selectionDescription", selectionDescription)
      .ref("selectionColumn1Label", selectionColumn1Label)
      .ref("selectionColumn2Label", selectionColumn2Label)
      .field("selectionStatIcons", selectionStatIcons)
      .field("gunIconStats", gunIconStats)
      .field("equipmentIconStats", equipmentIconStats)
      .field("upgradeSlots", upgradeSlots)
      .field("upgradeStars", upgradeStars)
      .ref("npcPortrait", npcPortrait);
}

// The table is built on the first call and shared by all windows of this class. The message names
// are separate strings, so renaming a method does not rename its message. SelectItem is not
// listed, so a message of that name does not reach it through this table.
bool NPCWindow::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  static const auto table = engine::MessageTable<NPCWindow>()
                                .On("ChangeToDefault", &NPCWindow::ChangeToDefault)
                                .On("ChangeToBuy", &NPCWindow::ChangeToBuy)
                                .On("ChangeToSell", &NPCWindow::ChangeToSell)
                                .On("ChangeToTrade", &NPCWindow::ChangeToTrade)
                                .On("ChangeToUpgrade", &NPCWindow::ChangeToUpgrade)
                                .On("ChangeToTalk", &NPCWindow::ChangeToTalk)
                                .On("OnConfirm", &NPCWindow::OnConfirm)
                                .On("OnClose", &NPCWindow::OnClose)
                                .On("DeselectItem", &NPCWindow::DeselectItem);
  return table.Dispatch(*this, name, arg);
}

// ---------------------------------------------------------------------------------------------
// Opening, views and closing

bool NPCWindow::isOpen() const {
  // With a root, a switched-off parent also counts as closed. Without one, only the window
  // object's own flag is read, the same flag Close clears in that case.
  if (engine::GameObject* root = windowRoot.Get()) return root->activeInHierarchy();
  return gameObject().activeSelf();
}

void NPCWindow::Open(OnCloseDelegate onCloseDel) {
  gameObject().SetActive(true);
  currentState_ = NPCWindowState::Default;
  // The greeting is filled in before the root is switched on, so the view from last time does not
  // show first.
  SwitchState();
  SetActive(windowRoot.Get(), true);
  // An empty callback does not clear one still stored, for instance after Talk, which hides the
  // window without running it.
  if (onCloseDel) onCloseDelegate_ = std::move(onCloseDel);
}

// The state has to be set first: SwitchState reads it, and so do InitSlots and
// DisableConfirmButton further down the same call.
void NPCWindow::ChangeTo(NPCWindowState s) {
  currentState_ = s;
  SwitchState();
}
void NPCWindow::ChangeToDefault() { ChangeTo(NPCWindowState::Default); }
void NPCWindow::ChangeToBuy() { ChangeTo(NPCWindowState::Buy); }
void NPCWindow::ChangeToSell() { ChangeTo(NPCWindowState::Sell); }
void NPCWindow::ChangeToTrade() { ChangeTo(NPCWindowState::Trade); }
void NPCWindow::ChangeToUpgrade() { ChangeTo(NPCWindowState::Upgrade); }
void NPCWindow::ChangeToTalk() { ChangeTo(NPCWindowState::Talk); }

// Redraws even when the state is unchanged, so changing to the current shop view fills its slots
// again. The selection is dropped first because an item picked in one view must not be confirmed
// in another.
void NPCWindow::SwitchState() {
  selectedItem_ = nullptr;
  selectionBoxStats_.fill(std::string());
  engine::Label* line = dialogLabel.Get();
  // ShowSlots leads through InitSlots and DeselectItem to DisableConfirmButton, so the button
  // already has its caption and is disabled by the time ShowConfirm makes it visible.
  auto shopView = [&](const char* header, const std::string& dialog, bool bank) {
    SetHeader(true, header);
    SetDialog(dialog);
    ShowBank(bank);
    ShowMenuButtons(false);
    ShowSlots(true);
    SetActive(confirmButtonImage.Get(), false);
    ShowConfirm(true);
  };
  switch (currentState_) {
    case NPCWindowState::Default:
      SetHeader(false, "");
      if (line) line->lineWidth = static_cast<float>(defaultDialogLabelWidth);
      SetDialog(GetRandomIntro());
      ShowBank(false);
      ShowMenuButtons(true);
      ShowSlots(false);
      // Hidden after ShowSlots, whose DeselectItem only disables the button and leaves it visible.
      ShowConfirm(false);
      break;
    case NPCWindowState::Buy:
      if (line) line->lineWidth = static_cast<float>(shopDialogLabelWidth);
      shopView("BUY", buyDialog, true);
      break;
    case NPCWindowState::Sell:
      if (line) line->lineWidth = static_cast<float>(shopDialogLabelWidth);
      shopView("SELL", sellDialog, true);
      break;
    case NPCWindowState::Trade:
      if (line) line->lineWidth = static_cast<float>(shopDialogLabelWidth);
      shopView("TRADE", tradeDialog, false);
      break;
    case NPCWindowState::Upgrade:
      // The line keeps the width it had.
      SetHeader(true, "UPGRADE");
      SetDialog(upgradeDialog);
      ShowBank(true);
      ShowMenuButtons(false);
      ShowSlots(true);
      ShowConfirm(true);
      break;
    case NPCWindowState::Talk:
      SetHeader(false, "");
      if (line) {
        line->lineWidth = static_cast<float>(defaultDialogLabelWidth);
        // The next SetDialog switches the label on again.
        line->gameObject().SetActive(false);
      }
      SetActive(windowRoot.Get(), false);
      ItemUISlot::CloseMenu();
      // The dialogue's end offers the vendor's icon again; the close callback stays for the
      // next close.
      if (InteractiveNPC* vendor = ObjectiveManager::npc()) vendor->ShowDialogue();
      break;
  }
}

void NPCWindow::OnClose() {
  if (currentState_ != NPCWindowState::Default) {
    ChangeToDefault();
    return;
  }
  Close();
}

void NPCWindow::Close() {
  // Asked before anything is hidden; afterwards the answer would be false and the UI manager would
  // not be told.
  const bool wasOpen = isOpen();
  if (wasOpen)
    if (UIManager* u = Manager::ui()) u->CloseNPCWindow();
  SetActive(windowRoot.Get(), false);
  if (!windowRoot) gameObject().SetActive(false);
  ItemUISlot::CloseMenu();
  if (onCloseDelegate_) {
    // The callback is moved out and the member cleared before the call, since a moved-from
    // std::function has no defined content. A callback that closes again therefore does not run
    // twice, and one that reopens the window keeps its new delegate.
    OnCloseDelegate cb = std::move(onCloseDelegate_);
    onCloseDelegate_ = nullptr;
    cb();
  }
}

std::string NPCWindow::GetRandomIntro() {
  const int n = static_cast<int>(randomText.size());
  if (n == 0) return std::string();
  // One line is the line itself (drawing from an empty range would read past the list).
  if (n == 1) return randomText[0];
  int i = world().random().Range(0, n - 1);
  // A draw equal to the previous index moves one up, so with two or more lines the same one never
  // comes twice in a row. If strIndex_ is 1 and 1 is drawn, the line at index 2 is used.
  if (i == strIndex_) ++i;
  strIndex_ = i;
  return randomText[static_cast<size_t>(i)];
}

void NPCWindow::SetHeader(const std::string& title) {
  if (engine::Label* l = stateLabel.Get()) l->SetText(title);
}

void NPCWindow::SetHeader(bool on, const std::string& title) {
  SetActive(stateHeader.Get(), on);
  SetHeader(title);
}

void NPCWindow::ShowNPCPortrait(bool show) {
  SetActive(npcPortrait.Get(), show);
}

// The sprite follows what OnClose will do. ShowSlots sets it, so the back sprite goes with the
// slot views, where a press returns to the greeting.
void NPCWindow::ShowBackButton(bool show) {
  if (engine::Sprite* s = closeButtonSprite.Get()) s->SetSpriteName(show ? backSpriteName : closeSpriteName);
}

void NPCWindow::SetDialog(const std::string& line) {
  engine::Label* l = dialogLabel.Get();
  if (!l) return;
  // The Talk view switches this object off, so each new line switches it on again.
  l->gameObject().SetActive(true);
  l->SetEnabled(true);
  l->SetText("\"" + line + "\"");
}

std::string NPCWindow::dialogText() const {
  const engine::Label* l = dialogLabel.Get();
  return l ? l->text() : std::string();
}

void NPCWindow::ShowMenuButtons(bool on) {
  for (auto* b : {&buyButton, &sellButton, &tradeButton, &upgradeButton, &talkButton})
    SetActive(b->Get(), on);
}

// Both branches leave nothing selected, because InitSlots itself starts with DeselectItem.
void NPCWindow::ShowSlots(bool on) {
  ShowBackButton(on);
  SetActive(slotsRoot.Get(), on);
  if (on) {
    InitSlots();
  } else {
    DeselectItem();
  }
}

void NPCWindow::ShowBank(bool on) {
  if (engine::Label* l = bankValue.Get()) l->gameObject().SetActive(on);
  SetActive(bankValueIcon.Get(), on);
  if (on) RefreshBankDisplay();
}

void NPCWindow::ShowConfirm(bool on) {
  if (engine::Button* b = confirmPurchaseButton.Get()) b->gameObject().SetActive(on);
}

// Without player data the label keeps its last number.
void NPCWindow::RefreshBankDisplay() {
  engine::Label* l = bankValue.Get();
  PlayerData* pd = PlayerManager::playerData();
  if (l && pd) l->SetText(std::to_string(pd->credits));
}

// ---------------------------------------------------------------------------------------------
// The slots

void NPCWindow::FillSlot(ItemUISlot& slot, const GameItemPtr& item) {
  slot.InitStoreSlot(item);
}

// Clearing relisting_ is what lets SelectItem and OnConfirm work again. The list is built from
// currentState_ at the moment of the call, so a delayed re-list shows the view that is open when
// it fires, not the one that queued it.
void NPCWindow::InitSlots() {
  relisting_ = false;
  DeselectItem();
  std::vector<GameItemPtr> list;
  if (ItemManager* items = ItemManager::instance()) list = items->GetNPCItems(currentState_);
  if (PlayerData* pd = PlayerManager::playerData()) {
    // Drops ammunition whose name starts with "Box" when the player has no room for that gun type.
    // rfind with position 0 tests only the start: "Box of shells" matches, "Shell Box" does not.
    // This runs in every slot view, leaves the list whole without player data, and needs a list
    // with no null entries.
    std::erase_if(list, [pd](const GameItemPtr& i) {
      return i->type() == ItemType::Ammo && i->name().rfind("Box", 0) == 0 &&
             pd->GetFreeAmmoSpace(i->bItem->gType) <= 0;
    });
  }
  // Runs over the slots, not the list: with 8 slots and 5 items, slots 0 to 4 are filled and 5 to
  // 7 emptied. Items beyond the last slot are not shown.
  for (size_t i = 0; i < slots.size(); ++i) {
    GameItemPtr item = i < list.size() ? list[i] : nullptr;
    if (ItemUISlot* slot = slots[i].Get()) FillSlot(*slot, item);
    Log().Infof("Slot[{}] item: {}", i, item ? item->name() : std::string("none"));
  }
}

void NPCWindow::DelayedInitSlots(float delay) {
  DisableConfirmButton();
  // Stays true until the next InitSlots, which may come from a change of view before the timer
  // fires. The timer is not cancelled then, so the slots are filled a second time and the
  // selection is cleared again.
  relisting_ = true;
  engine::Ref<NPCWindow> self(this);
  Manager::CallLater(
      *this,
      [self] {
        // The ref is tested when the timer fires, in case the window has gone by then.
        if (self) self->InitSlots();
      },
      delay);
}

void NPCWindow::ClearSlotOf(const GameItemPtr& item) {
  for (auto& ref : slots)
    if (ItemUISlot* slot = ref.Get(); slot && slot->gameItem() == item) FillSlot(*slot, nullptr);
}

void NPCWindow::SelectItem(ItemUISlot* slot) {
  // The traded item's slot waits for the re-list; nothing is offered until then.
  if (relisting_) return;
  selectedItem_ = slot ? slot->gameItem() : nullptr;
  if (!selectedItem_) {
    // An empty slot or a null pointer ends here: highlight, description and price are cleared, and
    // so is the vendor's line.
    DeselectItem();
    SetDialog("");
    return;
  }
  SetDialog(selectedItem_->bItem->vendorDescription);
  if (engine::Widget* h = slotHighlight.Get()) {
    h->gameObject().SetActive(true);
    // One highlight widget serves all slots and is moved to the pressed one. slot can't be null
    // here, since a null slot gives no item and has already returned.
    h->transform().SetPosition(slot->transform().position());
  }
  SetItemInfo(selectedItem_);
  SetupButtons();
}

// The vendor's line is left alone. SwitchState sets it before ShowSlots, which ends up here, so
// clearing it would wipe the view's own line.
void NPCWindow::DeselectItem() {
  selectedItem_ = nullptr;
  SetActive(slotHighlight.Get(), false);
  SetItemInfo(nullptr);
  SetupButtons();
}

// ---------------------------------------------------------------------------------------------
// The confirm button and the trades

void NPCWindow::SetConfirmCaption(const std::string& caption) {
  if (engine::Label* l = buttonTextNormal.Get()) l->SetText(caption);
  if (engine::Label* l = buttonTextHighlighted.Get()) l->SetText(caption);
}

std::string NPCWindow::confirmCaption() const {
  const engine::Label* l = buttonTextNormal.Get();
  return l ? l->text() : std::string();
}

// Looks at the button's own active flag, not at its parents, so a hidden window root does not make
// the result false.
bool NPCWindow::confirmPressable() const {
  const engine::Button* b = confirmPurchaseButton.Get();
  return b && b->interactable() && b->gameObject().activeSelf();
}

// Replaces a price with the name of the action, so no old price stays on the button. The button is
// greyed but not hidden; ShowConfirm does the hiding.
void NPCWindow::DisableConfirmButton() {
  switch (currentState_) {
    case NPCWindowState::Buy: SetConfirmCaption("BUY"); break;
    case NPCWindowState::Sell: SetConfirmCaption("SELL"); break;
    case NPCWindowState::Trade: SetConfirmCaption("TRADE"); break;
    case NPCWindowState::Upgrade: SetConfirmCaption("UPGRADE"); break;
    default: SetConfirmCaption(""); break;
  }
  SetActive(confirmButtonImage.Get(), false);
  if (engine::Button* b = confirmPurchaseButton.Get()) b->SetInteractable(false);
  if (engine::Widget* bg = confirmButtonBGImage.Get()) bg->color = confirmDisabled;
}

// Works everything out again from the selection, the view and the player's credits, so it can be
// called after any of them changes.
void NPCWindow::SetupButtons() {
  if (!selectedItem_ || relisting_) {
    DisableConfirmButton();
    return;
  }
  PlayerData* pd = PlayerManager::playerData();
  // Missing player data counts as 0 credits, which leaves anything with a price unaffordable.
  const int credits = pd ? pd->credits : 0;
  bool available = false;
  switch (currentState_) {
    case NPCWindowState::Buy:
      SetConfirmCaption(std::to_string(selectedItem_->itemValue()));
      SetActive(confirmButtonImage.Get(), true);
      // Having the exact price is enough: with 250 credits an item at 250 can be confirmed, while
      // one at 251 shows its price on a greyed button.
      available = credits >= selectedItem_->itemValue();
      break;
    case NPCWindowState::Sell:
      SetActive(confirmButtonImage.Get(), false);
      SetConfirmCaption("SELL");
      // No credits are needed to sell or trade. Whether the item is accepted is only known when
      // OnConfirm asks the item manager.
      available = true;
      break;
    case NPCWindowState::Trade:
      SetActive(confirmButtonImage.Get(), false);
      SetConfirmCaption("TRADE");
      available = true;
      break;
    case NPCWindowState::Upgrade: {
      // A cost of 0 or more is a real price; a negative one means there is no upgrade to offer.
      const int cost = ItemManager::UpgradeCost(*selectedItem_);
      if (cost < 0) {
        // Nothing left to buy for it: the list drops it at the next re-list.
        DisableConfirmButton();
        return;
      }
      SetConfirmCaption("$ " + std::to_string(cost));
      SetActive(confirmButtonImage.Get(), true);
      available = credits >= cost;
      break;
    }
    default:
      DisableConfirmButton();
      return;
  }
  ShowConfirm(true);
  if (engine::Button* b = confirmPurchaseButton.Get()) b->SetInteractable(available);
  if (engine::Widget* bg = confirmButtonBGImage.Get())
    bg->color = available ? confirmEnabled : confirmDisabled;
}

// Takes an int because the header does not declare UISoundType; callers cast to int and it is cast
// back here.
void NPCWindow::Play(int sound) const {
  if (AudioManager* a = Manager::audioManager()) a->PlayUISound(static_cast<UISoundType>(sound));
}

void NPCWindow::OnConfirm() {
  ItemManager* items = ItemManager::instance();
  const GameItemPtr item = selectedItem_;
  // relisting_ is tested here as well as in SelectItem, so a second press during the delay can't
  // repeat the trade.
  if (item && items && !relisting_) {
    bool done = false;
    switch (currentState_) {
      case NPCWindowState::Buy:
        // Buy, Sell and Trade play their sound before the result is known, so a refusal adds
        // Decline after it. An upgrade waits for the result, because its sound depends on whether
        // it was the last one.
        Play(static_cast<int>(UISoundType::Buy));
        done = items->BuyItem(item);
        break;
      case NPCWindowState::Sell:
        Play(static_cast<int>(UISoundType::Sell));
        done = items->SellItem(item);
        break;
      case NPCWindowState::Trade:
        Play(static_cast<int>(UISoundType::TradeItem));
        done = items->TradeHeirloom(item);
        break;
      case NPCWindowState::Upgrade:
        done = items->UpgradeGun(item);
        if (done) {
          SetItemInfo(item);
          // With 3 upgrades available, a purchase that brings the count to 2 keeps the gun
          // selected at its next price. One that brings it to 3 plays the other sound and re-lists
          // after FULL_UPGRADE_RELIST_DELAY, 2 seconds.
          if (item->upgradesBought() < item->upgradesAvailable()) {
            Play(static_cast<int>(UISoundType::UpgradeGun));
            // The next upgrade's price, and whether it can be paid.
            SetupButtons();
          } else {
            Play(static_cast<int>(UISoundType::UpgradeGunFull));
            DelayedInitSlots(FULL_UPGRADE_RELIST_DELAY);
          }
        }
        break;
      default:
        break;
    }
    // Upgrade is left out because its case above has already done its own refresh or re-list, so a
    // completed upgrade takes neither branch below.
    const bool relists = currentState_ == NPCWindowState::Buy ||
                         currentState_ == NPCWindowState::Sell ||
                         currentState_ == NPCWindowState::Trade;
    if (done && relists) {
      // An ammunition box stays on sale in its slot; anything else has left it.
      if (!(currentState_ == NPCWindowState::Buy && item->type() == ItemType::Ammo))
        ClearSlotOf(item);
      // Nothing stays selected for a second confirm while the list comes back.
      DeselectItem();
      DelayedInitSlots(RELIST_DELAY);
    } else if (!done) {
      Play(static_cast<int>(UISoundType::Decline));
      // The selection stays after a refusal, so the player can press again. The reason replaces
      // the item's description only if the item manager gives one.
      if (!items->refusal().empty()) SetDialog(items->refusal());
      SetupButtons();
    }
  }
  // Runs on every path, also when nothing was selected or the trade was refused.
  RefreshBankDisplay();
}

}  // namespace vorlane
