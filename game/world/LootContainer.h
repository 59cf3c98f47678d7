#pragma once

#include <string>
#include <vector>

#include "engine/data/EnumNames.h"
#include "engine/scene/Ref.h"
#include "game/items/GameItem.h"
#include "game/ui/UIWindowInfo.h"
#include "game/world/InteractiveObject.h"

namespace engine {
class Animation;
class GameObject;
}  // namespace engine

namespace vorlane {

// A drawer, cupboard, box or body holding items. Using it opens the loot window on its own
// list through the item manager; every item taken is written back into its state, so what is
// left stays with the area. Its part of the state string is "1"/"0" (opened once) followed by
// the id strings of its items joined by "|".
class LootContainer : public InteractiveObject {
  VORLANE_COMPONENT(LootContainer)

 public:
  enum class LootHeight { Low = 0, Mid = 1, High = 2 };
  static constexpr char lootSeparator = '|';
  static constexpr const char* lootSeparatorStr = "|";
  static constexpr float defaultLootRemoveDelay = 4.5f;

  void Read(engine::Fields& f) override;
  void Create() override;
  void Init(const std::string& stateStr) override;
  void OnAreaLoadedComplete() override;
  void OnInteract() override;
  void OnOutOfRange() override;
  void OnEnterArea() override;
  void OnInvisible() override;

  // The item manager's report after each attempt to take an item: `newLootList` is what is
  // left, `hasChanged` whether anything left the container.
  void UpdateLootList(std::vector<GameItemPtr> newLootList, bool hasChanged);
  void LootWindowToggle(bool toggle);
  void OnAnimationComplete();
  void IsLootable(bool toggle);
  // Rebuilds the state from the items' id strings.
  void UpdateLoot();
  void UpdateState(const std::vector<std::string>& lIds);
  void UpdateState() { UpdateState(lootIds); }
  void PlayAnimation(bool open);
  void PlaySound(bool open);
  void HideLootMesh();

  // The contents: the one list the item manager and the loot window work on.
  std::vector<GameItemPtr>& loot() { return loot_; }
  const std::vector<GameItemPtr>& loot() const { return loot_; }
  bool lootable() const { return lootable_; }
  bool lootPanelOpen() const { return lootPanelOpen_; }
  bool showLoot() const { return lootPanelOpen_; }
  bool animateWhenLooting() const { return animateWhenLooting_; }

  // --- Editor values ---
  LootHeight height = LootHeight::Low;
  engine::Ref<engine::Animation> thisAnimation;
  std::string clipName = "open";
  std::string openSound;
  std::string closeSound;
  bool removeLootMesh = false;
  float lootRemoveDelay = defaultLootRemoveDelay;
  engine::Ref<engine::GameObject> lootObject;
  // The loot window's title, trim colour and material for this container.
  UIWindowInfo windowInfo;
  bool generateAmmo = false;
  bool hasOpened = false;
  // The id strings last parsed or written.
  std::vector<std::string> lootIds;

 private:
  std::vector<GameItemPtr> loot_;
  bool lootable_ = false;
  bool lootPanelOpen_ = false;
  bool animateWhenLooting_ = false;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::LootContainer::LootHeight, {"Low", 0}, {"Mid", 1}, {"High", 2})
