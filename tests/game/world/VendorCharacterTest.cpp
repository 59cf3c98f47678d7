#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullMixer.h"
#include "game/core/GameClock.h"
#include "game/items/ItemManager.h"
#include "game/ui/NPCWindow.h"
#include "game/world/Door.h"
#include "game/world/InteractiveNPC.h"
#include "game/world/VendorHashIDs.h"
#include "tests/game/world/WorldObjectFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

// The pawnbroker at the origin's north with his gun, animator and the shop's bolted door, and
// a chain of three objectives: talk to him, fetch two items for him, and a last one.
class VendorCharacterTest : public testing::WorldObjectFixture {
 protected:
  void SetUp() override {
    WorldObjectFixture::SetUp();
    log().StartCapture();
    door = Usable<Door>("ShopDoor", Vec3(6.0f, 0.0f, 5.0f), [](Door& d) {
      d.lockedMessage = {"Bolted."};
    });
    Restore(*door, "10Shop Bolt@0^");
    npc = Usable<InteractiveNPC>("Vendor", Vec3(0.0f, 0.0f, 3.0f), [this](InteractiveNPC& n) {
      gun = Make("HeaterInHands", Vec3(0.3f, 1.2f, 3.0f));
      gun->transform().SetParent(&n.transform());
      n.heaterGunModel.Reset(gun);
      n.pawnShopDoor.Reset(door);
      n.shotgunSound = "SndRechamberShotgun";
      n.npcIntro.caption = {"You again. What do you need?"};
      n.newItemsDialog.caption = {"Got some new stock in. Have a look."};
      n.LoadNewObservationEntry({{"Whoa. Hands up.", "Alright."}});
      n.hash.Reset(n.gameObject().AddComponent<VendorHashIDs>());
      auto* a = n.gameObject().AddComponent<engine::Animator>();
      a->SetController("VendorAnimator");
      n.anim.Reset(a);
      speakIcon = Make("SpeakIcon");
      newInfoIcon = Make("NewInfoIcon");
      n.speakIcon.Reset(speakIcon);
      n.newInfoIcon.Reset(newInfoIcon);
    });
    ObjectiveData talk{.id = "Talk", .action = PlayerAction::Speak};
    talk.dialogue.caption = {"Easy. Take my old <Heater>."};
    ObjectiveData fetch{.id = "Fetch", .action = PlayerAction::None, .fetchObjective = true,
                        .fetchItemIds = {62, 63}, .requireTurnIn = true};
    fetch.dialogue.caption = {"Pills and tubes."};
    ObjectiveData next{.id = "Next", .action = PlayerAction::Activate};
    next.dialogue.caption = {"The pump station.", "Wear that <Headlamp>."};
    objectives().SetObjectives({talk, fetch, next});
    objectives().objIndex = 0;
    Manager::itemManager()->InitStoreItems({}, 1, false);
  }

  ObjectiveManager& objectives() { return *PlayerManager::objectives(); }
  engine::Animator& animator() { return *npc->anim; }
  bool vendorWindowOpen() { return ui().npcWindow && ui().npcWindow->isOpen(); }
  int Played(const std::string& clip) {
    int n = 0;
    for (const auto& v : world().System<engine::AudioSystem>().nullMixer()->started())
      if (v.clip == clip) ++n;
    return n;
  }
  // The caption the message window shows, first line; then every page closed.
  std::string ReadAndClose() {
    SlideIn();
    std::string first = window().messageWindowLabel ? window().messageWindowLabel->text() : "";
    for (int i = 0; i < 6 && WindowOpen(); ++i) Confirm();
    RunFor(0.3f);
    return first;
  }

  Door* door = nullptr;
  InteractiveNPC* npc = nullptr;
  engine::GameObject* gun = nullptr;
  engine::GameObject* speakIcon = nullptr;
  engine::GameObject* newInfoIcon = nullptr;
};

TEST_F(VendorCharacterTest, TheStateIsTwoCharactersAndARestoredConversationHidesTheGun) {
  struct Case {
    std::string state;
    bool first;
    bool inspected;
  };
  const Case cases[] = {
      {"10", true, false}, {"11", true, true}, {"01", false, true}, {"00", false, false},
      {"", false, false},  {"1", true, true},  {"0x", false, false},
  };
  for (const Case& c : cases) {
    gun->SetActive(true);
    animator().SetBool("IdleBreak", false);
    Restore(*npc, c.state);
    EXPECT_EQ(npc->firstInteraction, c.first) << c.state;
    EXPECT_EQ(npc->inspected, c.inspected) << c.state;
    EXPECT_EQ(npc->action, PlayerAction::Speak) << c.state;
    EXPECT_EQ(gun->activeSelf(), c.first) << c.state;
    EXPECT_EQ(npc->state(), std::string(c.first ? "1" : "0") + (c.inspected ? "1" : "0"));
    // Uneasy until the first conversation.
    EXPECT_EQ(animator().GetBool("IdleBreak"), c.first) << c.state;
  }
  EXPECT_TRUE(Logged("init NPC ... state: 10"));
}

