#pragma once

#include <string>
#include <string_view>

#include "engine/data/EnumNames.h"
#include "engine/scene/Ref.h"
#include "game/ui/MessageWindow.h"
#include "game/world/InteractiveObject.h"

namespace engine {
class Animator;
}

namespace vorlane {

class Door;
class VendorHashIDs;

// The pawnbroker behind the counter, the one character the player talks to. At the first
// meeting he aims his shotgun and his observation entry is read; after that a use hands in a
// fetched objective, tells of new stock, speaks the current objective's lines or greets, and
// the greeting and the new-stock line open the vendor window. The end of the first objective
// conversation shows the objective button and unbolts the shop's front door. His whole state
// string is two characters: the first conversation still to come, the first meeting shown.
class InteractiveNPC : public InteractiveObject {
  VORLANE_COMPONENT(InteractiveNPC)

 public:
  enum class NPCMode { Default = 0, NewItems = 1, NewInfo = 2 };
  enum class AnimState { Idling = 0, Aiming = 1, Sketchy = 2 };

  static constexpr float SHOTGUN_SOUND_DELAY = 0.25f;
  // The auto save after the first conversation; the door itself unbolts at once, so leaving
  // the area in the meantime saves it open.
  static constexpr float FRONT_DOOR_SAVE_DELAY = 4.5f;
  static constexpr float SHOW_WINDOW_DELAY = 0.1f;
  static constexpr const char* TURN_IN_LINE = "Thanks buddy. These will come in handy.";

  void Read(engine::Fields& f) override;
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  std::string state() const override;
  void Init(const std::string& stateStr) override;
  void OnAreaLoadedComplete() override;
  void OnInteract() override;

  // The current objective's lines again (the vendor window's Talk).
  void ShowDialogue();
  void RemoveGun();
  void SetAnimation(AnimState animState);
  void ChangeMode(NPCMode m);
  void ChangeMode(int m);
  void ChangeMode(const std::string& m);

  void OnObjectiveDialogueStart(MessageWindow::DialogueEntry entry);
  void OnDialogueStart(MessageWindow::DialogueEntry& entry);
  void OnObjectiveDialogueEnd();
  void OnShowNPCWindow();
  void ShowNPCWindow();
  void OnCloseNPCWindow();
  void UnlockFrontDoor();
  void PlayShotgunSound();

  NPCMode mode() const { return mode_; }

  // --- Editor values ---
  std::string iconName;
  engine::Ref<engine::GameObject> newInfoIcon;
  engine::Ref<engine::GameObject> speakIcon;
  engine::Ref<Door> pawnShopDoor;
  std::string shotgunSound;
  engine::Ref<engine::GameObject> heaterGunModel;
  MessageWindow::DialogueEntry npcIntro;
  MessageWindow::DialogueEntry newItemsDialog;
  engine::Ref<VendorHashIDs> hash;
  engine::Ref<engine::Animator> anim;

  // --- State ---
  bool firstInteraction = true;
  bool inspected = false;

 private:
  // Shows the entry (its caption formatted in place), then calls `then` when it closes.
  void Speak(MessageWindow::DialogueEntry& entry, void (InteractiveNPC::*then)());
  NPCMode mode_ = NPCMode::Default;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::InteractiveNPC::NPCMode, {"Default", 0}, {"NewItems", 1},
                   {"NewInfo", 2})
