#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/items/GameItem.h"

namespace engine {
class GameObject;
class Label;
class Sprite;
class Transform;
class Widget;
}  // namespace engine

namespace vorlane {

class LootContainer;

// The loot window: a small framed list of up to four rows showing what the container being
// searched holds. Pressing a row highlights it, letting go takes its item through the item
// manager and the list closes up; an item that does not fit stays, and the "full" icon
// flashes on its row. It works on the container's own list (through a Ref to the container),
// so what is taken leaves the container and an unloaded container leaves it empty.
class LootWindow : public engine::Component {
  VORLANE_COMPONENT(LootWindow)

 public:
  static constexpr int MAX_ITEMS = 4;
  static constexpr float COLOR_TWEEN_SECONDS = 0.1f;
  static constexpr float FULL_ICON_FADE_SECONDS = 1.5f;

  // One row of the window, set up in the scene.
  struct LootEntry {
    engine::Ref<engine::GameObject> gameobject;
    engine::Ref<engine::Sprite> icon;
    engine::Ref<engine::Label> titleLabel;
    engine::Ref<engine::Label> descriptionLabel;
    engine::Ref<engine::Sprite> iconBG;
    engine::Ref<engine::Sprite> entryBG;
    GameItemPtr item;
    void Read(engine::Fields& f);
  };

  void Read(engine::Fields& f) override;
  void Awake() override;
  // However the window closes, its cancel listener goes with it.
  void OnDisable() override;
  void OnDestroy() override;

  // Opens on the container's list, framed by the UI manager's windowInfo.
  void Init(LootContainer& container);
  bool open() const { return gameObject().activeInHierarchy(); }

  // Row presses and the release (bound in the scene).
  void OnLootItem1() { OnLootItem(1); }
  void OnLootItem2() { OnLootItem(2); }
  void OnLootItem3() { OnLootItem(3); }
  void OnLootItem4() { OnLootItem(4); }
  void OnLootItem(int row);
  void OnLootRelease();
  // The close control and the cancel listener.
  void OnClose();
  // After an item was taken: the list closes up (or the window closes when it is empty).
  void ShiftLoot(int indexRemoved);
  // A colour change of a row part: a short tween, or at once.
  void SetColor(engine::Widget* widget, engine::Color c, bool immediate);
  // The text with spaces in front up to `length` characters.
  static std::string AddSpace(const std::string& text, int length);
  // The row title: the item's name in capitals after its colour code.
  static std::string TitleText(const GameItem& item);
  static std::string DescriptionText(const GameItem& item, const std::string& hexColor);
  // The highlight of a row for an item's quality colour.
  static engine::Color HighlightColor(engine::Color quality, float alpha);

  // The container's list; empty once it is gone.
  const std::vector<GameItemPtr>& loot() const;
  LootContainer* container() const { return container_.Get(); }
  int activeEntryNum() const { return activeEntryNum_; }
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  // --- Scene values ---
  engine::Ref<engine::Sprite> bgSprite;
  engine::Ref<engine::Sprite> bgShadowSprite;
  float bgShadowPadding = 9.0f;
  engine::Ref<engine::Sprite> upperTrimSprite;
  engine::Ref<engine::Sprite> lowerTrimSprite;
  engine::Ref<engine::Label> windowLabel;
  engine::Ref<engine::Sprite> fullIcon;
  std::vector<LootEntry> lootEntries;
  float entryHeight = 124.0f;
  float topPadding = 40.0f;
  engine::Color woodLabelColor = engine::Color::white;
  engine::Color rustedLabelColor = engine::Color::white;
  engine::Color metalLabelColor = engine::Color::white;
  engine::Color stoneLabelColor = engine::Color::white;
  engine::Color defaultLootEntryColor = engine::Color::white;
  std::string hexDescriptionColor = "[ffaf00]";

  // The background's size as set in the scene (its height follows the rows) and the lower
  // trim's place.
  engine::Vec2 bgSpriteScale{0.0f, 0.0f};
  engine::Vec3 lowerTrimSpritePosition{0.0f, 0.0f, 0.0f};

 private:
  void Appearance();
  void SetupWindow();
  void AdjustBgHeight(int n);
  void CenterWindow(int missing);
  void RampColor(bool forward);
  void ShowFullIcon();
  void RemoveCancelListener();
  int shownRows(int n) const;

  engine::Ref<LootContainer> container_;
  int activeEntryNum_ = -1;
  int cancelHandle_ = 0;
  int fullIconRequest_ = 0;
};

}  // namespace vorlane
