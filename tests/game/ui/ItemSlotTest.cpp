/*
 * Tests the item slots of the inventory screen: what they show, what a drag between them does to
 * the inventory, and which messages they send. Most tests use slots built here, and one uses the
 * pause menu of the main scene. Fill loads the ItemManager first and then ties the slots to it; a
 * drag is played as real pointer input, and the slots pass the result on to the ItemManager and to
 * the tagged manager object. SlotMessages sits on that object and records what arrives. The drag
 * and the selection are static state shared by all slots, so pressing one slot affects how the
 * others respond.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullMixer.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/DragCursor.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WidgetCollider.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/ItemUISlot.h"
#include "game/ui/NPCWindow.h"
#include "game/ui/UIManager.h"
#include "tests/game/ui/UIFixture.h"

namespace vorlane {

// Writes down what the slots tell the "Manager" object: the message and its argument.
class SlotMessages : public engine::Component {
  VORLANE_COMPONENT(SlotMessages)

 public:
  // Turns each message into one line of text, such as "OnSelectItem(item Police Pistol)" or
  // "OnSelectSlot(slot Inv0)". A message without an argument is written as its name alone.
  // Returning true reports it as handled.
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override {
    std::string what(name);
    if (const auto* shared = std::get_if<engine::SharedArg>(&arg)) {
      // The cast gives an empty pointer when the shared argument is not a GameItem, and the line
      // then says so instead of failing.
      GameItemPtr item = shared->As<GameItem>();
      what += "(item " + (item ? item->bItem->name : std::string("of another kind")) + ")";
    } else if (const auto* ref = std::get_if<engine::Ref<engine::Object>>(&arg)) {
      engine::Object* o = ref->Get();
      if (auto* slot = dynamic_cast<ItemUISlot*>(o))
        what += "(slot " + slot->gameObject().name() + ")";
      else if (auto* t = dynamic_cast<engine::Transform*>(o))
        what += "(transform " + t->gameObject().name() + ")";
      else
        what += "(object)";
    } else if (!std::holds_alternative<std::monostate>(arg)) {
      what += "(other)";
    }
    got.push_back(what);
    return true;
  }
  // Looks for an exact match anywhere in the record, without regard to order. Tests that care
  // about order or extra messages compare the whole list instead.
  bool Has(const std::string& m) const { return std::find(got.begin(), got.end(), m) != got.end(); }
  std::vector<std::string> got;
};
VORLANE_REGISTER_COMPONENT(SlotMessages)

namespace {

using Slot = ItemUISlot::EquipmentSlotType;

// Base ids as used by the loaded item data. The tests rely on the kind, name, icon and stack limit
// that the data gives each one.
constexpr int OLD_HEATER = 2;
constexpr int POLICE_PISTOL = 10;
constexpr int PUMP_SHOTGUN = 13;
constexpr int HEADLAMP = 30;
constexpr int TRUCKER_CAP = 31;
constexpr int HARD_HAT = 32;
constexpr int WORK_BOOTS = 35;
constexpr int RUNNING_SHOES = 36;
constexpr int SCRAP_METAL = 40;  // junk, stacks of 10
constexpr int BANDAGE = 50;      // consumable, stacks of 5

// Returns the internal id string that ItemManager::Init takes. It is read from a real item, so the
// tests need not know the format, and the stack count is part of it.
std::string Id(int base, int count = 1) {
  return GameItem::Create(base, count)->internalID;
}

// The inventory screen's slots over the sample game's interface: four inventory slots in a
// row and the four equipment slots below them, each a tagged widget that takes drops.
class ItemSlotTest : public testing::UIFixture {
 protected:
  void SetUp() override {
    LoadMain();
    engine::GameObject* manager = world().FindWithTag(ItemUISlot::MANAGER_TAG);
    ASSERT_NE(manager, nullptr);
    // The recorder goes on the object that the slots look up by tag, so it receives their messages
    // alongside the components already there.
    messages = manager->AddComponent<SlotMessages>();
    Make("Cursor", {0.0f, 0.0f, 0.0f})->AddComponent<engine::DragCursor>();
    // The centres are 150 apart and the slots 100 wide, which leaves gaps of 50, so a pointer at a
    // slot's centre hits just that slot.
    for (int i = 0; i < 4; ++i)
      inv.push_back(MakeSlot("Inv" + std::to_string(i), -300.0f + 150.0f * i, 250.0f));
    // The order must match the enum, because Equip turns a slot type into an index by subtracting
    // one.
    const Slot kinds[] = {Slot::Weapon, Slot::Hat, Slot::Buckle, Slot::Shoes};
    for (int i = 0; i < 4; ++i) {
      ItemUISlot* s =
          MakeSlot("Eq" + engine::EnumToString(kinds[i]), -300.0f + 150.0f * i, 100.0f);
      s->equipmentType = kinds[i];
      equip.push_back(s);
    }
  }

  // Builds a slot with its background, icon and count label, but gives it no contents. One of the
  // slot's Init calls must follow before it shows or takes anything.
  ItemUISlot* MakeSlot(const std::string& name, float x, float y) {
    engine::GameObject* go = Make(name, {x, y, 0.0f});
    // The tag marks the object as a slot that can receive a drop.
    go->SetTag(ItemUISlot::SLOT_TAG);
    auto* bg = go->AddComponent<engine::Sprite>();
    bg->size = {100.0f, 100.0f};
    bg->depth = 200;
    go->AddComponent<engine::WidgetCollider>();
    engine::GameObject* iconGO = Make(name + "Icon");
    iconGO->transform().SetParent(&go->transform(), false);
    auto* icon = iconGO->AddComponent<engine::Sprite>();
    // One above the background's depth, so the icon is drawn over it.
    icon->depth = 201;
    engine::GameObject* countGO = Make(name + "Count");
    countGO->transform().SetParent(&go->transform(), false);
    auto* count = countGO->AddComponent<engine::Label>();
    auto* slot = go->AddComponent<ItemUISlot>();
    slot->background.Reset(bg);
    slot->icon.Reset(icon);
    slot->stackLabel.Reset(count);
    return slot;
  }

  // Sets the whole inventory and brings the slots into line with it. In worn, the hat comes first
  // and the shoes last, with 0 for nothing worn. It can be called again within one test, which the
  // table-driven tests do for every case.
  void Fill(const std::vector<std::string>& ids, const std::string& gun = "",
            const std::vector<int>& worn = {0, 0, 0}) {
    ItemManager::Init(ids, gun, worn, {}, Settings::defaultInventorySize,
                      &world().Find("Cursor")->transform());
    // Loading keeps the gun in hand when the record has none.
    if (gun.empty() && items().currentGun()) items().EquipWeapon(nullptr, false);
    // The slots read the inventory when they are set up, so this has to come after
    // ItemManager::Init.
    for (int i = 0; i < 4; ++i) inv[static_cast<size_t>(i)]->Init(i);
    for (ItemUISlot* s : equip) s->InitEquipmentSlot();
    // Drops whatever was sent during setup, so a test does not mistake it for the result of its
    // own input.
    messages->got.clear();
    Step();
  }

  void PointerAt(const ItemUISlot* s) {
    // Slots are placed in interface units while the mouse uses screen positions, so the point has
    // to be converted.
    input().SetMousePosition(
        world().System<engine::UiSystem>().UiToScreen(s->transform().position()));
  }
  // Press on one slot, move over to another in a few steps, let go there.
  void Drag(const ItemUISlot* from, const ItemUISlot* to) {
    // The pointer must be on the slot before the button goes down, and the frame that follows lets
    // the slot see the press.
    PointerAt(from);
    input().SetMouseButton(0, true);
    Step();
    const engine::Vec3 a = from->transform().position(), b = to->transform().position();
    for (int i = 1; i <= 4; ++i) {
      const float t = static_cast<float>(i) / 4.0f;
      // The first three points lie 8 units higher and the last is exact. From (-300, 250) to
      // (-150, 250) the pointer passes (-262.5, 258), (-225, 258) and (-187.5, 258). The offset
      // also gives a drag back onto the same slot some real movement.
      const engine::Vec3 p = a + (b - a) * t + engine::Vec3(0.0f, i == 4 ? 0.0f : 8.0f, 0.0f);
      input().SetMousePosition(world().System<engine::UiSystem>().UiToScreen(p));
      Step();
    }
    input().SetMouseButton(0, false);
    // Gives the release and the drop that follows from it time to be handled before the test looks
    // at the result.
    Step(2);
  }

  // Counts every start of the clip since the mixer began recording, so callers compare the count
  // before and after an action.
  int Played(const std::string& clip) {
    int n = 0;
    for (const auto& v : world().System<engine::AudioSystem>().nullMixer()->started())
      if (v.clip == clip) ++n;
    return n;
  }
  // The base id of what an inventory place holds, with "x" and the count for a stack; "-"
  // when empty.
  std::string At(int slot) {
    GameItemPtr i = items().GetInventoryItem(slot);
    if (!i) return "-";
    // Junk and consumables are the kinds that stack. Their count is written even when it is 1, as
    // in "40x1".
    const bool stack = i->type() == ItemType::Junk || i->type() == ItemType::Consumable;
    return std::to_string(i->bItemID) + (stack ? "x" + std::to_string(i->stackSizeCurrent()) : "");
  }
  static std::string Of(int id) { return std::to_string(id); }
  // Must produce the same text as At, for example "40x10" for ten pieces of scrap, since the two
  // are compared as strings.
  static std::string Of(int id, int count) {
    return std::to_string(id) + "x" + std::to_string(count);
  }
  ItemManager& items() { return *ItemManager::instance(); }
  // Weapon is the first real type and maps to index 0. Slot::None has no slot here and must not be
  // passed.
  ItemUISlot* Equip(Slot s) { return equip[static_cast<size_t>(s) - 1]; }

  SlotMessages* messages = nullptr;
  std::vector<ItemUISlot*> inv;
  std::vector<ItemUISlot*> equip;
};

TEST_F(ItemSlotTest, ASlotShowsItsItemAndFollowsTheInventory) {
  Fill({Id(SCRAP_METAL, 1), Id(BANDAGE, 2), Id(POLICE_PISTOL)});
  // The label's text and its enabled state are separate columns, because a stack of one keeps its
  // label switched on with an empty text.
  struct Case {
    int slot;
    std::string count;
    bool countOn;
    std::string icon;
  };
  const Case cases[] = {
      {0, "", true, "icon - scrap"},        // a stack of one shows no count
      {1, "2", true, "icon - bandage"},     // a stack of two does
      {2, "", false, "loot - pistol01"},    // a gun never has one
      {3, "", false, ""},                   // empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    ItemUISlot* s = inv[static_cast<size_t>(c.slot)];
    EXPECT_EQ(s->stackLabel->text(), c.count);
    EXPECT_EQ(s->stackLabel->enabled(), c.countOn);
    EXPECT_EQ(s->icon->enabled(), !c.icon.empty());
    if (!c.icon.empty()) {
      EXPECT_EQ(s->icon->spriteName(), c.icon);
      ASSERT_NE(s->icon->atlas(), nullptr);
      EXPECT_NE(s->icon->sprite(), nullptr) << "no such picture in the icon atlas";
    }
  }
  EXPECT_FLOAT_EQ(inv[3]->background->color.a, ItemUISlot::EMPTY_BG_ALPHA);
  EXPECT_FLOAT_EQ(inv[2]->background->color.a, ItemUISlot::ICON_BG_ALPHA);

  // A change behind the slots shows on the next frame.
  items().AddItemToInventorySlot(GameItem::Create(BANDAGE, 3), 3);
  Step();
  EXPECT_EQ(inv[3]->stackLabel->text(), "3");
  EXPECT_EQ(inv[3]->icon->spriteName(), "icon - bandage");
}

TEST_F(ItemSlotTest, DragAndDropSwapsStacksEquipsAndRefuses) {
  // One drag per case. If toInv is -1 the drop goes to toEquip, otherwise toEquip is ignored. The
  // expected gun, hat and shoes are base ids, with 0 for none.
  struct Case {
    const char* what;
    std::vector<std::string> ids;
    std::string gun;
    std::vector<int> worn;
    int from;      // inventory slot
    int toInv;     // inventory slot, or -1
    Slot toEquip;  // or an equipment slot
    std::vector<std::string> after;  // inventory places 0..3
    int gunAfter, hatAfter, shoesAfter;
    std::string sound;
  };
  const std::string P = Id(POLICE_PISTOL), S = Id(PUMP_SHOTGUN);
  // The stacking row has 6 + 6 = 12 pieces with a limit of 10, so the target fills to 10 and 2
  // stay behind. In the equip rows, the item taken off goes into the inventory place that the new
  // one came from.
  const Case cases[] = {
      {"swap", {P, Id(WORK_BOOTS)}, "", {0, 0, 0}, 0, 1, Slot::None,
       {Of(WORK_BOOTS), Of(POLICE_PISTOL), "-", "-"}, 0, 0, 0, "UiInventorySwap"},
      {"move to an empty slot", {P}, "", {0, 0, 0}, 0, 2, Slot::None,
       {"-", "-", Of(POLICE_PISTOL), "-"}, 0, 0, 0, "UiInventoryDrop"},
      {"back onto its own slot", {P}, "", {0, 0, 0}, 0, 0, Slot::None,
       {Of(POLICE_PISTOL), "-", "-", "-"}, 0, 0, 0, "UiDecline"},
      {"stack over the maximum", {Id(SCRAP_METAL, 6), Id(SCRAP_METAL, 6)}, "", {0, 0, 0}, 0, 1,
       Slot::None, {Of(SCRAP_METAL, 2), Of(SCRAP_METAL, 10), "-", "-"}, 0, 0, 0,
       "UiInventorySwap"},
      {"gun onto the weapon slot", {Id(WORK_BOOTS), S}, P, {0, 0, 0}, 1, -1, Slot::Weapon,
       {Of(WORK_BOOTS), Of(POLICE_PISTOL), "-", "-"}, PUMP_SHOTGUN, 0, 0, "UiGunEquip"},
      {"gun with none in hand", {S}, "", {0, 0, 0}, 0, -1, Slot::Weapon,
       {"-", "-", "-", "-"}, PUMP_SHOTGUN, 0, 0, "UiGunEquip"},
      {"hat over a worn hat", {Id(HARD_HAT)}, "", {TRUCKER_CAP, 0, 0}, 0, -1, Slot::Hat,
       {Of(TRUCKER_CAP), "-", "-", "-"}, 0, HARD_HAT, 0, "UiInventoryEquip"},
      {"shoes onto the hat slot", {Id(RUNNING_SHOES)}, "", {0, 0, WORK_BOOTS}, 0, -1, Slot::Hat,
       {Of(RUNNING_SHOES), "-", "-", "-"}, 0, 0, WORK_BOOTS, "UiDecline"},
      {"a gun onto the shoes slot", {P}, "", {0, 0, 0}, 0, -1, Slot::Shoes,
       {Of(POLICE_PISTOL), "-", "-", "-"}, 0, 0, 0, "UiDecline"},
      {"junk onto the weapon slot", {Id(SCRAP_METAL, 3)}, "", {0, 0, 0}, 0, -1, Slot::Weapon,
       {Of(SCRAP_METAL, 3), "-", "-", "-"}, 0, 0, 0, "UiDecline"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(c.ids, c.gun, c.worn);
    // Earlier cases may have played the same clip, so the check is for exactly one more.
    const int before = Played(c.sound);
    ItemUISlot* from = inv[static_cast<size_t>(c.from)];
    Drag(from, c.toInv >= 0 ? inv[static_cast<size_t>(c.toInv)] : Equip(c.toEquip));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(At(i), c.after[static_cast<size_t>(i)]) << "slot " << i;
    const GameItemPtr& gun = items().currentGun();
    EXPECT_EQ(gun ? gun->bItemID : 0, c.gunAfter);
    EXPECT_EQ(items().hatId(), c.hatAfter);
    EXPECT_EQ(items().shoesId(), c.shoesAfter);
    EXPECT_EQ(Played(c.sound), before + 1) << c.sound;
    // Whatever the outcome, the drag must be fully over: no dragged item, the cursor picture
    // hidden and the source icon opaque again. Anything left behind would spoil the next case.
    EXPECT_FALSE(ItemUISlot::itemDragged());
    EXPECT_FALSE(world().FindObjectsOfType<engine::DragCursor>(true).front()->showing());
    EXPECT_FLOAT_EQ(from->icon->alpha(), 1.0f);
    // The drag itself selected the item and followed the pointer.
    EXPECT_TRUE(messages->Has("OnSelectItem(item " + GameItem::Create(GameItem::GetBaseIdFromInternalId(c.ids[static_cast<size_t>(c.from)]))->bItem->name + ")"));
    EXPECT_TRUE(messages->Has("OnMoveHighlight(transform " + from->gameObject().name() + ")"));
    // A drop back onto the slot's own place also plays UiDecline, but it is not a refusal by an
    // equipment slot. The selection message is therefore expected just for the latter.
    const bool refused = c.sound == "UiDecline" && c.toInv < 0;
    EXPECT_EQ(messages->Has("OnSelectSlot(slot " + from->gameObject().name() + ")"), refused);
  }
}

TEST_F(ItemSlotTest, TheHeadlampStaysOnInTotalDarkness) {
  for (bool dark : {true, false}) {
    for (int hat : {TRUCKER_CAP, HARD_HAT}) {
      SCOPED_TRACE(std::to_string(dark) + " " + std::to_string(hat));
      Fill({Id(hat)}, "", {HEADLAMP, 0, 0});
      hub().inTotalDarkAreaFlag = dark;
      // All four combinations run on the same interface, so a notice left by a dark case has to be
      // cleared before the next one.
      ui().notificationGO->SetActive(false);
      ui().notificationLabel->SetText("");
      Drag(inv[0], Equip(Slot::Hat));
      // In the dark the headlamp stays on and the other hat remains in its place. With the flag
      // off, the two change places as usual.
      EXPECT_EQ(items().hatId(), dark ? HEADLAMP : hat);
      EXPECT_EQ(At(0), Of(dark ? hat : HEADLAMP));
      EXPECT_EQ(ui().notificationGO->activeSelf(), dark);
      EXPECT_EQ(ui().notificationLabel->text() == "TOO DARK TO REMOVE", dark);
      EXPECT_EQ(messages->Has("OnSelectSlot(slot Inv0)"), dark);
    }
  }
}

TEST_F(ItemSlotTest, PressesOnSlotsThatDoNotDragSendTheirSelections) {
  // The player holds a pistol and has nothing else, so the weapon slot is filled while the hat
  // slot and the inventory slots are empty.
  Fill({}, Id(POLICE_PISTOL), {0, 0, 0});
  ItemUISlot* store = MakeSlot("Store", 300.0f, -100.0f);
  ItemUISlot* emptyStore = MakeSlot("EmptyStore", 450.0f, -100.0f);
  ItemUISlot* key = MakeSlot("Key", 300.0f, -250.0f);
  ItemUISlot* gone = MakeSlot("NoKey", 450.0f, -250.0f);
  store->InitStoreSlot(GameItem::Create(HARD_HAT));
  emptyStore->InitStoreSlot(nullptr);
  key->InitKeySlot(GameItem::Create(80));
  gone->InitKeySlot(nullptr);
  // A key slot without an item switches its object off. The empty store slot stays active and is
  // pressed below.
  EXPECT_FALSE(gone->gameObject().activeSelf());
  Step();
  struct Case {
    ItemUISlot* slot;
    std::vector<std::string> sent;
    bool selected;
  };
  // Pressing a filled slot sends a selection and then a highlight move; pressing an empty one
  // sends a deselection. Store and key slots pass themselves along, while the weapon slot passes
  // the item it holds.
  const Case cases[] = {
      {store, {"OnSelectSlot(slot Store)", "OnMoveHighlight(transform Store)"}, true},
      {emptyStore, {"OnDeselectNPCItem"}, false},
      {key, {"OnSelectKeyItem(slot Key)", "OnMoveHighlight(transform Key)"}, true},
      {Equip(Slot::Weapon), {"OnSelectItem(item Police Pistol)", "OnMoveHighlight(transform EqWeapon)"}, true},
      {Equip(Slot::Hat), {"OnDeselectItem"}, false},
      {inv[0], {"OnDeselectItem"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot->gameObject().name());
    messages->got.clear();
    Tap(c.slot->gameObject().name());
    // The whole list is compared, so a missing, extra or reordered message fails the case.
    EXPECT_EQ(messages->got, c.sent);
    EXPECT_EQ(ItemUISlot::selectedSlot() == c.slot, c.selected);
    if (c.selected) {
      // The selected slot ignores another press.
      messages->got.clear();
      Tap(c.slot->gameObject().name());
      EXPECT_TRUE(messages->got.empty());
    }
  }
  // Vendor slots keep what they were given; the worn gun shows its mark.
  EXPECT_EQ(store->gameItem()->bItemID, HARD_HAT);
  EXPECT_TRUE(ItemManager::CanEquip(store));
  EXPECT_FALSE(ItemManager::CanEquip(key));
  EXPECT_TRUE(items().CheckedEquipped(Equip(Slot::Weapon)));
  EXPECT_FALSE(items().CheckedEquipped(store));
  // The cast is needed to pick the slot overload, as a bare nullptr does not name one. A null slot
  // counts as not equipped.
  EXPECT_FALSE(items().CheckedEquipped(static_cast<const ItemUISlot*>(nullptr)));
}

// The main scene's own pause menu: its slots show the items with their icons, a drag onto its
// weapon slot equips, a refused drop hands the selection back to the slot it began from, and
// the journal's key slots show the key items with the selected one shaded.
TEST_F(ItemSlotTest, ThePauseMenusOwnSlotsEquipSelectAndShowTheKeys) {
  Fill({Id(PUMP_SHOTGUN), Id(SCRAP_METAL, 3)}, Id(POLICE_PISTOL));
  // The two quest items fill the first two key slots, which leaves the third switched off.
  items().AddQuestItem(GameItem::Create(67));
  items().AddQuestItem(GameItem::Create(72));
  UIManager& u = ui();
  u.ShowPauseMenu();
  Step();
  ASSERT_EQ(u.pauseMenuState, PauseMenuState::Inventory);
  // From here on the test uses the menu's own slots instead of the ones the fixture built, though
  // both show the same inventory.
  ItemUISlot* first = u.inventorySlots[0].Get();
  ItemUISlot* second = u.inventorySlots[1].Get();
  ItemUISlot* weapon = u.equipSlots[0].Get();
  ItemUISlot* shoes = u.equipSlots[3].Get();
  ASSERT_TRUE(first && second && weapon && shoes);
  EXPECT_EQ(weapon->slotType(), ItemUISlot::SlotType::Equip);
  EXPECT_EQ(first->icon->spriteName(), "loot - shotgun01");
  EXPECT_EQ(second->stackLabel->text(), "3");
  EXPECT_EQ(weapon->icon->spriteName(), "loot - pistol01");

  // The drag selects the shotgun in the menu's box; the drop equips it.
  Drag(first, weapon);
  EXPECT_EQ(items().currentGun()->bItemID, PUMP_SHOTGUN);
  EXPECT_EQ(u.selectionNameLabel->text(), "PUMP SHOTGUN");
  // The inventory changed at the drop, but the slots redraw on a later frame. After it, the pistol
  // and the shotgun have traded icons.
  Step();
  EXPECT_EQ(first->icon->spriteName(), "loot - pistol01");
  EXPECT_EQ(weapon->icon->spriteName(), "loot - shotgun01");

  // Scrap onto the shoes: refused, and the menu's box shows the scrap's slot.
  Drag(second, shoes);
  EXPECT_EQ(At(1), Of(SCRAP_METAL, 3));
  EXPECT_EQ(u.selectedSlot(), second);
  EXPECT_NE(u.selectionNameLabel->text().find("Scrap Metal"), std::string::npos);
  // The vendor window has its own selection, which must stay empty when an item is selected in the
  // pause menu.
  EXPECT_EQ(u.npcWindow->selectedItem(), nullptr);

  Tap("Manager/UI/PauseMenu/JournalTab");
  ASSERT_EQ(u.pauseMenuState, PauseMenuState::Journal);
  ItemUISlot* map = u.keyItemSlots[0].Get();
  ItemUISlot* radio = u.keyItemSlots[1].Get();
  ASSERT_TRUE(map && radio);
  EXPECT_EQ(map->slotType(), ItemUISlot::SlotType::Key);
  EXPECT_EQ(map->icon->spriteName(), "icon - map");
  EXPECT_EQ(radio->icon->spriteName(), "icon - walkie talkie");
  EXPECT_FALSE(u.keyItemSlots[2]->gameObject().activeSelf());
  // The first key is selected and shaded; pressing the second moves the shade.
  EXPECT_FLOAT_EQ(map->icon->color.r, 0.5f);
  Tap("Manager/UI/PauseMenu/JournalPanel/KeySlot1");
  EXPECT_FLOAT_EQ(radio->icon->color.r, 0.5f);
  // 0.85 is the red value of an unshaded key icon, so the first key has lost its shade.
  EXPECT_FLOAT_EQ(map->icon->color.r, 0.85f);
  EXPECT_EQ(u.selectedKeyItemName->text(), "Walkie-Talkie");
}

TEST_F(ItemSlotTest, ClosingTheMenuMidDragLeavesTheItemInItsPlace) {
  Fill({Id(POLICE_PISTOL)});
  PointerAt(inv[0]);
  input().SetMouseButton(0, true);
  Step();
  // One frame with the button held is enough to begin the drag; the pointer has not moved yet.
  ASSERT_TRUE(ItemUISlot::itemDragged());
  auto* cursor = world().FindObjectsOfType<engine::DragCursor>(true).front();
  EXPECT_TRUE(cursor->showing());
  EXPECT_EQ(cursor->sprite()->spriteName(), "loot - pistol01");
  // While its item is being dragged, the source slot keeps its icon but shows it faded.
  EXPECT_FLOAT_EQ(inv[0]->icon->alpha(), inv[0]->alphaFadeAmount);
  // Ends the drag at once, since the checks below run without a frame in between.
  ItemUISlot::CloseMenu();
  EXPECT_FALSE(ItemUISlot::itemDragged());
  EXPECT_FALSE(cursor->showing());
  EXPECT_FLOAT_EQ(inv[0]->icon->alpha(), 1.0f);
  // The button comes up after the drag has been cancelled, so this release must not count as a
  // drop.
  input().SetMouseButton(0, false);
  Step();
  EXPECT_EQ(At(0), Of(POLICE_PISTOL));
}

}  // namespace
}  // namespace vorlane
