/*
 * Shows the contents of one loot container as a column of rows and lets the player take items from
 * it. Init ties the container to the window, and SetupWindow fills the rows from its list, so row
 * i stands for item i. A press message stores the row in activeEntryNum_ and highlights it; the
 * release message asks the item manager to take that item. Then ShiftLoot lays out what is left,
 * or ShowFullIcon marks the row as refused. OnClose hands the remaining contents to the item
 * manager and lets go of the container.
 */
#include "game/ui/LootWindow.h"

#include <algorithm>
#include <cctype>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Message.h"
#include "engine/scene/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/tween/Tweens.h"
#include "game/core/Manager.h"
#include "game/core/Settings.h"
#include "game/fx/AudioManager.h"
#include "game/items/BaseItem.h"
#include "game/items/ItemManager.h"
#include "game/ui/UIManager.h"
#include "game/world/LootContainer.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(LootWindow)

namespace {

// Stays silent when there is no audio manager.
void Sound(UISoundType type) {
  if (AudioManager* a = Manager::audioManager()) a->PlayUISound(type);
}

const engine::Color ICON_BG_COLOR{0.7f, 0.7f, 0.7f, 1.0f};

std::string Upper(std::string s) {
  // The inner cast is needed because toupper is undefined for negative char values.
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

}  // namespace

void LootWindow::LootEntry::Read(engine::Fields& f) {
  f.ref("gameobject", gameobject)
      .ref("icon", icon)
      .ref("titleLabel", titleLabel)
      .ref("descriptionLabel", descriptionLabel)
      .ref("iconBG", iconBG)
      .ref("entryBG", entryBG);
}

void LootWindow::Read(engine::Fields& f) {
  f.ref("bgSprite", bgSprite)
      .ref("bgShadowSprite", bgShadowSprite)
      .field("bgShadowPadding", bgShadowPadding)
      .ref("upperTrimSprite", upperTrimSprite)
      .ref("lowerTrimSprite", lowerTrimSprite)
      .ref("windowLabel", windowLabel)
      .ref("fullIcon", fullIcon)
      .field("lootEntries", lootEntries)
      .field("entryHeight", entryHeight)
      .field("topPadding", topPadding)
      .field("woodLabelColor", woodLabelColor)
      .field("rustedLabelColor", rustedLabelColor)
      .field("metalLabelColor", metalLabelColor)
      .field("stoneLabelColor", stoneLabelColor)
      .field("defaultLootEntryColor", defaultLootEntryColor)
      .field("hexDescriptionColor", hexDescriptionColor);
}

bool LootWindow::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  // Built on the first message and shared by all windows of this class. The numbered names count
  // rows from 1.
  static const auto table = engine::MessageTable<LootWindow>()
                                .On("OnLootItem1", &LootWindow::OnLootItem1)
                                .On("OnLootItem2", &LootWindow::OnLootItem2)
                                .On("OnLootItem3", &LootWindow::OnLootItem3)
                                .On("OnLootItem4", &LootWindow::OnLootItem4)
                                .On("OnLootRelease", &LootWindow::OnLootRelease)
                                .On("OnClose", &LootWindow::OnClose);
  return table.Dispatch(*this, name, arg);
}

// Records the background size and the lower trim's position as they were designed. AdjustBgHeight
// starts from these and not from the current values, so repeated lay-outs don't add up.
void LootWindow::Awake() {
  if (engine::Sprite* bg = bgSprite.Get()) bgSpriteScale = bg->size;
  if (engine::Sprite* trim = lowerTrimSprite.Get())
    lowerTrimSpritePosition = trim->transform().localPosition();
  if (engine::Sprite* full = fullIcon.Get()) full->gameObject().SetActive(false);
}

// Keeps a window that is switched off from reacting to the cancel event. OnDestroy may repeat the
// call, since the handle is zero after the first removal.
void LootWindow::OnDisable() {
  RemoveCancelListener();
}

void LootWindow::OnDestroy() {
  RemoveCancelListener();
}

// Gives the container's own list, not a snapshot, so its size changes as items are taken. Without
// a container it gives a shared empty list, which spares callers a null check.
const std::vector<GameItemPtr>& LootWindow::loot() const {
  static const std::vector<GameItemPtr> none;
  LootContainer* c = container_.Get();
  return c ? c->loot() : none;
}

// --- Opening ---

