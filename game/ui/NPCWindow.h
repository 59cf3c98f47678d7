#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/items/GameItem.h"
#include "game/items/ItemStat.h"
#include "game/ui/NPCWindowState.h"

namespace engine {
class Button;
class Label;
class Sprite;
class Widget;
}  // namespace engine

namespace vorlane {

class ItemUISlot;
class SelectionBoxIcon;

// The vendor window: a greeting with five choices (Buy, Sell, Trade, Upgrade, Talk); the four
// shop views list their items in the vendor slots, describe the pressed one against what the
// player wears, and offer a confirm button carrying the price, pressable only when the player
// can pay. The trades themselves are the item manager's; the window calls them, then shows
// the credits again and re-lists its slots a moment later. Talk hands over to the vendor's
// objective lines. Opened and closed through the UI manager.
class NPCWindow : public engine::Component {
  VORLANE_COMPONENT(NPCWindow)

 public:
  using NPCWindowState = vorlane::NPCWindowState;
  using OnCloseDelegate = std::function<void()>;

  static constexpr float RELIST_DELAY = 1.0f;
  static constexpr float FULL_UPGRADE_RELIST_DELAY = 2.0f;
  static constexpr int STAT_LINES = 6;

  void Read(engine::Fields& f) override;
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  void Open(OnCloseDelegate onCloseDel);
  void ChangeToDefault();
  void ChangeToBuy();
  void ChangeToSell();
  void ChangeToTrade();
  void ChangeToUpgrade();
  void ChangeToTalk();
  void OnConfirm();
  // The close/back button: a shop view goes back to the greeting, the greeting closes.
  void OnClose();
  void SelectItem(ItemUISlot* slot);
  void DeselectItem();
  void SetHeader(const std::string& title);
  void SetHeader(bool on, const std::string& title);
  void ShowNPCPortrait(bool show);
  void ShowBackButton(bool show);

  // --- Steps of the window, public for their callers and tests ---
  void SwitchState();
  std::string GetRandomIntro();
  void InitSlots();
  void DelayedInitSlots(float delay = RELIST_DELAY);
  void SetItemInfo(const GameItemPtr& item);
  void SetupButtons();
  void RefreshSelectionBox();
  void DisableConfirmButton();
  void RefreshBankDisplay();
  void Close();

  // --- Read-outs ---
  bool isOpen() const;
  NPCWindowState currentState() const { return currentState_; }
  const GameItemPtr& selectedItem() const { return selectedItem_; }
  bool relisting() const { return relisting_; }
  // The vendor's line as shown, quotation marks included.
  std::string dialogText() const;
  bool confirmPressable() const;
  std::string confirmCaption() const;

  // --- Editor values ---
  engine::Ref<engine::GameObject> windowRoot;
  engine::Ref<engine::GameObject> stateHeader;
  engine::Ref<engine::Label> stateLabel;
  engine::Ref<engine::Label> dialogLabel;
  std::vector<std::string> randomText;
  std::string buyDialog = "Buy some shit will ya?";
  std::string sellDialog = "Bring me some useful shit and I'll give you credits";
  std::string tradeDialog = "Bring me some vinyls and I'll teach you skills";
  std::string upgradeDialog = "I'll upgrade your shit for a price...";
  int defaultDialogLabelWidth = 220;
  int shopDialogLabelWidth = 380;
  engine::Ref<engine::GameObject> buyButton, sellButton, tradeButton, upgradeButton, talkButton;
  engine::Ref<engine::Label> bankValue;
  engine::Ref<engine::GameObject> bankValueIcon;
  engine::Ref<engine::Button> confirmPurchaseButton;
  engine::Ref<engine::Widget> confirmButtonBGImage;
  engine::Ref<engine::GameObject> confirmButtonImage;
  engine::Ref<engine::Label> buttonTextNormal;
  engine::Ref<engine::Label> buttonTextHighlighted;
  engine::Color confirmEnabled = engine::Color(0.3f, 0.8f, 0.3f, 1.0f);
  engine::Color confirmDisabled = engine::Color(0.4f, 0.4f, 0.4f, 1.0f);
  engine::Ref<engine::Sprite> closeButtonSprite;
  std::string closeSpriteName = "button - close";
  std::string backSpriteName = "button - back";
  engine::Ref<engine::GameObject> slotsRoot;
  std::vector<engine::Ref<ItemUISlot>> slots;
  engine::Ref<engine::Widget> slotHighlight;
  engine::Ref<engine::GameObject> bgHolder;
  engine::Ref<engine::Label> selectionNameLabel;
  engine::Ref<engine::Sprite> selectionIcon;
  engine::Ref<engine::Widget> selectionBoxBG;
  engine::Ref<engine::Label> selectionValueLabel;
  engine::Ref<engine::Label> selectionDescription;
  engine::Ref<engine::Label> selectionColumn1Label;
  engine::Ref<engine::Label> selectionColumn2Label;
  std::vector<engine::Ref<SelectionBoxIcon>> selectionStatIcons;
  std::vector<ItemStat::Identifier> gunIconStats;
  std::vector<ItemStat::Identifier> equipmentIconStats;
  std::vector<engine::Ref<engine::Widget>> upgradeSlots;
  std::vector<engine::Ref<engine::Widget>> upgradeStars;
  engine::Ref<engine::Sprite> npcPortrait;

 private:
  void ChangeTo(NPCWindowState s);
  void SetDialog(const std::string& line);
  void ShowMenuButtons(bool on);
  void ShowSlots(bool on);
  void ShowBank(bool on);
  void ShowConfirm(bool on);
  void SetConfirmCaption(const std::string& caption);
  // The slot showing `item` is emptied at once, so it can't be picked again before the
  // re-list.
  void ClearSlotOf(const GameItemPtr& item);
  static void FillSlot(ItemUISlot& slot, const GameItemPtr& item);
  void Play(int sound) const;

  NPCWindowState currentState_ = NPCWindowState::Default;
  GameItemPtr selectedItem_;
  OnCloseDelegate onCloseDelegate_;
  int strIndex_ = 0;
  bool relisting_ = false;
  std::array<std::string, STAT_LINES> selectionBoxStats_;
};

}  // namespace vorlane