TEST_F(VendorCharacterTest, TheFirstMeetingAimsTheShotgunAndShowsHisEntryEvenInTheDark) {
  Restore(*npc, "10");
  PlayerManager::SetInDarkArea(true);
  npc->OnInteract();
  EXPECT_TRUE(animator().GetBool("Aiming"));
  EXPECT_FALSE(animator().GetBool("IdleBreak"));
  EXPECT_EQ(npc->state(), "11");
  EXPECT_EQ(Played("SndRechamberShotgun"), 0);
  RunFor(0.3f);
  EXPECT_EQ(Played("SndRechamberShotgun"), 1);
  EXPECT_NE(ReadAndClose().find("Whoa. Hands up."), std::string::npos);
  EXPECT_TRUE(npc->enableAction());
  // No trading yet, and nothing reported.
  EXPECT_FALSE(vendorWindowOpen());
  EXPECT_EQ(Reports(PlayerAction::Speak, "Vendor"), 0);
}

// The first objective conversation: the objective button, the door unbolted at once (so a save
// taken before the delayed auto-save, as leaving the area makes, has it open), "01", the
// pistol handed over, and the auto-save 4.5 s later.
TEST_F(VendorCharacterTest, TheFirstConversationUnboltsTheDoorAtOnceAndHandsOverThePistol) {
  Restore(*npc, "11");
  ui().EnableObjectiveButton(false);
  ASSERT_TRUE(door->locked);
  npc->OnInteract();
  EXPECT_TRUE(Logged("$N On Objective Dialog Start!"));
  EXPECT_NE(ReadAndClose().find("Easy. Take my old"), std::string::npos);
  EXPECT_TRUE(Logged("$N On Dialog End!"));
  EXPECT_FALSE(door->locked);
  EXPECT_EQ(door->state().substr(0, 1), "0");
  EXPECT_EQ(npc->state(), "01");
  EXPECT_TRUE(objectives().currentObjectiveDialogueShown);
  EXPECT_GE(Reports(PlayerAction::Speak, "Vendor"), 1);
  EXPECT_EQ(objectives().currentObjectiveIndex(), 1);
  EXPECT_TRUE(Logged("Equip Pistol!!"));
  EXPECT_FALSE(animator().GetBool("Aiming"));
  EXPECT_FALSE(vendorWindowOpen());

  // The hand-over: two quest items at once, the gun leaves his hands, then the pistol is in
  // the player's.
  ItemManager* items = Manager::itemManager();
  EXPECT_TRUE(items->HasQuestItem("Map"));
  EXPECT_TRUE(items->HasQuestItem("Walkie-Talkie"));
  const int savesBefore = log().Count("$N- Save Folder: ");
  RunFor(2.0f);
  EXPECT_FALSE(gun->activeSelf());
  ASSERT_NE(items->currentGun(), nullptr);
  EXPECT_EQ(items->currentGun()->name(), "\"Old Heater\"");
  RunFor(3.0f);
  EXPECT_GT(log().Count("$N- Save Folder: "), savesBefore);
}

// Which line a use brings, the first that applies: a fetched objective handed in, new stock,
// the current objective's unshown lines, or the greeting; the vendor window opens after the
// last two only.
TEST_F(VendorCharacterTest, AUseHandsInFirstThenTellsOfNewStockThenTheObjectiveThenGreets) {
  struct Case {
    const char* what;
    bool turnIn;
    bool newStock;
    bool dialogueShown;
    const char* firstLine;
    bool opensWindow;
  };
  const Case cases[] = {
      {"turn-in", true, true, false, InteractiveNPC::TURN_IN_LINE, false},
      {"new stock", false, true, false, "Got some new stock in.", true},
      {"objective", false, false, false, "Pills and tubes.", false},
      {"greeting", false, false, true, "You again.", true},
  };
  ItemManager* items = Manager::itemManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restore(*npc, "01");
    objectives().objIndex = 1;
    // Holding the fetched items makes the hand-in due; the case says whether it is.
    items->AddQuestItem(GameItem::Create(62));
    items->AddQuestItem(GameItem::Create(63));
    objectives().awaitingFetchTurnIn = c.turnIn;
    objectives().currentObjectiveDialogueShown = c.dialogueShown;
    items->SetNewStoreItems(c.newStock);
    npc->OnInteract();
    const std::string shown = ReadAndClose();
    EXPECT_NE(shown.find(c.firstLine), std::string::npos) << shown;
    RunFor(0.3f);
    EXPECT_EQ(vendorWindowOpen(), c.opensWindow);
    if (c.opensWindow) EXPECT_TRUE(Logged("Open NPC Window..."));
    if (c.turnIn) {
      // The chain moved on, and the fetched items went to him.
      EXPECT_EQ(objectives().currentObjectiveIndex(), 2);
      EXPECT_FALSE(items->HasQuestItem("Heart Pills"));
      EXPECT_FALSE(items->HasQuestItem("Radio Tubes"));
      EXPECT_TRUE(Logged("ADVANCE OBECTIVE FROM TURN IN"));
    }
    if (vendorWindowOpen()) ui().npcWindow->OnClose();
    RunFor(0.5f);
    items->RemoveQuestItemsbyId({62, 63, 62, 63});
  }
}