void LootWindow::Init(LootContainer& container) {
  Appearance();
  // Must be set before SetupWindow, which reads the items through loot().
  container_.Reset(&container);
  SetEnabled(true);
  gameObject().SetActive(true);
  // SetupWindow only turns rows on, so rows left from a fuller container have to go off first.
  for (LootEntry& e : lootEntries)
    if (engine::GameObject* row = e.gameobject.Get()) row->SetActive(false);
  SetupWindow();
  // Opening again without a close in between would otherwise leave two listeners, and the first
  // handle would be lost.
  RemoveCancelListener();
  engine::Ref<LootWindow> self(this);
  cancelHandle_ = Manager::OnCancelEvent().Add([self] {
    if (self) self->OnClose();
  });
}

void LootWindow::Appearance() {
  UIManager* ui = Manager::ui();
  // Without a UI manager the window takes the default material, title and colour.
  const UIWindowInfo info = ui ? ui->windowInfo : UIWindowInfo{};
  if (engine::Label* title = windowLabel.Get()) {
    switch (info.material) {
      case MaterialType::Wood:
        title->color = woodLabelColor;
        break;
      case MaterialType::Rusted:
        title->color = rustedLabelColor;
        break;
      case MaterialType::Metal:
        title->color = metalLabelColor;
        break;
      case MaterialType::Stone:
        title->color = stoneLabelColor;
        break;
    }
    title->SetText(info.title);
  }
  // The material's enum name is part of the sprite name, so a renamed entry also needs a sprite of
  // the new name.
  const std::string trim = "trim - " + engine::EnumToString(info.material);
  for (engine::Sprite* s : {upperTrimSprite.Get(), lowerTrimSprite.Get()}) {
    if (!s) continue;
    s->SetSpriteName(trim);
    s->color = info.color;
  }
  if (engine::Sprite* bg = bgSprite.Get())
    bg->color = engine::Color(info.color.r * 0.6f, info.color.g * 0.6f, info.color.b * 0.6f, 1.0f);
}

// --- Lay-out ---

int LootWindow::shownRows(int n) const {
  // The limit is the number of rows in the editor data, not MAX_ITEMS: five items and four rows
  // give 4.
  return std::min(n, static_cast<int>(lootEntries.size()));
}

void LootWindow::SetupWindow() {
  const std::vector<GameItemPtr>& items = loot();
  const int n = static_cast<int>(items.size());
  if (n > MAX_ITEMS)
    world().log().Warning("[Warning] Number of Loot Items is not set up to be greater than 4! ");
  // The frame holds the rows that show: more than four items show the first four.
  AdjustBgHeight(shownRows(n));
  // An empty container still gets its frame sized, to the two paddings alone.
  if (n == 0) return;
  for (int i = 0; i < shownRows(n); ++i) {
    LootEntry& e = lootEntries[static_cast<size_t>(i)];
    const GameItemPtr& item = items[static_cast<size_t>(i)];
    if (engine::GameObject* row = e.gameobject.Get()) row->SetActive(true);
    // The row keeps its own pointer to the item, from which RampColor later takes the colour.
    e.item = item;
    if (!item) continue;
    if (engine::Sprite* icon = e.icon.Get()) {
      icon->SetSpriteName(item->basicIcon());
      icon->MakePixelPerfect();
    }
    const std::string title = TitleText(*item);
    if (engine::Label* l = e.titleLabel.Get()) l->SetText(title);
    if (engine::Label* l = e.descriptionLabel.Get())
      l->SetText(DescriptionText(*item, hexDescriptionColor));
    world().log().Infof("$N ({}) Loot text: {}", i, title);
    // Set at once, which also stops a highlight still fading on this row from an earlier press.
    SetColor(e.iconBG.Get(), ICON_BG_COLOR, true);
    SetColor(e.entryBG.Get(), defaultLootEntryColor, true);
  }
}

// The quest colour wins over the item's own colour, which only guns and equipment get; the rest
// are white. An ordinary item named "Rope" becomes "[ffffff]ROPE". Only the name is put in
// capitals, not the colour tag. The item's bItem must be set.
std::string LootWindow::TitleText(const GameItem& item) {
  std::string prefix = "[ffffff]";
  if (item.bItem->isQuestItem)
    prefix = GameItem::ColorToHex(Settings::questItemColor);
  else if (item.type() == ItemType::Gun || item.type() == ItemType::Equipment)
    prefix = GameItem::ColorToHex(item.color());
  return prefix + Upper(item.name());
}

