#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/data/SaveFile.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "game/core/Manager.h"
#include "game/core/ObjectiveManager.h"
#include "game/core/Settings.h"
#include "game/items/ItemManager.h"
#include "game/ui/ItemUISlot.h"
#include "game/ui/MessageWindow.h"
#include "game/ui/NPCWindow.h"
#include "game/ui/UIManager.h"
#include "game/world/Door.h"
#include "game/world/InteractiveButton.h"
#include "game/world/InteractiveNPC.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

constexpr int PAWN_SHOP = 1;

// A new game in the pawn shop: the player walks up to the pawnbroker's counter and uses him
// through his action icon, as a tap on it would.
class VendorPlayTest : public testing::MainStreetScenario<engine::testing::TestWorld> {
 protected:
  InteractiveNPC* Vendor() {
    engine::GameObject* go = world().Find("InteractiveObjects/A1Vendor");
    return go ? go->GetComponent<InteractiveNPC>() : nullptr;
  }
  Door* FrontDoor() {
    engine::GameObject* go = world().Find("InteractiveObjects/A1ShopFrontDoor");
    return go ? go->GetComponent<Door>() : nullptr;
  }
  MessageWindow& window() { return *Manager::ui()->messageWindow; }
  NPCWindow& shop() { return *Manager::ui()->npcWindow; }

  // Pushes the stick toward the vendor until his icon is the active one.
  void WalkUp() {
    InteractiveNPC* npc = Vendor();
    ASSERT_NE(npc, nullptr);
    for (int i = 0; i < 30 * 8 && InteractiveButton::ActiveButton() != npc->iButton.Get(); ++i) {
      const engine::Vec3 d = npc->transform().position() - PlayerManager::playerTransform()->position();
      const engine::Vec2 v = glm::length(engine::Vec2(d.x, d.z)) > 0.35f
                                 ? glm::normalize(engine::Vec2(d.x, d.z))
                                 : engine::Vec2(1.0f, 0.0f) * 0.3f;
      input().SetStick("moveStick", v);
      Step();
    }
    input().ReleaseStick("moveStick");
    RunFor(0.5f);
    ASSERT_EQ(InteractiveButton::ActiveButton(), npc->iButton.Get());
  }
  void Use() {
    Vendor()->iButton->OnPress();
    RunFor(1.0f);
  }
  // Reads the message window's pages to the end.
  std::string ReadAll() {
    std::string first;
    for (int page = 0; page < 8 && window().active; ++page) {
      for (int i = 0; i < 40 && window().locked; ++i) RunFor(0.1f);
      if (page == 0 && window().messageWindowLabel) first = window().messageWindowLabel->text();
      window().OnAction();
      RunFor(0.8f);
    }
    RunFor(1.0f);
    return first;
  }
  ItemUISlot* SlotOf(int baseId) {
    for (auto& s : shop().slots)
      if (s && s->gameItem() && s->gameItem()->bItemID == baseId) return s.Get();
    return nullptr;
  }
  void Trade(NPCWindowState view, int baseId) {
    shop().ChangeToDefault();
    switch (view) {
      case NPCWindowState::Buy: shop().ChangeToBuy(); break;
      case NPCWindowState::Sell: shop().ChangeToSell(); break;
      case NPCWindowState::Upgrade: shop().ChangeToUpgrade(); break;
      default: break;
    }
    ItemUISlot* slot = SlotOf(baseId);
    ASSERT_NE(slot, nullptr) << baseId;
    world().FindWithTag("Manager")->SendMessage("OnSelectSlot", engine::Ref<engine::Object>(slot),
                                                true);
    ASSERT_TRUE(shop().confirmPressable()) << baseId;
    shop().OnConfirm();
    RunFor(1.2f);
  }
};