// Once spoken, the objective's lines give way to the greeting; a progress read anew (a load,
// the next play-through) has them to say again, as after a fresh start.
TEST_F(VendorCharacterTest, AProgressReadAnewHasTheObjectivesLinesToSayAgain) {
  Restore(*npc, "01");
  objectives().Init("0200");
  npc->OnInteract();
  EXPECT_NE(ReadAndClose().find("The pump station."), std::string::npos);
  RunFor(0.5f);
  npc->OnInteract();
  EXPECT_NE(ReadAndClose().find("You again."), std::string::npos);
  RunFor(0.3f);
  ASSERT_TRUE(vendorWindowOpen());
  ui().npcWindow->OnClose();
  RunFor(0.5f);

  objectives().Init("0200");
  npc->OnInteract();
  EXPECT_NE(ReadAndClose().find("The pump station."), std::string::npos);
  RunFor(0.3f);
  EXPECT_FALSE(vendorWindowOpen());
}

TEST_F(VendorCharacterTest, TheTurnInShowsTheThanksBeforeTheNextObjectivesLines) {
  Restore(*npc, "01");
  objectives().objIndex = 1;
  objectives().awaitingFetchTurnIn = true;
  npc->OnInteract();
  SlideIn();
  ASSERT_TRUE(window().messageWindowLabel);
  EXPECT_NE(window().messageWindowLabel->text().find(InteractiveNPC::TURN_IN_LINE),
            std::string::npos);
  Confirm();
  SlideIn();
  EXPECT_NE(window().messageWindowLabel->text().find("The pump station."), std::string::npos);
}

TEST_F(VendorCharacterTest, TheModeChangesTheSecondaryIconByItsAuthoredName) {
  Restore(*npc, "01");
  npc->Disable();
  struct Case {
    engine::MessageArg arg;
    InteractiveNPC::NPCMode mode;
    engine::GameObject* icon;
  };
  const Case cases[] = {
      {std::string("NewInfo"), InteractiveNPC::NPCMode::NewInfo, newInfoIcon},
      {std::string("Default"), InteractiveNPC::NPCMode::Default, speakIcon},
      {2, InteractiveNPC::NPCMode::NewInfo, newInfoIcon},
      // NewItems keeps the icon it has.
      {1, InteractiveNPC::NPCMode::NewItems, newInfoIcon},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(npc->gameObject().SendMessage("ChangeMode", c.arg, true));
    EXPECT_EQ(npc->mode(), c.mode);
    EXPECT_EQ(npc->iButton->secondaryActionIcon.Get(), c.icon);
    EXPECT_TRUE(npc->isActive());
  }
  // A name or number that is no mode changes nothing.
  npc->gameObject().SendMessage("ChangeMode", std::string("Angry"), true);
  npc->gameObject().SendMessage("ChangeMode", 7, true);
  EXPECT_EQ(npc->mode(), InteractiveNPC::NPCMode::NewItems);
  EXPECT_TRUE(Logged("[Warning] Vendor: there is no vendor mode \"Angry\""));
}

TEST_F(VendorCharacterTest, TheHashesAreThoseOfTheAnimatorsParameterNames) {
  VendorHashIDs ids;
  EXPECT_EQ(ids.AimingId, engine::Animator::StringToHash("Aiming"));
  EXPECT_EQ(ids.IdleBreakId, engine::Animator::StringToHash("IdleBreak"));
  EXPECT_EQ(VendorHashIDs::GetHash("Speed"), engine::Animator::StringToHash("Speed"));
}

}  // namespace
}  // namespace vorlane