std::string LootWindow::DescriptionText(const GameItem& item, const std::string& hexColor) {
  const std::string& d = item.bItem->description;
  // A quest item's description goes without the colour prefix.
  return item.bItem->isQuestItem ? d : hexColor + d;
}

// With entryHeight 100, topPadding 10 and two rows the height is 2 * 100 + 2 * 10 = 220. An upper
// trim at y 200 puts the lower trim at 200 - 200 - 10 - 4 = -14.
void LootWindow::AdjustBgHeight(int n) {
  const float height = entryHeight * static_cast<float>(n) + 2.0f * topPadding;
  engine::Vec2 bgSize{bgSpriteScale.x, height};
  if (engine::Sprite* bg = bgSprite.Get()) bg->size = bgSize;
  if (engine::Sprite* shadow = bgShadowSprite.Get())
    shadow->size = {bgSize.x + bgShadowPadding, bgSize.y + bgShadowPadding};
  if (engine::Sprite* lower = lowerTrimSprite.Get()) {
    const float upperY =
        upperTrimSprite ? upperTrimSprite->transform().localPosition().y : 0.0f;
    engine::Vec3 p = lowerTrimSpritePosition;
    p.y = upperY - entryHeight * static_cast<float>(n) - topPadding - 4.0f;
    lower->transform().SetLocalPosition(p);
  }
  CenterWindow(MAX_ITEMS - n);
}

// Moves the window down by half the height of the missing rows, so a shorter frame stays centred.
// The row height is in the window's own units and the position in its parent's, hence the scale:
// two missing rows of 100 at scale 0.5 give y = -50.
void LootWindow::CenterWindow(int missing) {
  const float scaleY = transform().localScale().y;
  transform().SetLocalPosition(
      {0.0f, -static_cast<float>(missing) * 0.5f * entryHeight * scaleY, 0.0f});
}

// --- Colours ---

void LootWindow::SetColor(engine::Widget* widget, engine::Color c, bool immediate) {
  if (!widget) return;
  engine::TweenGroup& tweens = world().System<engine::Tweens>().toolkit();
  if (immediate) {
    // A tween still running would overwrite the colour set here in its next step.
    tweens.KillTweensOf(widget->gameObject());
    widget->color = c;
    return;
  }
  // The window shows while the game stands still: its tweens run on the game's clock.
  tweens.ColorOf(*widget, c, COLOR_TWEEN_SECONDS)->SetTimeBase(engine::TimeBase::GameClock);
}

// Raises all channels by the same amount until the largest reaches 1, which brightens the colour
// and keeps the differences between channels. For (0.2, 0.5, 0.6) the amount is 0.4 and the result
// (0.6, 0.9, 1.0); white stays as it is.
engine::Color LootWindow::HighlightColor(engine::Color q, float alpha) {
  const float l = 1.0f - std::max({q.r, q.g, q.b});
  return {q.r + l, q.g + l, q.b + l, alpha};
}

// Fades the active row to its highlight, or back again. On the way back the row takes its default
// colour but the icon background takes the item's colour. Without an active row it does nothing.
void LootWindow::RampColor(bool forward) {
  const int r = activeEntryNum_;
  if (r < 0 || r >= static_cast<int>(lootEntries.size())) return;
  LootEntry& e = lootEntries[static_cast<size_t>(r)];
  const engine::Color c = e.item ? e.item->color() : engine::Color::white;
  if (forward) {
    // The highlight borrows the default row's alpha, so a press changes the colour but not the
    // transparency.
    const engine::Color h = HighlightColor(c, defaultLootEntryColor.a);
    SetColor(e.entryBG.Get(), h, false);
    SetColor(e.iconBG.Get(), h, false);
  } else {
    SetColor(e.entryBG.Get(), defaultLootEntryColor, false);
    SetColor(e.iconBG.Get(), c, false);
  }
}

// --- Taking items ---

void LootWindow::OnLootItem(int row) {
  // Messages count rows from 1, while the lists and activeEntryNum_ count from 0.
  activeEntryNum_ = row - 1;
  RampColor(true);
}