// The first meeting, the first objective's conversation with the pistol and the unbolted door,
// then the greeting and a round of trading; the auto-save after the conversation has the door
// open and the vendor past his first conversation.
TEST_F(VendorPlayTest, ThePawnbrokerMeetsTheNewPlayerHandsOverHisPistolAndTrades) {
  StartAtSpawnPoint(PAWN_SHOP);
  InteractiveNPC* npc = Vendor();
  ASSERT_NE(npc, nullptr);
  EXPECT_EQ(npc->state(), "10");
  EXPECT_TRUE(npc->heaterGunModel->activeSelf());
  ASSERT_TRUE(FrontDoor()->locked);
  PlayerData& pd = *PlayerManager::playerData();
  ItemManager& items = *ItemManager::instance();

  WalkUp();
  Use();
  EXPECT_TRUE(npc->anim->GetBool("Aiming"));
  EXPECT_NE(ReadAll().find("Whoa."), std::string::npos);
  EXPECT_EQ(npc->state(), "11");

  WalkUp();
  Use();
  EXPECT_NE(ReadAll().find("Easy."), std::string::npos);
  EXPECT_TRUE(Logged("$N DISPATCHED PLAYER ACTION: Speak id: A1Vendor"));
  EXPECT_TRUE(Logged("Objective complete ...setting new objective.  Completion text: He lowered the shotgun."));
  EXPECT_TRUE(Logged("Equip Pistol!!"));
  EXPECT_TRUE(Logged("$N A1ShopFrontDoor UNLoCK DOOR!"));
  EXPECT_FALSE(FrontDoor()->locked);
  EXPECT_EQ(npc->state(), "01");
  RunFor(5.0f);
  EXPECT_FALSE(npc->heaterGunModel->activeSelf());
  ASSERT_NE(items.currentGun(), nullptr);
  EXPECT_EQ(items.currentGun()->name(), "\"Old Heater\"");
  EXPECT_TRUE(items.HasQuestItem("Map"));
  std::optional<engine::SaveFile> objects =
      engine::SaveFile::Load(world().paths(), "Auto/Area1Save.txt");
  ASSERT_TRUE(objects);
  EXPECT_EQ(objects->Get<std::string>("A1ShopFrontDoorstate").value.substr(0, 1), "0");
  EXPECT_EQ(objects->Get<std::string>("A1Vendorstate").value, "01");

  // The greeting, then the vendor window.
  WalkUp();
  Use();
  EXPECT_NE(ReadAll().find("You again."), std::string::npos);
  RunFor(0.5f);
  ASSERT_TRUE(shop().isOpen());
  EXPECT_TRUE(Logged("Open NPC Window..."));
  ASSERT_EQ(pd.credits, 450);
  Trade(NPCWindowState::Sell, 40);  // 3 Scrap Metal: 9
  Trade(NPCWindowState::Sell, 41);  // a Wristwatch: 15
  EXPECT_EQ(pd.credits, 474);
  const int rounds = pd.totalBullets[0];
  Trade(NPCWindowState::Buy, 24);  // a Box of 9mm: 20, 15 rounds
  EXPECT_EQ(pd.totalBullets[0], rounds + 15);
  Trade(NPCWindowState::Buy, 35);  // Work Boots: 60, into the pack
  EXPECT_EQ(pd.boughtItems(), std::vector<int>{35});
  Trade(NPCWindowState::Upgrade, 2);  // the Old Heater's first upgrade: 100
  EXPECT_EQ(items.currentGun()->internalID, "0020100");
  EXPECT_EQ(pd.credits, 474 - 20 - 60 - 100);

  // Talk: the window closes and he repeats the current objective's lines.
  shop().ChangeToDefault();
  shop().ChangeToTalk();
  RunFor(0.5f);
  EXPECT_FALSE(shop().isOpen());
  EXPECT_NE(ReadAll().find("Go on."), std::string::npos);
  EXPECT_EQ(Manager::state(), GameState::Play);
}

}  // namespace
}  // namespace vorlane