void LootWindow::OnLootRelease() {
  const std::vector<GameItemPtr>& items = loot();
  const int r = activeEntryNum_;
  // A release without a pressed row, or on a row that no longer holds an item, takes
  // nothing.
  if (r < 0 || r >= static_cast<int>(items.size()) || r >= static_cast<int>(lootEntries.size()))
    return;
  ItemManager* im = ItemManager::instance();
  if (!im) return;
  // A copy of the pointer, not a reference into the list, because taking the item can remove that
  // very entry.
  const GameItemPtr item = items[static_cast<size_t>(r)];
  if (im->LootItem(r, item)) {
    ShiftLoot(r);
    Sound(UISoundType::LootItem);
  } else {
    ShowFullIcon();
    Sound(UISoundType::Error);
  }
}

// Relies on the item having left the list already: of three items two remain, so the row at index
// 2, the last one used, goes off. The redraw then moves the later items up into the gap.
void LootWindow::ShiftLoot(int /*indexRemoved*/) {
  const int length = static_cast<int>(loot().size());
  // With more items than rows every row stays in use.
  if (length < static_cast<int>(lootEntries.size()))
    if (engine::GameObject* row = lootEntries[static_cast<size_t>(length)].gameobject.Get())
      row->SetActive(false);
  ItemManager* im = ItemManager::instance();
  if (!im) return;
  if (im->LootCheck()) SetupWindow();
  // Saved after the item is gone, so the stored contents match what the window shows.
  im->SaveContainerContents();
  Sound(UISoundType::ShiftItems);
}

// Puts the icon at the height of the refused row and fades it out from full alpha. When the fade
// ends the icon goes off and the rows are drawn again.
void LootWindow::ShowFullIcon() {
  const int r = activeEntryNum_;
  engine::Sprite* full = fullIcon.Get();
  if (full && r >= 0 && r < static_cast<int>(lootEntries.size())) {
    if (engine::GameObject* row = lootEntries[static_cast<size_t>(r)].gameobject.Get()) {
      engine::Vec3 p = full->transform().localPosition();
      // Only the height follows the row; x and z stay as designed.
      p.y = row->transform().localPosition().y;
      full->transform().SetLocalPosition(p);
    }
    full->gameObject().SetActive(true);
    full->SetAlpha(1.0f);
    // A second refusal during the fade raises the number, so the end of the first fade can't hide
    // the icon of the second.
    const int request = ++fullIconRequest_;
    engine::Ref<LootWindow> self(this);
    world()
        .System<engine::Tweens>()
        .toolkit()
        .ColorOf(*full, engine::Color(full->color.r, full->color.g, full->color.b, 0.0f),
                 FULL_ICON_FADE_SECONDS)
        ->SetTimeBase(engine::TimeBase::GameClock)
        .OnComplete([self, request] {
          if (!self || self->fullIconRequest_ != request) return;
          if (engine::Sprite* f = self->fullIcon.Get()) {
            f->gameObject().SetActive(false);
            // Alpha goes back to 1 while the icon is off, ready for the next use.
            f->SetAlpha(1.0f);
          }
          // The window may have closed during the fade, and then there are no rows to draw.
          if (self->open()) self->SetupWindow();
        });
  }
  RampColor(false);
}

// --- Closing ---

void LootWindow::OnClose() {
  // The order matters: the contents are handed over while container_ is still set, and the
  // container and active row are cleared before the item manager hears of the close.
  RemoveCancelListener();
  ItemManager* im = ItemManager::instance();
  if (container_ && im) im->UpdateLootContents(container_->loot());
  container_.Reset();
  activeEntryNum_ = -1;
  if (im) im->OnLootWindowClose();
  // A container unloaded meanwhile leaves the item manager nothing to close.
  if (open())
    if (UIManager* ui = Manager::ui()) ui->CloseLootWindow();
}

void LootWindow::RemoveCancelListener() {
  // Zero means that no listener is registered, so calling this twice does no harm.
  if (cancelHandle_) Manager::OnCancelEvent().Remove(cancelHandle_);
  cancelHandle_ = 0;
}

// Pads on the left up to the given length: "7" with length 3 becomes two spaces and "7". Text that
// is long enough comes back unchanged, and that early return also keeps the unsigned subtraction
// below from wrapping round.
std::string LootWindow::AddSpace(const std::string& text, int length) {
  if (static_cast<int>(text.size()) >= length) return text;
  return std::string(static_cast<size_t>(length) - text.size(), ' ') + text;
}

}  // namespace vorlane
